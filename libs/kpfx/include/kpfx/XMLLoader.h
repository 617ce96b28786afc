// The reader of effect files the library drives: images first, then the effects.
#ifndef KPFX_XML_LOADER_H
#define KPFX_XML_LOADER_H

#include <memory>
#include <string>
#include <vector>

namespace TLFX {

class Effect;
class EffectsLibrary;

struct ImageRecord {
    std::string url;
    float width = 0;
    float height = 0;
    int frames = 0;
    int index = 0;
    float maxRadius = 0;
};

class XMLLoader {
public:
    virtual ~XMLLoader() = default;
    // Reads and parses the file; false when it cannot be read or is not an effect file.
    virtual bool Open(const char* filename) = 0;
    virtual std::vector<ImageRecord> ReadImages() = 0;
    // The top-level and folder effects in file order, each with its path set; the effects a
    // super effect groups follow it. Emitters find their images in the library.
    virtual std::vector<std::unique_ptr<Effect>> ReadEffects(const EffectsLibrary& library) = 0;
};

}  // namespace TLFX

#endif
