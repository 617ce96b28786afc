// Runs every seed and regression input of each fuzz target through the target's entry, one
// test per file, so a fault fuzzing once found stays found by the ordinary test run.
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = SKELDON_FUZZ_CORPUS_DIR;
const char* const kFolders[] = {"seeds", "regressions"};

// The files of a target's folder in name order; names starting with '.' are left out.
std::vector<fs::path> InputsOf(const fs::path& folder)
{
    std::vector<fs::path> out;
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(folder, ignored))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A test name of letters, digits and underscores.
std::string TestNameOf(const std::string& folder, const fs::path& file)
{
    std::string name = folder + "_" + file.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class CorpusInput : public ::testing::Test {
public:
    CorpusInput(skeldon::fuzz::Entry entry, fs::path file) : entry(entry), file(std::move(file)) {}

    void TestBody() override
    {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint8_t none = 0;
        const auto* data = bytes.empty() ? &none : reinterpret_cast<const uint8_t*>(bytes.data());
        EXPECT_EQ(entry(data, bytes.size()), 0) << file;
    }

private:
    skeldon::fuzz::Entry entry;
    fs::path file;
};

// Each target has seeds to start from and a folder for the inputs of the faults it found;
// each folder of the corpus belongs to a target.
TEST(FuzzCorpus, EveryTargetHasSeedsAndARegressionFolderAndEveryFolderATarget)
{
    const auto& targets = skeldon::fuzz::Targets();
    EXPECT_FALSE(targets.empty());
    for (const auto& [name, entry] : targets) {
        EXPECT_FALSE(InputsOf(kCorpus / name / "seeds").empty()) << name << " has no seeds";
        EXPECT_TRUE(fs::is_directory(kCorpus / name / "regressions")) << name << " has no regression folder";
    }
    for (const auto& e : fs::directory_iterator(kCorpus)) {
        if (e.is_directory()) {
            EXPECT_TRUE(targets.count(e.path().filename().string())) << e.path() << " belongs to no target";
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (const auto& [name, entry] : skeldon::fuzz::Targets()) {
        for (const char* folder : kFolders) {
            for (const fs::path& file : InputsOf(kCorpus / name / folder)) {
                const std::string test = TestNameOf(folder, file);
                ::testing::RegisterTest(
                    ("FuzzCorpus_" + name).c_str(), test.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                    [entry = entry, file]() -> ::testing::Test* { return new CorpusInput(entry, file); });
            }
        }
    }
    return RUN_ALL_TESTS();
}
