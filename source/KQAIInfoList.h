// The computer opponents the bundle offers: those of "aiConfigs/default/" and the extra
// descriptors directly in "aiConfigs/", each list in name order so every device picks the
// same opponent for the same lookup.
#ifndef KQ_AI_INFO_LIST_H
#define KQ_AI_INFO_LIST_H

#include "KQAIInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace KQ {

class AIInfoList {
public:
    // A listed name of this many bytes or more is not a descriptor of ours.
    static constexpr size_t kNameBuffer = 50;

    // Fills both lists afresh; a folder that cannot be listed leaves its list empty. The
    // game reads the bundle's folders; a fixture names the folder that holds its own.
    void LoadAIInfos(const std::string& under = std::string());
    // The first opponent with that id; with alsoExtra, else the first extra descriptor.
    AIInfo* GetAIInfo(const Kiln::String& id, bool alsoExtra) const;
    // The first opponent (never an extra one) of that kind.
    AIInfo* GetAIInfo(bool turnBased, AISettings::EDifficulty difficulty, AIInfo::ECharacter character) const;
    // Whether a listed name is a descriptor's: the text after its first dot is "ai".
    static bool IsDescriptorName(const char* name);

    std::vector<std::unique_ptr<AIInfo>> opponents;
    std::vector<std::unique_ptr<AIInfo>> extra;

private:
    static void loadFolder(const std::string& folder, std::vector<std::unique_ptr<AIInfo>>& into);
};

}  // namespace KQ

#endif
