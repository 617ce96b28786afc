// The effect-file reader over pugixml; the file comes through the platform's file functions.
#ifndef KPFX_PUGI_XML_LOADER_H
#define KPFX_PUGI_XML_LOADER_H

#include "kpfx/XMLLoader.h"

#include <memory>

namespace TLFX {

class PugiXMLLoader : public XMLLoader {
public:
    PugiXMLLoader();
    ~PugiXMLLoader() override;

    bool Open(const char* filename) override;
    std::vector<ImageRecord> ReadImages() override;
    std::vector<std::unique_ptr<Effect>> ReadEffects(const EffectsLibrary& library) override;

    // The same over a document in memory (what Open reads the file into).
    bool OpenBuffer(const void* data, size_t size);

private:
    struct Document;
    std::unique_ptr<Document> doc;
};

}  // namespace TLFX

#endif
