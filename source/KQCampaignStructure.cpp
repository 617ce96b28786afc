/*
 * Holds the campaign world while it is played and carries it to and from its save files. Stations
 * are kept by name and paths in a list; adding, removing and moving report through the On...
 * callbacks, which may change the map again, so the code copies names and looks nodes up afresh
 * around them. A save is written as YAML in ".ccamp", while an older ".campaign" is still read
 * through Serialize. Both loaders rebuild the map through the same calls that play uses, with
 * replaying set so that the analytics count no move. Stations must be on the map before the player
 * is placed.
 */
#include "KQCampaignStructure.h"

#include "KQAnalytics.h"
#include "KQCampaignDefinitions.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

#include <map>
#include <utility>

namespace KQ {

namespace {

// Names and plans are words of the data files: valid UTF-8 without control bytes. Bytes of a
// damaged file that are not such text would make the YAML form unwritable, so read they end
// the file.
bool isText(const Kiln::String& value)
{
    unsigned long const n = static_cast<unsigned long>(value.length());
    for (unsigned long pos = 0; pos < n;) {
        // The lowest value let through is 0x20, the space, so a tab or a line break inside a name
        // fails. An empty string passes.
        int const cp = value.codepointAt(pos);
        if (cp < 0x20 || cp == 0x7F)
            return false;
        pos = value.nextCodepointIndex(pos);
    }
    return true;
}

Kiln::SerializationResult transferString(Kiln::String& value, Kiln::Serializer& s)
{
    Kiln::SerializationResult const r = Kiln::Serializable<Kiln::String>::Serialize(value, s);
    // Only text that was read is tested. When writing, the string goes out as it is.
    if (r || s.writing || isText(value))
        return r;
    value = Kiln::String();
    return Kiln::SERIALIZATION_OUT_OF_RANGE;
}

// A count, then the strings, each handed to `use` as it is read. Read, the count is not
// trusted: every string takes bytes, so a damaged count ends with the file.
template <class Use>
Kiln::SerializationResult transferStrings(std::vector<Kiln::String> written, Kiln::Serializer& s, Use use)
{
    // The list comes in as a copy because Serialize needs strings it may change and because use
    // may append to the very member it was taken from. When reading, the copy is ignored and the
    // transfer overwrites count.
    int32_t count = int32_t(written.size());
    if (Kiln::SerializationResult r = s.Transfer(count))
        return r;
    if (s.writing) {
        for (Kiln::String& text : written)
            if (Kiln::SerializationResult r = transferString(text, s))
                return r;
        return Kiln::SERIALIZATION_OK;
    }
    // A negative count reads nothing. Strings handed on before a failure stay with the caller,
    // which is how a damaged save keeps its readable start.
    for (int32_t i = 0; i < count; ++i) {
        Kiln::String text;
        if (Kiln::SerializationResult r = transferString(text, s))
            return r;
        use(text);
    }
    return Kiln::SERIALIZATION_OK;
}

// The node file's button entries ([id, script, caption]) may be left out by its reader;
// what it keeps has the shape.
void addCatalogueButtons(std::map<Kiln::String, ButtonInfo>& catalogue, const Kiln::Config& entry)
{
    if (!entry.HasKey("buttons"))
        return;
    Kiln::String const node = entry.GetValueAsString("name");
    for (Ptr<Kiln::Config> const& button : entry.GetValueAsSeq("buttons")) {
        // The catalogue is keyed by button id alone, so an id must be unique over all stations: a
        // later entry with the same id replaces the earlier one and its node.
        Kiln::String const id = (*button)[0].AsString();
        // The file lists the script before the caption and ButtonInfo takes them the other way
        // round, hence index 2 before index 1.
        catalogue[id] = ButtonInfo(node, id, (*button)[2].AsString(), (*button)[1].AsString());
    }
}

}  // namespace

CampaignStructure::CampaignStructure()
{
    // A campaign reads its definitions afresh: a station made without a campaign may have left
    // another language's (or another documents folder's) files in the cache.
    CampaignNodeStructure::ReleaseConfig();
    CampaignPathStructure::ReleaseConfig();
    PreloadButtons();
}

CampaignStructure::~CampaignStructure()
{
    // The definitions are cached by the classes, not by this object, so they would outlive the
    // campaign if they were not released here.
    CampaignNodeStructure::ReleaseConfig();
    CampaignPathStructure::ReleaseConfig();
}

Kiln::String CampaignStructure::GetNodesPath()
{
    return GetCampaignFolder() + Kiln::String("/nodes.yaml");
}

Kiln::String CampaignStructure::GetMissionsPath()
{
    return GetCampaignFolder() + Kiln::String("/missions.yaml");
}

void CampaignStructure::PreloadButtons()
{
    CampaignNodeStructure::LoadConfig();
    // Without a readable node file the catalogue stays empty, and the button methods below then do
    // nothing.
    if (CampaignNodeStructure::_config)
        for (Ptr<Kiln::Config> const& entry : CampaignNodeStructure::_config->AsSeq())
            addCatalogueButtons(buttonCatalogue, *entry);
}

// ---- Nodes ----------------------------------------------------------------------------------

void CampaignStructure::AddNode(const Kiln::String& name)
{
    // A station already there keeps its state and no callback runs, so AddMission can call this
    // for both ends without asking first.
    if (nodes.count(name))
        return;
    Ptr<CampaignNodeStructure> node = new CampaignNodeStructure(name);
    // Entered before the callback, so that a GetNode from inside it finds the new station.
    nodes.emplace(name, node);
    OnNodeStructureAdded(node);
}

void CampaignStructure::RemoveNode(const Kiln::String& name)
{
    auto const found = nodes.find(name);
    if (found == nodes.end())
        return;
    // This reference keeps the station alive through the callback and the erase, even if the
    // callback takes it off the map itself. During the callback the station can still be found by
    // name.
    Ptr<CampaignNodeStructure> const node = found->second;
    OnNodeStructureRemoved(node);
    // The callback may have changed the map.
    nodes.erase(name);
}

void CampaignStructure::SetNodeFromFile(const Kiln::String& name)
{
    if (Ptr<CampaignNodeStructure> node = GetNode(name))
        node->SetFromFile();
}

Ptr<CampaignNodeStructure> CampaignStructure::GetNode(const Kiln::String& name) const
{
    auto const found = nodes.find(name);
    return found == nodes.end() ? nullptr : found->second;
}

bool CampaignStructure::IsFirstTimeVisited(const Kiln::String& name) const
{
    Ptr<CampaignNodeStructure> const node = GetNode(name);
    // Also false for a name that is not on the map.
    return node && node->firstTimeVisited;
}

void CampaignStructure::SetNodeInteresting(const Kiln::String& name)
{
    if (Ptr<CampaignNodeStructure> node = GetNode(name))
        node->SetIsInteresting(true);
}

void CampaignStructure::SetNodeBoring(const Kiln::String& name)
{
    if (Ptr<CampaignNodeStructure> node = GetNode(name))
        node->SetIsInteresting(false);
}

void CampaignStructure::SetNodeKnown(const Kiln::String& name)
{
    if (Ptr<CampaignNodeStructure> node = GetNode(name))
        node->SetIsKnown(true);
}

void CampaignStructure::SetNodeUnknown(const Kiln::String& name)
{
    if (Ptr<CampaignNodeStructure> node = GetNode(name))
        node->SetIsKnown(false);
}

void CampaignStructure::Clear()
{
    // No removal callbacks run here. The credits, shuttlesAvailable and the button catalogue stay
    // as they are, and Serialize relies on this, since it has already read the first two when it
    // clears.
    shipPlans.clear();
    nodes.clear();
    paths.clear();
    currNode = nullptr;
}

// ---- Buttons --------------------------------------------------------------------------------

Ptr<CampaignNodeStructure> CampaignStructure::buttonNode(const Kiln::String& id) const
{
    auto const found = buttonCatalogue.find(id);
    // Null has two causes: the id is not in the catalogue, or its station is not on the map. The
    // button methods pass over both without a trace.
    return found == buttonCatalogue.end() ? nullptr : GetNode(found->second.node);
}

void CampaignStructure::AddNodeButton(const Kiln::String& id)
{
    // The lookup by at cannot throw, because buttonNode has just found the id.
    if (Ptr<CampaignNodeStructure> node = buttonNode(id))
        node->AddButton(buttonCatalogue.at(id));
}

void CampaignStructure::RemoveNodeButton(const Kiln::String& id)
{
    if (Ptr<CampaignNodeStructure> node = buttonNode(id))
        node->RemoveButton(id);
}

void CampaignStructure::SetNodeButtonFocus(const Kiln::String& id)
{
    if (Ptr<CampaignNodeStructure> node = buttonNode(id))
        node->SetButtonFocus(id, true);
}

void CampaignStructure::ClearNodeButtonFocus(const Kiln::String& id)
{
    if (Ptr<CampaignNodeStructure> node = buttonNode(id))
        node->SetButtonFocus(id, false);
}

void CampaignStructure::SetButtonFocusIfCredits(const Kiln::String& id, int threshold)
{
    if (Ptr<CampaignNodeStructure> node = buttonNode(id))
        node->SetFocusIfCredits(id, threshold);
}

// ---- Paths ----------------------------------------------------------------------------------

void CampaignStructure::linkPath(const Ptr<CampaignPathStructure>& path)
{
    // Listed first, so the callback sees the path in place.
    paths.push_back(path);
    OnPathStructureAdded(path);
}

void CampaignStructure::AddPath(const Kiln::String& source, const Kiln::String& destination, const Kiln::String& name)
{
    Ptr<CampaignNodeStructure> const from = GetNode(source);
    Ptr<CampaignNodeStructure> const to = GetNode(destination);
    // A path's views need both its ends.
    if (!from || !to) {
        // The trace names the missing end, and the source when both are missing.
        S3E_TRACE("CAMPAIGN", "Campaign path %s: %s is not on the map; no path is made", name.c_str(),
                  from ? destination.c_str() : source.c_str());
        return;
    }
    RemoveAllPaths(source, destination);
    linkPath(new CampaignPathStructure(from, to, name));
}

void CampaignStructure::AddMission(const Kiln::String& name)
{
    // This constructor is given the name alone; the two ends come from the missions file, and
    // without both of them nothing is added.
    Ptr<CampaignPathStructure> const path = new CampaignPathStructure(name);
    if (path->source.isEmpty() || path->destination.isEmpty()) {
        S3E_TRACE("CAMPAIGN", "Campaign mission %s: the mission file gives it no two ends; no path is made",
                  name.c_str());
        return;
    }
    // Unlike AddPath, which refuses a missing end, a mission brings its stations onto the map.
    AddNode(path->source);
    AddNode(path->destination);
    RemoveAllPaths(path->source, path->destination);
    // The node links are set before linkPath, so the callback gets a path with its ends joined.
    path->sourceNode = GetNode(path->source);
    path->destinationNode = GetNode(path->destination);
    linkPath(path);
}

void CampaignStructure::RemoveAllPaths(const Kiln::String& source, const Kiln::String& destination)
{
    // One removal per pass: the callback may change the list. Each pass removes a path, so
    // the walk ends.
    for (bool removed = true; removed;) {
        removed = false;
        // The comparison is by direction: removing A to B leaves a path from B to A.
        for (Ptr<CampaignPathStructure> const& path : paths)
            if (path->source == source && path->destination == destination) {
                // Copied because path refers into the list that RemovePath is about to shorten.
                Kiln::String const name = path->name;
                size_t const before = paths.size();
                RemovePath(name);
                // Judged by the size: if there were three paths and the callback adds one as one
                // goes, three remain, the pass counts as no removal and the walk stops.
                removed = paths.size() < before;
                break;
            }
    }
}

void CampaignStructure::RemovePath(const Kiln::String& name)
{
    // Removes the first path of that name and returns at once, since the erase and the callback
    // both invalidate the iterator.
    for (auto at = paths.begin(); at != paths.end(); ++at)
        if ((*at)->name == name) {
            // The name may be the removed path's own.
            Kiln::String const removed = name;
            paths.erase(at);
            // The path has left the list by now, so the callback gets its name; a station's
            // removal callback, by contrast, runs while the station is still on the map.
            OnPathStructureRemoved(removed);
            return;
        }
}

// ---- The player -----------------------------------------------------------------------------

void CampaignStructure::MovePlayerToNode(const Kiln::String& nodeName)
{
    // The name may be the left node's own, which may go with the move.
    Kiln::String const name = nodeName;
    Ptr<CampaignNodeStructure> const node = GetNode(name);
    // An unknown name leaves the player where he is, and no callback runs.
    if (!node)
        return;
    // A save replayed, or a saved mission replayed, puts the player back: no move to count.
    if (Game* game = GetZUDeze()) {
        GameSession const* session = GetZUDezeSession();
        if (!replaying && !(session && session->IsLoading()))
            game->GetAnalytics().CampMoveToNode(name);
    }
    // Taken before currNode changes, since the callback needs the place that was left. It is empty
    // when the player stood nowhere.
    Kiln::String const from = currNode ? currNode->name : Kiln::String();
    // The old station is left before the new one is entered. When both are the same station, the
    // other order would end with its flag off although the player is there.
    if (currNode)
        currNode->SetIsPlayerHere(false);
    currNode = node;
    node->SetIsPlayerHere(true);
    OnPlayerMoveToNode(from, name);
}

void CampaignStructure::SetCredits(int value)
{
    // A negative value becomes 0, so setting -5 reports 0. The callback runs even if the amount is
    // unchanged.
    credits = value < 0 ? 0 : value;
    OnCreditsChanged(credits);
}

// ---- Saves ----------------------------------------------------------------------------------

bool CampaignStructure::SaveExists(const Kiln::String& stem)
{
    return Kiln::File::fileExists((stem + Kiln::String(".ccamp")).c_str()) ||
           Kiln::File::fileExists((stem + Kiln::String(".campaign")).c_str());
}

namespace {

// The last line of a whole ".ccamp" of this build: a comment, which older readers pass over.
const char kEndMark[] = "# end of campaign save\n";

}  // namespace

bool CampaignStructure::SaveToFile(const Kiln::String& stem, int32_t generation, const CampaignSaveStamp* journal) const
{
    // An older ".campaign" of the same stem is left on disk, but LoadFromFile looks for ".ccamp"
    // first and so takes this file from now on.
    return SaveToConfig(stem + Kiln::String(".ccamp"), generation, journal);
}

CampaignSaveStamp CampaignStructure::ReadSaveStamp(const Kiln::String& fileName)
{
    CampaignSaveStamp stamp;
    if (!Kiln::File::fileExists(fileName.c_str()))
        return stamp;
    // Taken as damaged until a test below shows otherwise, so the early returns need not set it.
    stamp.state = CampaignSaveStamp::DAMAGED;
    std::string const text = Kiln::Utils::LoadStringFromFile(fileName, "rb");
    Ptr<Kiln::Config> const root =
        text.empty() ? Ptr<Kiln::Config>() : Kiln::Config::LoadFromYamlString(text.data(), int(text.size()));
    if (!root || !root->IsMap())
        return stamp;
    // Without the terminating zero that sizeof counts, the mark is 23 bytes long. The size test in
    // the next line keeps the subtraction from wrapping on a shorter file.
    size_t const markLength = sizeof(kEndMark) - 1;
    bool const marked = text.size() >= markLength && text.compare(text.size() - markLength, markLength, kEndMark) == 0;
    // SaveToConfig writes this key only for a generation above 0. A save made with 0 lacks it and
    // is judged by the "paths" test further down.
    if (root->HasKey("saveGeneration")) {
        // Written by this build: whole only with its end mark.
        if (marked) {
            stamp.state = CampaignSaveStamp::STAMPED;
            stamp.generation = root->GetValueAsInt("saveGeneration", 0);
            // The presence of the key decides, so a journal generation of 0 still counts as a
            // journal place.
            stamp.journalPlace = root->HasKey("journalGeneration");
            stamp.journalGeneration = root->GetValueAsInt("journalGeneration", 0);
            stamp.journalLength = root->GetValueAsInt("journalLength", 0);
        }
        return stamp;
    }
    // An older build wrote no mark; "paths" was always its last key, so a file cut at a line
    // end lacks it.
    if (root->HasKey("paths"))
        stamp.state = CampaignSaveStamp::OLDER;
    return stamp;
}

bool CampaignStructure::SaveToConfig(const Kiln::String& fileName, int32_t generation,
                                     const CampaignSaveStamp* journal) const
{
    Ptr<Kiln::ConfigMapping> root = new Kiln::ConfigMapping;
    Kiln::BaseGame const* game = Kiln::GetGame();
    root->Set("version", game ? game->GetConfigVersion() : 0);
    root->Set("credits", int(credits));
    root->Set("shuttlesAvailable", shuttlesAvailable);
    // Left out when the player stands nowhere, and the loader then places nobody.
    if (currNode)
        root->Set("currNode", currNode->name);
    Ptr<Kiln::ConfigSequence> plans = new Kiln::ConfigSequence;
    for (Kiln::String const& plan : shipPlans)
        plans->AddScalar(plan);
    root->Add("shipPlans", plans.Get());
    Ptr<Kiln::ConfigSequence> nodeList = new Kiln::ConfigSequence;
    for (auto const& [name, node] : nodes) {
        Ptr<Kiln::ConfigMapping> entry = new Kiln::ConfigMapping;
        entry->Set("name", name);
        entry->Set("isKnown", node->isKnown);
        entry->Set("visited", node->visited);
        entry->Set("firstTimeVisited", node->firstTimeVisited);
        // A station without buttons gets no key. The loader clears a station's buttons before it
        // looks for the list, so a missing list reads back as none.
        if (!node->buttons.empty()) {
            Ptr<Kiln::ConfigSequence> buttons = new Kiln::ConfigSequence;
            for (auto const& [id, button] : node->buttons) {
                Ptr<Kiln::ConfigMapping> b = new Kiln::ConfigMapping;
                // Only the id and the focus settings are saved. The caption and the script come
                // from the catalogue again on loading, so they follow the node file.
                b->Set("name", id);
                b->Set("focus", button.focus);
                b->Set("setFocusIfCredits", int(button.setFocusIfCredits));
                buttons->Add(b.Get());
            }
            entry->Add("buttons", buttons.Get());
        }
        nodeList->Add(entry.Get());
    }
    root->Add("nodes", nodeList.Get());
    Ptr<Kiln::ConfigSequence> pathList = new Kiln::ConfigSequence;
    // A path a script joined by its stations' names, with no entry of the missions file, is
    // listed by name like the others; its stations are kept beside it, since no file gives
    // them again.
    Ptr<Kiln::ConfigSequence> joined = new Kiln::ConfigSequence;
    for (Ptr<CampaignPathStructure> const& path : paths) {
        pathList->AddScalar(path->name);
        // Both stations are required because AddPath, which reads these ends back, makes no path
        // without them.
        if (path->source.isEmpty() && path->sourceNode && path->destinationNode) {
            Ptr<Kiln::ConfigMapping> ends = new Kiln::ConfigMapping;
            ends->Set("name", path->name);
            ends->Set("source", path->sourceNode->name);
            ends->Set("destination", path->destinationNode->name);
            joined->Add(ends.Get());
        }
    }
    root->Add("paths", pathList.Get());
    if (joined->GetSize() > 0)
        root->Add("pathEnds", joined.Get());
    if (generation > 0)
        root->Set("saveGeneration", int(generation));
    // Without a journal place both keys are missing, which ReadSaveStamp reports as journalPlace
    // false.
    if (journal && journal->journalPlace) {
        root->Set("journalGeneration", int(journal->journalGeneration));
        root->Set("journalLength", int(journal->journalLength));
    }
    // Written whole beside the save and then put in its place: a document the writer could
    // not finish is not written over the save. The end mark tells a whole file from one cut
    // at a line end.
    Kiln::String text;
    root->SaveAsYamlString(text);
    // A document the emitter gave up on partway must not get the mark.
    if (!text.isEmpty() && Kiln::Config::LoadFromYamlString(text)) {
        text.Append(kEndMark);
        if (Kiln::Config::WriteWholeFile(fileName.c_str(), text.c_str(), text.length()))
            return true;
    }
    S3E_TRACE("CAMPAIGN", "Campaign %s: could not be written", fileName.c_str());
    return false;
}

// True means that a save file was found, not that it was whole: an unreadable ".ccamp" leaves an
// empty map and still returns true. False means that neither form exists.
bool CampaignStructure::LoadFromFile(const Kiln::String& stem)
{
    Kiln::String const current = stem + Kiln::String(".ccamp");
    if (Kiln::File::fileExists(current.c_str())) {
        LoadFromConfig(current);
        return true;
    }
    Kiln::String const older = stem + Kiln::String(".campaign");
    if (!Kiln::File::fileExists(older.c_str()))
        return false;
    // Serialize ends by moving the player, which must not count as a move in play. The flag is
    // cleared on the line after the call, whatever the result.
    replaying = true;
    Kiln::SerializationResult const r = Kiln::SerializationHelper::LoadFromFile(this, older);
    replaying = false;
    if (r != Kiln::SERIALIZATION_OK)
        S3E_TRACE("CAMPAIGN", "Campaign %s: damaged; what was read before the damage is kept", older.c_str());
    return true;
}

void CampaignStructure::LoadFromConfig(const Kiln::String& fileName)
{
    Clear();
    Ptr<Kiln::Config> const root = Kiln::Config::LoadFromYaml(fileName.c_str());
    if (!root || !root->IsMap()) {
        S3E_TRACE("CAMPAIGN", "Campaign %s: not a readable campaign; the map starts empty", fileName.c_str());
        return;
    }
    // Set after the early return above, so the single reset at the end is enough.
    replaying = true;
    // Written to the field itself, so OnCreditsChanged does not run for a load.
    credits = root->GetValueAsInt("credits", 0);
    shuttlesAvailable = root->GetValueAsBool("shuttlesAvailable", false);
    if (root->HasSeq("shipPlans"))
        for (Ptr<Kiln::Config> const& plan : root->GetValueAsSeq("shipPlans"))
            if (plan && plan->IsScalar())
                shipPlans.push_back(plan->AsString());
    if (root->HasSeq("nodes"))
        for (Ptr<Kiln::Config> const& entry : root->GetValueAsSeq("nodes")) {
            if (!entry || !entry->IsMap() || !entry->HasScalar("name"))
                continue;
            Kiln::String const name = entry->GetValueAsString("name");
            AddNode(name);
            // A callback may have taken it off the map again.
            Ptr<CampaignNodeStructure> const node = GetNode(name);
            if (!node)
                continue;
            node->SetIsKnown(entry->GetValueAsBool("isKnown", false));
            // The saved buttons replace whatever the station has at this point.
            node->ClearButtons();
            // The two visit flags are touched only when the save has them; otherwise the station
            // keeps the values it has by now.
            if (entry->HasKey("visited"))
                node->visited = entry->GetValueAsBool("visited", false);
            if (entry->HasKey("firstTimeVisited"))
                node->firstTimeVisited = entry->GetValueAsBool("firstTimeVisited", false);
            if (entry->HasSeq("buttons"))
                for (Ptr<Kiln::Config> const& b : entry->GetValueAsSeq("buttons")) {
                    if (!b || !b->IsMap())
                        continue;
                    Kiln::String const id = b->GetValueAsString("name");
                    // The catalogue decides which station gets the button, not the entry it is
                    // listed under, and an id the node file no longer has is dropped. The same
                    // holds for the two focus calls.
                    AddNodeButton(id);
                    if (b->GetValueAsBool("focus", false))
                        SetNodeButtonFocus(id);
                    SetButtonFocusIfCredits(id, b->GetValueAsInt("setFocusIfCredits", 0));
                }
        }
    // Read before "paths", although it is written after it, because the loop over the names needs
    // the ends at hand. If a name occurs twice, the later entry counts.
    std::map<Kiln::String, std::pair<Kiln::String, Kiln::String>> joined;
    if (root->HasSeq("pathEnds"))
        for (Ptr<Kiln::Config> const& e : root->GetValueAsSeq("pathEnds"))
            if (e && e->IsMap() && e->HasScalar("name") && e->HasScalar("source") && e->HasScalar("destination"))
                joined[e->GetValueAsString("name")] = {e->GetValueAsString("source"),
                                                       e->GetValueAsString("destination")};
    // The stations come first because AddPath refuses a path whose ends are not on the map. A name
    // without saved ends is taken for a mission of the missions file.
    if (root->HasSeq("paths"))
        for (Ptr<Kiln::Config> const& p : root->GetValueAsSeq("paths")) {
            if (!p || !p->IsScalar())
                continue;
            auto const ends = joined.find(p->AsString());
            if (ends != joined.end())
                AddPath(ends->second.first, ends->second.second, ends->first);
            else
                AddMission(p->AsString());
        }
    // The node was visited, so standing on it again ends its first visit.
    if (root->HasScalar("currNode"))
        MovePlayerToNode(root->GetValueAsString("currNode"));
    replaying = false;
}

Kiln::SerializationResult CampaignStructure::Serialize(Kiln::Serializer& s)
{
    // One routine serves both directions, and the order of the transfers is the format: credits,
    // shuttles, plans, stations with their buttons, paths, the player's place. A field moved or
    // added on one side alone would make existing files unreadable.
    Kiln::SerializationResult r = s.Transfer(credits);
    if (r)
        return r;
    if ((r = s.Transfer(shuttlesAvailable)))
        return r;
    // The map is cleared after the first two transfers, so a file that fails before this point
    // leaves the old map standing.
    if (!s.writing)
        Clear();
    if ((r = transferStrings(shipPlans, s, [this](const Kiln::String& plan) { shipPlans.push_back(plan); })))
        return r;
    // As for the lists of strings, a damaged count of nodes or buttons ends with the file.
    int32_t count = int32_t(nodes.size());
    if ((r = s.Transfer(count)))
        return r;
    if (s.writing) {
        for (auto& [name, node] : nodes) {
            // Copied because a map's key is const and transferString takes a string it may change.
            Kiln::String key = name;
            // The visit flags have no place in this form; the YAML save is the one that carries
            // them.
            if ((r = transferString(key, s)) || (r = s.Transfer(node->isKnown)))
                return r;
            int32_t buttons = int32_t(node->buttons.size());
            if ((r = s.Transfer(buttons)))
                return r;
            for (auto& [id, b] : node->buttons) {
                Kiln::String button = id;
                if ((r = transferString(button, s)) || (r = s.Transfer(b.focus)) ||
                    (r = s.Transfer(b.setFocusIfCredits)))
                    return r;
            }
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            Kiln::String name;
            if ((r = transferString(name, s)))
                return r;
            AddNode(name);
            // The fields are read even if the station is not there, since skipping one would shift
            // every later read.
            bool known = false;
            if ((r = s.Transfer(known)))
                return r;
            Ptr<CampaignNodeStructure> const node = GetNode(name);
            if (node) {
                node->SetIsKnown(known);
                node->ClearButtons();
            }
            int32_t buttons = 0;
            if ((r = s.Transfer(buttons)))
                return r;
            for (int32_t k = 0; k < buttons; ++k) {
                Kiln::String id;
                if ((r = transferString(id, s)))
                    return r;
                AddNodeButton(id);
                bool focus = false;
                if ((r = s.Transfer(focus)))
                    return r;
                if (focus)
                    SetNodeButtonFocus(id);
                int32_t threshold = 0;
                if ((r = s.Transfer(threshold)))
                    return r;
                SetButtonFocusIfCredits(id, threshold);
            }
        }
    }
    // Only names are stored. When reading, AddMission gives each path its ends from the missions
    // file.
    std::vector<Kiln::String> pathNames;
    for (Ptr<CampaignPathStructure> const& path : paths)
        pathNames.push_back(path->name);
    if ((r = transferStrings(pathNames, s, [this](const Kiln::String& name) { AddMission(name); })))
        return r;
    // The word NULL stands for a player who is nowhere, because this form needs a string here in
    // either case.
    Kiln::String here = currNode ? currNode->name : Kiln::String("NULL");
    if ((r = transferString(here, s)))
        return r;
    // As in the YAML loader, the move waits until the stations are on the map.
    if (!s.writing && here != "NULL")
        MovePlayerToNode(here);
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
