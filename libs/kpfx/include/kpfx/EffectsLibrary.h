// An effects library: the images and effects of one effect file, effects found by path
// ("Folder/Effect"). Subclasses choose the reader and the kind of image.
#ifndef KPFX_EFFECTS_LIBRARY_H
#define KPFX_EFFECTS_LIBRARY_H

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TLFX {

class AnimImage;
class Effect;
class Emitter;
class XMLLoader;

class EffectsLibrary {
public:
    EffectsLibrary();
    virtual ~EffectsLibrary();
    EffectsLibrary(const EffectsLibrary&) = delete;
    EffectsLibrary& operator=(const EffectsLibrary&) = delete;

    // Reads the file (replacing what the library held); compile samples every curve.
    // False when the file is missing, does not parse or has no EFFECTS root: the library
    // is then empty.
    bool Load(const char* filename, bool compile = true);
    void ClearAll();

    // A top-level or folder effect by its path, else null.
    Effect* GetEffect(const char* path) const;
    // An emitter by "effect path/emitter name", else null.
    Emitter* GetEmitter(const char* path) const;
    // The loaded image of that index, else null.
    AnimImage* GetImage(int index) const;
    const std::vector<std::unique_ptr<AnimImage>>& GetImages() const { return images; }
    size_t GetEffectCount() const { return effectsByPath.size(); }

    // Takes the effect and registers it under its path (a path held already keeps its own).
    void AddEffect(std::unique_ptr<Effect> effect);

    virtual XMLLoader* CreateLoader() const;
    virtual AnimImage* CreateImage() const = 0;

private:
    std::vector<std::unique_ptr<AnimImage>> images;
    std::vector<std::unique_ptr<Effect>> effects;
    std::map<std::string, Effect*, std::less<>> effectsByPath;
};

}  // namespace TLFX

#endif
