/*
 * Makes the files of one kind of row on several threads and gathers the failures as text. The
 * command line part reads the list, obtains the maker for the font and hands both on, then prints
 * the list's own errors together with those of the making. The workers share a counter that hands
 * out rows and a problem list behind a mutex.
 */
#include "Generate.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace kbundle {

std::vector<std::string> GenerateKind(AssetList const& list, std::string const& listName, std::string const& kind,
                                      std::string const& outputDir, MakeAsset const& make, unsigned threads)
{
    std::vector<Asset const*> rows;
    for (Asset const& a : list.assets)
        if (a.kind == kind && a.generated())
            rows.push_back(&a);

    std::vector<std::string> problems;
    std::mutex lock;
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // Each fetch of the counter claims one row, so no two threads make the same one.
        for (size_t i = next++; i < rows.size(); i = next++) {
            Asset const& a = *rows[i];
            std::filesystem::path const target = std::filesystem::path(outputDir) / a.path;
            // The extension is repeated at the end because WriteImage picks the format by it:
            // a.png is first written as a.png.partial.png.
            std::filesystem::path const partial = target.string() + ".partial" + target.extension().string();
            std::error_code error;
            std::filesystem::create_directories(target.parent_path(), error);
            std::string why;
            // Runs on several threads at once, so a maker must guard any state its calls share.
            bool ok = make(a, partial.string(), why);
            if (ok) {
                std::filesystem::rename(partial, target, error);
                if (error) {
                    ok = false;
                    why = "could not be put in place: " + error.message();
                }
            }
            if (!ok) {
                std::filesystem::remove(partial, error);
                std::lock_guard<std::mutex> guard(lock);
                problems.push_back(listName + ":" + std::to_string(a.line) + ": " + a.path + ": " + why);
            }
        }
    };
    // The calling thread works too: 8 threads for 3 rows gives n = 3, two of them started here.
    // With no rows n is 1.
    unsigned const n = std::max(1u, std::min<unsigned>(threads, unsigned(rows.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    std::sort(problems.begin(), problems.end());
    return problems;
}

int GeneratorMain(int argc, char** argv, char const* tool, char const* kind,
                  std::function<MakeAsset(std::string const& font)> const& makerFor)
{
    std::string listPath, outputDir, font;
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc) {
            font = argv[++i];
        } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            jobs = unsigned(std::max(1, std::atoi(argv[++i])));
        } else if (listPath.empty()) {
            listPath = argv[i];
        } else if (outputDir.empty()) {
            outputDir = argv[i];
        } else {
            // A third plain argument empties the path, which leads to the usage message below.
            listPath.clear();
            break;
        }
    }
    if (listPath.empty() || outputDir.empty()) {
        std::fprintf(stderr, "usage: %s ASSET_LIST OUTPUT_DIR [--font FILE] [--jobs N]\n", tool);
        return 2;
    }
    AssetList const list = ReadAssetListFile(listPath);
    std::vector<std::string> problems = list.errors;
    std::vector<std::string> const made = GenerateKind(list, listPath, kind, outputDir, makerFor(font), jobs);
    problems.insert(problems.end(), made.begin(), made.end());
    for (std::string const& p : problems)
        std::fprintf(stderr, "%s: %s\n", tool, p.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace kbundle
