// The translation service's language list (JSON text): any answer leaves a list in which
// every language has a usable code, appears once, and reads back from its stored form as it
// was written.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"

#include "TEV/TEVLanguageDownloader.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>
#include <set>

namespace language_list_fuzz {

// Builds a language list from the input in a fresh downloader and aborts if an entry kept breaks a
// rule. The game object is made once and lives for the whole process, but it is set as the current
// game on each run, before the downloader is created. The helper that turns a tree into
// uncompressed bytes lets two stored forms be compared with a plain string comparison.
KQ::Game& LanguageGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        return Ptr<KQ::Game>(new KQ::Game);
    }();
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

Kiln::String StoredBytes(const Kiln::Config* tree)
{
    Kiln::String out;
    tree->SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

}  // namespace language_list_fuzz

SKELDON_FUZZ_TARGET(language_list)
{
    language_list_fuzz::LanguageGame();
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    Ptr<TEV::LanguageDownloader> downloader = new TEV::LanguageDownloader;
    downloader->ClearLangList();
    // Input that fails to parse or is not a sequence leaves the list just cleared, so the checks
    // below have nothing from it to test.
    if (tree && tree->IsSeq())
        downloader->ProcessLangList(Ptr<Kiln::ConfigSequence>(tree->AsSequence()), false);
    std::set<Kiln::String> seen;
    for (const Ptr<TEV::DownloadedLanguage>& language : downloader->GetLanguages()) {
        // The insert fails on a second entry with the same id, and looking the id up must lead
        // back to this very entry.
        if (!TEV::LanguageDownloader::IsSafeLanguageId(language->id) || !seen.insert(language->id).second ||
            downloader->GetLangInfo(language->id) != language)
            std::abort();
        const Ptr<Kiln::ConfigMapping> stored = language->GetAsConfig();
        Ptr<TEV::DownloadedLanguage> again = new TEV::DownloadedLanguage(stored.Get());
        if (language_list_fuzz::StoredBytes(again->GetAsConfig().Get()) !=
            language_list_fuzz::StoredBytes(stored.Get()))
            std::abort();
    }
    downloader->ClearLangList();
    return 0;
}
