/*
 * Reads script files into trees of items, runs them one command at a time, and saves and restores
 * the variables they set. RunItem and the methods built on it choose currentItem. Each
 * ProcessScript call then runs that item's command, and the moves (GoToNextItem, ProcessBlock,
 * FinishBlock, the call stack) decide what is current for the next step. A run that cannot go on
 * ends in Refuse, which leaves nothing current and no callers waiting. Variables must be declared
 * before LoadStateFromFile, because reading fills only names already in the map.
 */
#include "KQCampaignScript.h"

#include "KQCampaignFile.h"
#include "KQCampaignScriptFlowCommands.h"
#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQScriptMissionDecisions.h"

#include "Kiln/KilnFile.h"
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
    // The first dot counts, not the last: "intro.txt" passes, while "intro.old.txt" is compared as
    // "old.txt" and fails.
    const char* dot = std::strchr(name, '.');
    return std::strcmp(dot ? dot + 1 : name, "txt") == 0;
}

}  // namespace

// ---- Loading ------------------------------------------------------------------------------

CampaignScript::CampaignScript(CampaignScriptHandler* handler) : handler(handler)
{
    // In a constructor this call reaches this class's Reset, not an override. It also calls
    // HideDialog on a handler that is not null, so the handler must be ready for that by now.
    // missionPhaseId leaves here as 0, not the -1 it is declared with.
    Reset();
}

CampaignScript::~CampaignScript()
{
    // The trees hold links across each other (an ACT_MISSION's next): cut them first.
    DeleteScripts(scriptItems);
    DeleteMissions(missionItems);
    callStack.clear();
    currentItem = nullptr;
    returnItem = nullptr;
    scriptItems.clear();
    missionItems.clear();
}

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
        // A stray word between items is passed over one word at a time; only a word that fails
        // inside an item ends the reading.
        if (word != kScript && word != kMission)
            continue;
        ScriptError error;
        ItemPtr item = CampaignScriptItem::Create(this, file, nullptr, word, handler, error);
        if (!item) {
            // A word's parameters are not known, so nothing after it can be read safely.
            // One line: the text before the stop with its line ends as spaces.
            std::string before(file.GetLastPart().c_str());
            // The cast matters where char is signed: bytes of 128 and up would count as negative,
            // fall below 32 and be blanked along with the line ends.
            for (char& c : before)
                if (static_cast<unsigned char>(c) < 32)
                    c = ' ';
            S3E_TRACE("CAMPAIGN",
                      "Campaign script %s, line %d: %s; the rest of the file is not read (it stops after \"%s\")",
                      file.GetPath().c_str(), file.GetLine(), error ? error->what() : "unreadable", before.c_str());
            return false;
        }
        // Only the top item of a tree gets its file name here, which is why Refuse climbs to the
        // top before it reports one.
        item->file = file.GetPath();
        if (word == kScript) {
            scriptItems.push_back(item);
            continue;
        }
        // A second MISSION of the same name takes the place of the first. The old tree's links are
        // cut while the local vector still holds it, before the map lets go of its reference.
        auto const found = missionItems.find(item->GetName());
        if (found != missionItems.end()) {
            std::vector<ItemPtr> replaced{found->second};
            DeleteScripts(replaced);
        }
        missionItems[item->GetName()] = item;
    }
}

void CampaignScript::LoadFromDirectory(const Kiln::String& folder)
{
    s3eFileList* list = s3eFileListDirectory(folder.c_str());
    if (!list)
        return;
    // The names are gathered and the listing closed before any file is opened. The folder is
    // joined to the name as it stands, so it must end with its own separator.
    char name[50];
    std::vector<Kiln::String> files;
    while (s3eFileListNext(list, name, int32(sizeof name)) == S3E_RESULT_SUCCESS)
        if (isScriptFileName(name))
            files.push_back(folder + Kiln::String(name));
    s3eFileListClose(list);
    for (Kiln::String const& path : files)
        LoadFromFile(path);
}

void CampaignScript::AssignVariables()
{
    for (ItemPtr const& item : scriptItems)
        item->AssignVariables(this);
    for (auto const& entry : missionItems)
        entry.second->AssignVariables(this);
}

