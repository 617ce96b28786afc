#include "KQCampaignScript.h"

#include "KQCampaignFile.h"
#include "KQCampaignScriptHandler.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <cstring>
#include <sstream>

namespace KQ {

namespace {

struct Keyword {
    const char* word;
    const char* signature;
    // The effect belongs to the game: the handler carries it out.
    bool handled;
};

// The words the interpreter knows so far, with their parameter letters.
const Keyword kKeywords[] = {
    {"SET", "V", false},
    {"SET_TO", "VI", false},
    {"ADD", "VI", false},
    {"RESET", "V", false},
    {"SetAdventureCardsConfigFile", "S", true},
    {"SetLoadPileFromDeck", "", true},
    {"DoNotShuffleAdvCards", "", true},
    {"SetDeckPreparationScript", "S", true},
    {"SetFlightDeckPreparationScript", "S", true},
    {"TmpDeckLoad", "S", true},
    {"TmpDeckLoadByType", "", true},
    {"TmpAlienDeckLoadByType", "", true},
    {"TmpCustomDeckLoadByType", "S", true},
    {"TmpAlienCustomDeckLoadByType", "S", true},
    {"TmpDeckAdd", "S", true},
    {"TmpDeckCutTo", "II", true},
    {"SetSuperCardsCnt", "III", true},
    {"DeckClear", "", true},
    {"DeckAddAllCards", "", true},
    {"DeckAddCards", "I", true},
    {"DeckAddCardRound", "II", true},
    {"DeckAddCardType", "ISI", true},
    {"DeckAddRuleRange", "ISS", true},
    {"DeckAddRulePosition", "ISS", true},
    {"DeckShuffle", "", true},
    {"AddCustomCard", "SI", true},
};

const Keyword* findKeyword(const Kiln::String& word)
{
    for (const Keyword& k : kKeywords)
        if (std::strcmp(word.c_str(), k.word) == 0)
            return &k;
    return nullptr;
}

// A file's name after its first dot is exactly "txt"; a name without a dot is compared whole.
bool isScriptFileName(const char* name)
{
    const char* dot = std::strchr(name, '.');
    return std::strcmp(dot ? dot + 1 : name, "txt") == 0;
}

// Leading white space skipped, an optional sign and digits; 0 when there is no number.
int streamInt(const std::string& text)
{
    std::istringstream in(text);
    int value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

}  // namespace

// ---- Loading ------------------------------------------------------------------------------

void CampaignScript::LoadFromFile(const Kiln::String& path)
{
    CampaignFile file;
    if (!file.OpenForRead(path.c_str())) {
        S3E_TRACE("CAMPAIGN", "Campaign script %s: not readable, or empty or too large; no items from it",
                  path.c_str());
        return;
    }
    LoadFromFile(file);
}

bool CampaignScript::LoadFromFile(CampaignFile& file)
{
    file.ReadKey();
    for (;;) {
        Kiln::String const word = file.ReadKey();
        if (word.isEmpty() || word == "END_OF_SCRIPTS")
            return true;
        bool const script = word == "SCRIPT";
        if (!script && word != "MISSION")
            continue;
        Kiln::String const end(script ? "END_OF_SCRIPT" : "END_OF_MISSION");
        Kiln::RefCountedPtr<CampaignScriptItem> item = new CampaignScriptItem(
            script ? CampaignScriptItem::KIND_SCRIPT : CampaignScriptItem::KIND_MISSION, file.ReadString());
        for (;;) {
            Kiln::String const key = file.ReadKey();
            if (key == end)
                break;
            const Keyword* keyword = key.isEmpty() ? nullptr : findKeyword(key);
            if (!keyword) {
                // A word's parameters are not known, so nothing after it can be read safely.
                S3E_TRACE("CAMPAIGN", "Campaign script %s, line %d, item \"%s\": %s; the rest of the file is not read",
                          file.GetPath().c_str(), file.GetLine(), item->name.c_str(),
                          key.isEmpty() ? Kiln::String::Format("no %s before the end", end.c_str()).c_str()
                                        : Kiln::String::Format("unknown word \"%s\"", key.c_str()).c_str());
                return false;
            }
            CampaignScriptCommand command;
            command.keyword = key;
            for (const char* letter = keyword->signature; *letter; ++letter) {
                CampaignScriptCommand::Param param;
                switch (*letter) {
                case 'I':
                    param.kind = CampaignScriptCommand::PARAM_INT;
                    param.value = file.ReadInt();
                    break;
                case 'V':
                    param.kind = CampaignScriptCommand::PARAM_VARIABLE;
                    param.text = file.ReadString();
                    // Reading a script again returns the variables it names to 0.
                    declare(param.text) = Variable();
                    break;
                default:
                    param.kind = CampaignScriptCommand::PARAM_STRING;
                    param.text = file.ReadString();
                    break;
                }
                command.params.push_back(param);
            }
            item->commands.push_back(command);
        }
        items[item->name] = item;
    }
}

void CampaignScript::LoadFromDirectory(const Kiln::String& folder)
{
    s3eFileList* list = s3eFileListDirectory(folder.c_str());
    if (!list)
        return;
    char name[50];
    std::vector<Kiln::String> files;
    while (s3eFileListNext(list, name, int32(sizeof name)) == S3E_RESULT_SUCCESS)
        if (isScriptFileName(name))
            files.push_back(folder + Kiln::String(name));
    s3eFileListClose(list);
    for (Kiln::String const& path : files)
        LoadFromFile(path);
}

// ---- Running ------------------------------------------------------------------------------

bool CampaignScript::IsScriptNameValid(const Kiln::String& name) const
{
    return items.count(name) != 0;
}

Kiln::RefCountedPtr<CampaignScriptItem> CampaignScript::GetItem(const Kiln::String& name) const
{
    auto const found = items.find(name);
    return found == items.end() ? nullptr : found->second;
}

std::vector<Kiln::String> CampaignScript::GetItemNames() const
{
    std::vector<Kiln::String> names;
    for (auto const& entry : items)
        names.push_back(entry.first);
    return names;
}

void CampaignScript::RunItem(const Kiln::String& name, bool keepReturn)
{
    Kiln::RefCountedPtr<CampaignScriptItem> item = GetItem(name);
    if (!item) {
        S3E_TRACE("CAMPAIGN", "Campaign script: no item \"%s\" to run", name.c_str());
        return;
    }
    RunItem(item, keepReturn);
}

void CampaignScript::RunItem(const Kiln::RefCountedPtr<CampaignScriptItem>& item, bool keepReturn)
{
    if (!item)
        return;
    if (keepReturn && current) {
        if (returns.size() >= kMaxReturnDepth) {
            S3E_TRACE("CAMPAIGN", "Campaign script: item \"%s\" started %d items deep; not run", item->name.c_str(),
                      int(returns.size()));
            return;
        }
        returns.push_back(Position{current, next});
    } else if (!keepReturn) {
        returns.clear();
    }
    current = item;
    next = 0;
    if (handler)
        handler->SetScriptAbleToProcess(true);
}

bool CampaignScript::ProcessScript()
{
    if (!current)
        return false;
    if (next >= current->commands.size()) {
        current = nullptr;
        next = 0;
        if (!returns.empty()) {
            current = returns.back().item;
            next = returns.back().next;
            returns.pop_back();
        }
        return false;
    }
    // The item stays alive while its command runs, whatever the command starts.
    Kiln::RefCountedPtr<CampaignScriptItem> const running = current;
    CampaignScriptCommand const& command = running->commands[next++];
    execute(command);
    return true;
}

void CampaignScript::execute(const CampaignScriptCommand& command)
{
    Kiln::String const& word = command.keyword;
    if (word == "SET")
        SetVariable(command.Text(0), 1);
    else if (word == "SET_TO")
        SetVariable(command.Text(0), command.Int(1));
    else if (word == "ADD")
        SetVariable(command.Text(0), GetVariable(command.Text(0)) + command.Int(1));
    else if (word == "RESET")
        SetVariable(command.Text(0), 0);
    else if (handler)
        handler->RunCommand(command);
}

void CampaignScript::Clean()
{
    current = nullptr;
    next = 0;
    returns.clear();
}

void CampaignScript::Reset()
{
    Clean();
    for (auto& entry : variables)
        entry.second = Variable();
    nameText = Kiln::String();
}

// ---- Variables ----------------------------------------------------------------------------

CampaignScript::Variable& CampaignScript::declare(const Kiln::String& name)
{
    return variables[name];
}

int CampaignScript::GetVariable(const Kiln::String& name) const
{
    auto const found = variables.find(name);
    return found == variables.end() ? 0 : found->second.value;
}

void CampaignScript::SetVariable(const Kiln::String& name, int value)
{
    Variable& variable = declare(name);
    variable.value = value;
    variable.set = true;
}

Kiln::Range<int> CampaignScript::ReadRange(const Kiln::String& word)
{
    std::string const text(word.c_str());
    size_t at = text.find('-');
    size_t width = 1;
    if (at == std::string::npos) {
        at = text.find("..");
        width = 2;
    }
    Kiln::Range<int> range;
    if (at != std::string::npos && at >= 1) {
        range.min = streamInt(text.substr(0, at));
        range.max = streamInt(text.substr(at + width));
    } else {
        range.min = range.max = streamInt(text);
    }
    if (range.max < range.min)
        std::swap(range.min, range.max);
    return range;
}

// ---- State saves --------------------------------------------------------------------------

Kiln::SerializationResult CampaignScript::Serialize(Kiln::Serializer& s)
{
    int count = 0;
    for (auto const& entry : variables)
        count += entry.second.set;
    if (Kiln::SerializationResult r = s.formatter->Transfer(count, s.writing))
        return r;
    if (s.writing) {
        for (auto& entry : variables) {
            if (!entry.second.set)
                continue;
            Kiln::String name = entry.first;
            if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s))
                return r;
            if (Kiln::SerializationResult r = s.formatter->Transfer(entry.second.value, s.writing))
                return r;
        }
        return Kiln::SERIALIZATION_OK;
    }
    // The count is not trusted: the reading stops where the file does.
    for (int i = 0; i < count; ++i) {
        Kiln::String name;
        int value = 0;
        if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s))
            return r;
        if (Kiln::SerializationResult r = s.formatter->Transfer(value, s.writing))
            return r;
        auto const found = variables.find(name);
        if (found != variables.end())
            found->second = Variable{value, true};
    }
    return Kiln::SERIALIZATION_OK;
}

bool CampaignScript::SaveStateToFile(const Kiln::String& path, int version)
{
    return Kiln::SerializationHelper::SaveToFile(this, path, version);
}

void CampaignScript::LoadStateFromFile(const Kiln::String& path)
{
    Kiln::SerializationHelper::LoadFromFile(this, path);
}

}  // namespace KQ
