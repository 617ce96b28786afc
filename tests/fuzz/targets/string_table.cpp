// String table files (downloaded language packs), YAML and JSON: merged into a table, then
// every text of it (the first hundred) formatted as a message.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnStringManager.h"

SKELDON_FUZZ_TARGET(string_table)
{
    const std::string file = skeldon::fuzz::WriteInput("strings/table", data, size);
    for (bool json : {false, true}) {
        Ptr<Kiln::StringManager> table(new Kiln::StringManager(Kiln::String("EN")));
        if (!(json ? table->LoadFromJson(file.c_str()) : table->LoadFromYaml(file.c_str())))
            continue;
        int formatted = 0;
        for (const Kiln::String& key : table->GetKeysList()) {
            if (++formatted > 100)
                break;
            table->Msg(key, 3, Kiln::String("word"));
        }
        table->GetRandomString();
    }
    return 0;
}