// ---- Queries ------------------------------------------------------------------------------

bool CampaignScript::IsScriptNameValid(const Kiln::String& name) const
{
    return GetItemFromStr(name) != nullptr;
}

CampaignScript::ItemPtr CampaignScript::GetItemFromStr(const Kiln::String& name) const
{
    // Duplicate SCRIPT names can coexist in the list; the first one loaded wins, and later ones
    // cannot be reached by name.
    for (ItemPtr const& item : scriptItems)
        if (item->GetName() == name)
            return item;
    return nullptr;
}

CampaignScript::ItemPtr CampaignScript::GetItem(const Kiln::String& name) const
{
    // A SCRIPT hides a MISSION of the same name.
    if (ItemPtr item = GetItemFromStr(name))
        return item;
    auto const found = missionItems.find(name);
    return found == missionItems.end() ? nullptr : found->second;
}

std::vector<Kiln::String> CampaignScript::GetItemNames() const
{
    std::vector<Kiln::String> names;
    for (ItemPtr const& item : scriptItems)
        names.push_back(item->GetName());
    for (auto const& entry : missionItems)
        names.push_back(entry.first);
    return names;
}

// ---- Running ------------------------------------------------------------------------------

bool CampaignScript::isScriptMission()
{
    // Without a game or a mission handler the answer is no, so no position is kept or resumed
    // then.
    Game const* game = GetZUDeze();
    return game && game->missionHandler && game->missionHandler->description.missionKind == 1;
}

void CampaignScript::RunItem(const ItemPtr& item, bool keepReturn)
{
    if (!item)
        return;
    if (handler)
        handler->SetScriptAbleToProcess(true);
    // Only the first interruption is kept: if script A is interrupted by B and B by C, returnItem
    // stays at A's position. This must come before currentItem is overwritten.
    if (keepReturn && !returnItem && isScriptMission())
        returnItem = currentItem;
    currentItem = item;
    item->Reset();
    if (Game* game = GetZUDeze())
        game->OnCampaignScriptStarted(item->command ? item->command->Text(0) : Kiln::String());
}

void CampaignScript::RunItem(const Kiln::String& name)
{
    if (name.isEmpty())
        return;
    // Only SCRIPT items are searched. An unknown name returns before anything changes, so a run in
    // progress carries on.
    ItemPtr const item = GetItemFromStr(name);
    if (!item) {
        S3E_TRACE("CAMPAIGN", "Campaign script: no SCRIPT item \"%s\" to run", name.c_str());
        return;
    }
    RunItem(item, true);
}

void CampaignScript::RunItemFromMission(const Kiln::String& name)
{
    RunItem(name);
    GameSession const* session = GetZUDezeSession();
    // Outside loading, the started item waits for the regular ProcessScript calls.
    if (!session || !session->IsLoading())
        return;
    int steps = 0;
    // The handler is asked before every step, so a command that makes the script wait also stops
    // this loop. ProcessScript returns false on the step that puts a kept item back, so that item
    // does not run on within this call.
    while ((!handler || handler->IsScriptAbleToProcces()) && ProcessScript()) {
        if (++steps >= kMaxStepsAtOnce) {
            S3E_TRACE("CAMPAIGN",
                      "Campaign script \"%s\": %d steps at once without a wait; the rest runs with the "
                      "frames",
                      name.c_str(), steps);
            return;
        }
    }
}

void CampaignScript::RunMission(const Kiln::String& name)
{
    // With currentItem already null, the keepReturn passed to RunItem below has no position to
    // store, so the dropped run is not resumed later.
    dropRun();
    returnItem = nullptr;
    auto const found = missionItems.find(name);
    if (found == missionItems.end()) {
        S3E_TRACE("CAMPAIGN", "Campaign script: no MISSION item \"%s\" to run", name.c_str());
        return;
    }
    RunItem(found->second, true);
}

