// A particle image: one picture, or a strip of animation frames, that emitters refer to by
// its index. The kit knows only its settings; who loads it decides where its pixels live.
#ifndef KPFX_ANIM_IMAGE_H
#define KPFX_ANIM_IMAGE_H

#include <string>

namespace TLFX {

class AnimImage {
public:
    AnimImage() = default;
    virtual ~AnimImage() = default;
    AnimImage(const AnimImage&) = delete;
    AnimImage& operator=(const AnimImage&) = delete;

    // Loads the picture; false leaves the image out of the library.
    virtual bool Load(const char* filename) = 0;

    virtual float GetWidth() const { return width; }
    virtual float GetHeight() const { return height; }
    virtual float GetMaxRadius() const { return maxRadius; }
    virtual int GetFramesCount() const { return frames; }
    virtual int GetIndex() const { return index; }
    virtual const char* GetFilename() const { return filename.c_str(); }
    virtual const char* GetName() const { return name.c_str(); }
    // Works the maximum radius out from the pixels; the base knows none.
    virtual void FindRadius() {}

    void SetWidth(float w) { width = w; }
    void SetHeight(float h) { height = h; }
    void SetMaxRadius(float r) { maxRadius = r; }
    void SetFramesCount(int n) { frames = n; }
    void SetIndex(int i) { index = i; }
    void SetFilename(const char* f) { filename = f ? f : ""; }
    void SetName(const char* n) { name = n ? n : ""; }

private:
    std::string filename;
    std::string name;
    float width = 0;
    float height = 0;
    int frames = 1;
    int index = 0;
    float maxRadius = 0;
};

}  // namespace TLFX

#endif
