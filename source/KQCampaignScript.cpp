#include "KQCampaignScript.h"

#include "KQCampaignFile.h"
#include "KQCampaignScriptHandler.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <cstring>
#include <string>

namespace KQ {

namespace {

// A file's name after its first dot is exactly "txt"; a name without a dot is compared whole.
bool isScriptFileName(const char* name)
{
    const char* dot = std::strchr(name, '.');
    return std::strcmp(dot ? dot + 1 : name, "txt") == 0;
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
    static const Kiln::String kScript("SCRIPT");
    static const Kiln::String kMission("MISSION");
    static const Kiln::String kEnd("END_OF_SCRIPTS");
    // The first word is taken for SCRIPTS, whatever it is.
    file.ReadKey();
    for (;;) {
        Kiln::String const word = file.ReadKey();
        if (word.isEmpty() || word == kEnd)
            return true;
        if (word != kScript && word != kMission)
            continue;
        ScriptError error;
        Kiln::RefCountedPtr<CampaignScriptItem> item =
            CampaignScriptItem::Create(this, file, nullptr, word, handler, error);
        if (!item) {
            // A word's parameters are not known, so nothing after it can be read safely.
            // One line: the text before the stop with its line ends as spaces.
            std::string before(file.GetLastPart().c_str());
            for (char& c : before)
                if (static_cast<unsigned char>(c) < 32)
                    c = ' ';
            S3E_TRACE("CAMPAIGN",
                      "Campaign script %s, line %d: %s; the rest of the file is not read (it stops after \"%s\")",
                      file.GetPath().c_str(), file.GetLine(), error ? error->what() : "unreadable", before.c_str());
            return false;
        }
        auto const found = items.find(item->GetName());
        if (found != items.end()) {
            std::vector<Kiln::RefCountedPtr<CampaignScriptItem>> replaced{found->second};
            DeleteScripts(replaced);
        }
        items[item->GetName()] = item;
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
            S3E_TRACE("CAMPAIGN", "Campaign script: item \"%s\" started %d items deep; not run",
                      item->GetName().c_str(), int(returns.size()));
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
    if (next >= current->children.size()) {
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
    CampaignScriptCommand const* command = running->children[next++]->command.get();
    if (command)
        execute(*command);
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

CampaignScript::~CampaignScript()
{
    std::vector<Kiln::RefCountedPtr<CampaignScriptItem>> all;
    for (auto& entry : items)
        all.push_back(entry.second);
    DeleteScripts(all);
}

CampaignScript::Variable& CampaignScript::declare(const Kiln::String& name)
{
    return variables[name];
}

void CampaignScript::DeclareVariable(const Kiln::String& name)
{
    declare(name) = Variable();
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
    return Kiln::Range<int>(word.c_str());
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