void CampaignScript::LoadMission(const Kiln::String& name, int phaseId)
{
    dropRun();
    // Stored before the lookup, so the phase id changes even when the mission's name is unknown.
    missionPhaseId = phaseId;
    returnItem = nullptr;
    auto const found = missionItems.find(name);
    if (found == missionItems.end()) {
        S3E_TRACE("CAMPAIGN", "Campaign script: no MISSION item \"%s\" to load", name.c_str());
        return;
    }
    RunItem(found->second, true);
}

void CampaignScript::LoadMissionScript(const Kiln::String& name, int phaseId)
{
    dropRun();
    missionPhaseId = phaseId;
    returnItem = nullptr;
    // The name is looked up among the SCRIPT items, unlike in LoadMission. The old run is dropped
    // first, so an unknown name leaves nothing running.
    RunItem(name);
}

bool CampaignScript::ProcessScript()
{
    if (currentItem) {
        // Once set, the flag is not worked out again while items remain current, so a replay keeps
        // its mode even after the session stops loading. ShowMenu can end it sooner.
        if (!loadingFlag) {
            GameSession const* session = GetZUDezeSession();
            Ptr<ScriptMissionDecisions> const journal = handler ? handler->GetScriptDecisions() : nullptr;
            loadingFlag = (session && session->IsLoading()) || (journal && journal->replaying);
        }
        // The item stays alive while its command runs, whatever the command starts.
        ItemPtr const running = currentItem;
        // The player skipped the dialogue before this command: the replay stops the run here.
        if (loadingFlag && running->command) {
            Ptr<ScriptMissionDecisions> const journal = handler ? handler->GetScriptDecisions() : nullptr;
            if (journal && journal->TakeSkipAt(running->command->commandId)) {
                // Clean does not touch loadingFlag, so it is cleared separately; otherwise the
                // next run would start in replay mode.
                Clean();
                loadingFlag = false;
                return false;
            }
        }
        if (running->command)
            running->command->Process(loadingFlag);
        else
            Refuse(running.Get(), "an item without a command");
        // True means a step was taken, even if the command has just ended the run. The next call
        // finds nothing current and does the closing work below.
        return true;
    }
    loadingFlag = false;
    // The kept item becomes current again but does not run yet: the handler is told to hold the
    // script, and a later SetScriptAbleToProcess(true) is needed. If the mission is no longer a
    // script mission, returnItem stays stored and only the dialogue is hidden.
    if (returnItem && isScriptMission()) {
        currentItem = returnItem;
        returnItem = nullptr;
        if (handler)
            handler->SetScriptAbleToProcess(false);
    } else if (handler) {
        handler->HideDialog(true);
    }
    return false;
}

void CampaignScript::ProcessQuitMission()
{
    if (!GetZUDezeSession() || !currentItem)
        return;
    // The climb starts at the parent, so the current item itself is not considered. With no
    // MISSION block above it, the run simply ends.
    CampaignScriptItem* mission = currentItem->parent;
    while (mission && mission->GetBlockKind() != CampaignScriptCommand::BLOCK_MISSION)
        mission = mission->parent;
    if (!mission) {
        currentItem = nullptr;
        return;
    }
    // Held while its next link goes, which may be all that names the item it leads to.
    ItemPtr const held = mission;
    currentItem = held;
    GoToNextItem();
    // The link is used once. If the block is left again without a new next, control goes to the
    // end of its parent's body instead.
    held->next = nullptr;
}

void CampaignScript::dropRun()
{
    currentItem = nullptr;
    // A menu of the dropped run would keep the script waiting for an answer nobody runs.
    if (handler)
        handler->HideDialog(true);
}

void CampaignScript::clearRun()
{
    // The call stack and loadingFlag are not cleared here; callers that need them cleared must do
    // it themselves.
    dropRun();
    specConditionValue = 0;
    ClearSpecCondition();
    returnItem = nullptr;
    missionPhaseId = 0;
    for (ItemPtr const& item : scriptItems)
        item->Reset();
}

void CampaignScript::SetSpecCondition(const Kiln::String& name)
{
    // Both fields take the same name, so an empty name clears the condition and the landing rule
    // together.
    specConditionName = name;
    landingRule = name;
}

void CampaignScript::Clean()
{
    clearRun();
}

