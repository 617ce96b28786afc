// Credits files: the categories and persons read from the text, without a screen; the
// count of persons is the number listed.
#include "FuzzTarget.h"

#include "KQCreditsScene.h"

#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(credits)
{
    Ptr<KQ::CreditsScene> scene = new KQ::CreditsScene(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    scene->LoadFromText(Kiln::String(text.c_str()));
    size_t persons = 0;
    for (const KQ::Category& category : scene->GetCategories())
        persons += category.persons.size();
    // Every person counted is one listed.
    if (persons != size_t(scene->GetPersonCount()))
        std::abort();
    return 0;
}
