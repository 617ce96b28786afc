// The ".v2" packer: YAML in, the engine's own binary configuration bytes out, read back by
// the engine as the game reads rom://config.
#include "ToolsTestSupport.h"

#include "PlatformFixture.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Kiln::Config;
using Kiln::ConfigLoader;

namespace {

// The host file read by the engine's YAML reader (the platform opens no host paths).
Ptr<Config> loadYaml(std::filesystem::path const& p)
{
    std::string const text = toolstest::slurp(p);
    return Config::LoadFromYamlString(text.data(), static_cast<int>(text.size()));
}

std::string yamlOf(Config const* tree)
{
    if (!tree)
        return "(null)";
    Kiln::String out;
    tree->SaveAsYamlString(out);
    return out.c_str();
}

class ConfigPackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        Config::Init2F();
        bringUp(Options{.display = false, .files = true});
    }

    toolstest::ToolRun pack(std::filesystem::path const& source, std::filesystem::path const& target)
    {
        return toolstest::runTool(KCONFIG_PACK, {source.string(), target.string()}, scratch.path);
    }

    toolstest::ScratchDir scratch;
};

TEST_F(ConfigPackTest, PacksTheEngineConfigurationAsTheEngineSavesItAndReadsItBack)
{
    std::filesystem::path const source = std::filesystem::path(SKELDON_SOURCE_DIR) / "data/config.yaml";
    ASSERT_EQ(pack(source, home / "config.v2").status, 0);

    Ptr<Config> const fromYaml = loadYaml(source);
    ASSERT_TRUE(fromYaml);
    // The engine's own save of the same tree writes the same bytes.
    ASSERT_TRUE(ConfigLoader::Save(fromYaml.Get(), "ram://engine", "yaml"));
    EXPECT_EQ(toolstest::slurp(home / "config.v2"), toolstest::slurp(home / "engine.v2"));

    // Read back as the game reads rom://config: the same tree.
    Ptr<Config> const packed = ConfigLoader::Load("ram://config", "yaml", Config::COMPRESSION_NONE);
    ASSERT_TRUE(packed);
    EXPECT_EQ(yamlOf(packed.Get()), yamlOf(fromYaml.Get()));
    EXPECT_EQ((*packed)["version"].AsInt(), 352);
    EXPECT_EQ((*packed)["gameID"].AsInt(), 1);
    EXPECT_EQ(packed->GetValueAsString("savePath"), "saves/");
    EXPECT_EQ(packed->GetValueAsString("campaignSavePath"), "campaignSaves/");
    EXPECT_FALSE((*packed)["crashReport"].GetValueAsString("url").isEmpty());
    EXPECT_EQ((*packed)["crashReport"].GetValueAsString("gameID"), "1");
    ASSERT_TRUE(packed->HasSeq("languages"));
    EXPECT_EQ((*packed)["languages"][0].GetValueAsString("code"), "EN");

    // The bundle the build made holds exactly this.
    EXPECT_EQ(toolstest::slurp(std::filesystem::path(SKELDON_BUNDLE_DIR) / "config.v2"),
              toolstest::slurp(home / "config.v2"));
}

TEST_F(ConfigPackTest, KeepsNestedTreesAndTheOrderOfSequences)
{
    std::filesystem::path const source = scratch.path / "nested.yaml";
    toolstest::plant(source,
                     "a: {b: [1, two, {c: 3.5}], d: []}\n"
                     "list: [z, y, x]\n"
                     "empty: {}\n"
                     "text: \"with: colon\"\n");
    ASSERT_EQ(pack(source, home / "nested.v2").status, 0);
    Ptr<Config> const packed = ConfigLoader::Load("ram://nested", "yaml", Config::COMPRESSION_NONE);
    EXPECT_EQ(yamlOf(packed.Get()), yamlOf(loadYaml(source).Get()));
    EXPECT_EQ((*packed)["list"][0].AsString(), "z");
    EXPECT_EQ((*packed)["a"]["b"][2]["c"].AsFloat(), 3.5f);
}

TEST_F(ConfigPackTest, RefusesBadInputWithItsNameAndLeavesTheOldTarget)
{
    struct Case {
        char const* name;
        char const* text;  // null: the file does not exist
        char const* says;
    };
    Case const cases[] = {
        {"broken.yaml", "a: [1, 2\nb: }\n", "is not valid YAML"},
        // A mapping (a configuration) and a sequence (a list of records) pack; a lone value not.
        {"scalar.yaml", "just a word\n", "holds neither a mapping nor a sequence"},
        {"missing.yaml", nullptr, "cannot be opened"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path const source = scratch.path / c.name;
        if (c.text)
            toolstest::plant(source, c.text);
        std::filesystem::path const target = scratch.path / "kept.v2";
        toolstest::plant(target, "old bytes");
        toolstest::ToolRun const run = pack(source, target);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(source.string()), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(toolstest::slurp(target), "old bytes");
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".partial"));
    }
}

}  // namespace