void CampaignScript::Reset()
{
    clearRun();
    // The entries stay and only their contents are cleared. With set false they are left out of
    // the next save until something writes them again.
    for (auto& entry : variables) {
        entry.second.value = 0;
        entry.second.set = false;
    }
}

// ---- Moves --------------------------------------------------------------------------------

void CampaignScript::GoToNextItem()
{
    CampaignScriptItem* const p = currentItem.Get();
    if (!p)
        return;
    // Without a next link the enclosing body has run out, and FinishBlock decides by the kind of
    // the parent. A top-level item has a null parent, which ends the run.
    if (p->next)
        currentItem = p->next;
    else
        FinishBlock(p->parent);
}

void CampaignScript::ProcessBlock(CampaignScriptItem* item)
{
    if (!item)
        return;
    // An empty body counts as finished at once, so the item never becomes current with nothing to
    // enter.
    if (!item->children.empty())
        currentItem = item->children.front();
    else
        FinishBlock(item);
}

void CampaignScript::FinishBlock(CampaignScriptItem* item)
{
    if (!item) {
        currentItem = nullptr;
        return;
    }
    // The default case and GoToNextItem call each other to climb several levels in one step. For a
    // plain block standing last in a called SCRIPT, its end leads to the end of the SCRIPT, which
    // pops the caller and moves to the item after it.
    switch (item->GetBlockKind()) {
    case CampaignScriptCommand::BLOCK_MENU: {
        if (item->children.empty()) {
            currentItem = item;
            GoToNextItem();
            return;
        }
        // The last option stays current: its effect shows the menu. Anything else there
        // would run again at every step.
        CampaignScriptItem* const last = item->children.back().Get();
        if (currentItem.Get() != last || !last->command || !last->command->Is(CSCOpt::CLASS_NAME))
            Refuse(currentItem ? currentItem.Get() : item, "the body of a MENU ends with no option");
        return;
    }
    case CampaignScriptCommand::BLOCK_OPTION:
        // The menu is built and shown again.
        currentItem = item->parent;
        if (!currentItem)
            Refuse(item, "an option outside a MENU");
        return;
    case CampaignScriptCommand::BLOCK_SCRIPT:
        if (callStack.empty()) {
            currentItem = nullptr;
            return;
        }
        // The stack holds the calling item itself, so GoToNextItem must step past it; otherwise
        // the same call would run again.
        currentItem = StackPop();
        GoToNextItem();
        return;
    default:
        currentItem = item;
        GoToNextItem();
        return;
    }
}

bool CampaignScript::StackPush(CampaignScriptItem* item)
{
    // The check comes before the push: 256 callers fit and the next call is refused. Refuse also
    // empties the stack, so a command that gets false must not go on to enter the called item.
    if (callStack.size() >= kMaxCallDepth) {
        Refuse(item, "calls nested too deep without a RETURN");
        return false;
    }
    callStack.push_back(item);
    return true;
}

CampaignScript::ItemPtr CampaignScript::StackPop()
{
    if (callStack.empty())
        return nullptr;
    // The reference is copied out before pop_back, which keeps the caller alive until it has
    // become current.
    ItemPtr item = callStack.back();
    callStack.pop_back();
    return item;
}

bool CampaignScript::IfResult(const Kiln::String& name)
{
    auto const found = variables.find(name);
    if (found == variables.end()) {
        // Testing an unknown name is not a pure query: it leaves a variable with value 0 and set
        // true, which goes into the next save.
        SVariable& made = variables[name];
        made.name = name;
        made.set = true;
        return false;
    }
    return found->second.value != 0;
}

void CampaignScript::Refuse(const CampaignScriptItem* at, const char* why)
{
    ++refusals;
    const CampaignScriptItem* top = at;
    while (top && top->parent)
        top = top->parent;
    // The trace is written before dropRun, because letting go of the current item may free the one
    // that at points to. A null at is reported with "(no file)" and empty names.
    S3E_TRACE("CAMPAIGN", "Campaign script %s, item \"%s\", at \"%s\": %s; the run ends there",
              top && !top->file.isEmpty() ? top->file.c_str() : "(no file)", top ? top->GetName().c_str() : "",
              at && at->command ? at->command->keyword.c_str() : "", why);
    // returnItem is left alone, so the next ProcessScript call can still resume a kept mission
    // run.
    dropRun();
    // A caller of the ended run must not be resumed by a later one's RETURN.
    callStack.clear();
}

