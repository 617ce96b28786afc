// Layout definitions (YAML under ComponentsConf/): built into a component tree under a root,
// sized, set and sized again, written back from the nodes and from the live components, and
// both written forms built again. Presets are looked up in the run's documents folder,
// where two presets that name themselves (one in eight spellings) wait.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentsLoader.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <climits>
#include <fstream>

namespace {

void buildLayout(Kiln::Config* tree)
{
    Ptr<TEV::Component> root = new TEV::Component;
    root->SetSize(640, 480);
    TEV::ComponentsLoader loader;
    loader.SetRootComponent(root.Get());
    loader.Load(tree);
    loader.Resize(false);
    loader.Reload();
    const Ptr<Kiln::Config> nodes = loader.GenerateConfigFromNodes();
    const Ptr<Kiln::Config> live = loader.CreateConfig();
    for (const Ptr<Kiln::Config>& written : {nodes, live}) {
        Ptr<TEV::Component> again = new TEV::Component;
        again->SetSize(320, 240);
        TEV::ComponentsLoader second;
        second.SetRootComponent(again.Get());
        second.Load(written.Get());
        second.Resize(true);
    }
}

}  // namespace

SKELDON_FUZZ_TARGET(layout)
{
    const std::filesystem::path& home = skeldon::fuzz::Home();
    static const bool presetWritten = [&home] {
        std::ofstream(home / "loop.yaml") << "class_name: TEVArea\nchildren: [{preset: loop.yaml}]\n";
        std::ofstream(home / "spellings.yaml")
            << "class_name: TEVArea\nchildren: [{preset: spellings.yaml}, {preset: ./spellings.yaml}, "
               "{preset: .//spellings.yaml}, {preset: ././spellings.yaml}, {preset: './/./spellings.yaml'}, "
               "{preset: '.\\spellings.yaml'}, {preset: ././/spellings.yaml}, {preset: './././spellings.yaml'}]\n";
        return true;
    }();
    (void)presetWritten;
    const char* text = reinterpret_cast<const char*>(data);
    const int length = int(std::min<size_t>(size, INT_MAX));
    if (Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(text, length))
        buildLayout(tree.Get());
    return 0;
}