void CampaignScript::ShowMenu(CampaignScriptItem* lastOption)
{
    if (!handler) {
        Refuse(lastOption, "a menu with no dialogue to show it");
        return;
    }
    Ptr<Dialog> const dialog = handler->GetDialog();
    // No option's conditions held: there is nothing to answer, and the script goes on.
    if (dialog->GetActMenuItemsNumber() == 0) {
        S3E_TRACE("CAMPAIGN", "Campaign script: a menu with no option to offer; the script goes on after it");
        // The menu itself is made current so that GoToNextItem continues after the whole menu, not
        // after its last option.
        currentItem = lastOption->parent;
        if (currentItem)
            GoToNextItem();
        return;
    }
    if (!loadingFlag) {
        dialog->SetMenu();
        return;
    }
    Ptr<ScriptMissionDecisions> const journal = handler->GetScriptDecisions();
    if (!journal) {
        Refuse(lastOption, "a menu while a saved mission replays, with no decision journal");
        return;
    }
    if (!journal->replaying && !journal->undoing) {
        // The replay has caught up with the saved game: this answer was never given, so the
        // player gives it now.
        loadingFlag = false;
        dialog->SetMenu();
        return;
    }
    // The answer is an index into the options on offer: with 3 of them, 0 to 2 are taken, while -1
    // or 3 ends the run.
    int const answer = journal->GetDialogButtonId();
    // A damaged journal's answer is refused rather than taken for the first option.
    ItemPtr const option =
        answer >= 0 && answer < dialog->GetActMenuItemsNumber() ? dialog->GetScriptItem(answer) : nullptr;
    if (!option) {
        Refuse(lastOption, Kiln::String::Format("the journal's answer %d is none of the menu's %d options", answer,
                                                int(dialog->GetMenuItems().size()))
                               .c_str());
        return;
    }
    StartOption(option.Get());
}

void CampaignScript::StartOption(CampaignScriptItem* option)
{
    if (!option)
        return;
    if (option->children.empty()) {
        // Nothing to run for that answer: the menu is asked again.
        S3E_TRACE("CAMPAIGN", "Campaign script: the answer chosen has an empty body; the menu shows again");
        // Going back to the menu item makes the next step build the menu afresh, as FinishBlock
        // does at the end of an option's body.
        currentItem = option->parent;
        return;
    }
    // keepReturn is false because the body continues the same run; keeping a position here would
    // later bring the script back to the menu's option.
    RunItem(option->children.front(), false);
}

// ---- Variables ----------------------------------------------------------------------------

CampaignScript::SVariable& CampaignScript::FindOrCreateVariable(const Kiln::String& name)
{
    // A new entry also gets its name copied into the value. References to entries stay valid as
    // more are added, since std::map does not move its nodes.
    auto const [at, made] = variables.try_emplace(name);
    if (made)
        at->second.name = name;
    return at->second;
}

void CampaignScript::DeclareVariable(const Kiln::String& name)
{
    // An existing value is thrown away, so declaring a name after its saved value was loaded loses
    // that value.
    SVariable& variable = FindOrCreateVariable(name);
    variable.value = 0;
    variable.set = false;
}

int CampaignScript::GetVariable(const Kiln::String& name) const
{
    // An unknown name reads as 0 and, unlike in IfResult, creates no entry.
    auto const found = variables.find(name);
    return found == variables.end() ? 0 : found->second.value;
}

void CampaignScript::SetVariable(const Kiln::String& name, int value)
{
    SVariable& variable = FindOrCreateVariable(name);
    variable.value = value;
    variable.set = true;
}

Kiln::Range<int> CampaignScript::ReadRange(const Kiln::String& word)
{
    return Kiln::Range<int>(word.c_str());
}

// ---- State saves --------------------------------------------------------------------------

namespace {

// Not a name a script can declare (names are words); written last, so a cut file lacks it.
const char* const kGenerationEntry = "@saveGeneration";

// The entries of a ".script" file as they are read: each name and value to the callback.
// The count is not trusted: the reading stops where the file does.
template <class Take>
Kiln::SerializationResult readEntries(Kiln::Serializer& s, Take take)
{
    int count = 0;
    if (Kiln::SerializationResult r = s.formatter->Transfer(count, false))
        return r;
    // The callback runs only after both name and value were read, so a file cut between the two
    // does not deliver half an entry. A negative count reads nothing.
    for (int i = 0; i < count; ++i) {
        Kiln::String name;
        int value = 0;
        if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s))
            return r;
        if (Kiln::SerializationResult r = s.formatter->Transfer(value, false))
            return r;
        take(name, value);
    }
    return Kiln::SERIALIZATION_OK;
}

// Reads only the generation entry of a ".script" file.
struct ScriptStampReader {
    CampaignSaveStamp stamp;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s)
    {
        // OLDER is the answer for a file that reads to its end without a generation entry; meeting
        // the entry changes it to STAMPED.
        stamp.state = CampaignSaveStamp::OLDER;
        return readEntries(s, [this](const Kiln::String& name, int value) {
            if (name == kGenerationEntry) {
                stamp.state = CampaignSaveStamp::STAMPED;
                stamp.generation = value;
            }
        });
    }
};

}  // namespace

Kiln::SerializationResult CampaignScript::Serialize(Kiln::Serializer& s)
{
    if (!s.writing)
        return readEntries(s, [this](const Kiln::String& name, int value) {
            // Variables the file does not mention keep their present values. The generation entry
            // matches no declared name and is passed over, so reading leaves saveGeneration
            // unchanged.
            auto const found = variables.find(name);
            if (found != variables.end())
                found->second = SVariable{name, value, true};
        });
    // The count is written first and must match the entries that follow, so this loop and the
    // writing loop need the same test on set. With 5 variables, 3 of them set, and generation 7,
    // the count is 4: three variables, then the generation.
    int count = saveGeneration > 0 ? 1 : 0;
    for (auto const& entry : variables)
        count += entry.second.set;
    if (Kiln::SerializationResult r = s.formatter->Transfer(count, s.writing))
        return r;
    for (auto& entry : variables) {
        if (!entry.second.set)
            continue;
        // The map's key is const while the serializer takes a name it could also write to, hence
        // the copy.
        Kiln::String name = entry.first;
        if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s))
            return r;
        if (Kiln::SerializationResult r = s.formatter->Transfer(entry.second.value, s.writing))
            return r;
    }
    if (saveGeneration > 0) {
        Kiln::String name(kGenerationEntry);
        int value = saveGeneration;
        if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s))
            return r;
        if (Kiln::SerializationResult r = s.formatter->Transfer(value, s.writing))
            return r;
    }
    return Kiln::SERIALIZATION_OK;
}

CampaignSaveStamp CampaignScript::ReadSaveStamp(const Kiln::String& path)
{
    ScriptStampReader reader;
    if (!Kiln::File::fileExists(path.c_str()))
        return reader.stamp;
    // A failed read overrides whatever state the reader had reached, so a broken file reports
    // DAMAGED even if its generation entry was seen.
    if (Kiln::SerializationHelper::LoadFromFile(&reader, path) != Kiln::SERIALIZATION_OK)
        reader.stamp.state = CampaignSaveStamp::DAMAGED;
    return reader.stamp;
}

bool CampaignScript::SaveStateToFile(const Kiln::String& path, int version)
{
    return Kiln::SerializationHelper::SaveToFile(this, path, version);
}

void CampaignScript::LoadStateFromFile(const Kiln::String& path)
{
    if (!Kiln::File::fileExists(path.c_str()))
        return;
    if (Kiln::SerializationHelper::LoadFromFile(this, path) != Kiln::SERIALIZATION_OK)
        S3E_TRACE("CAMPAIGN", "Script variables %s: cut short or damaged; the values read before the break apply",
                  path.c_str());
}

}  // namespace KQ
