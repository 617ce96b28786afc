#include "KQCampaignStructure.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

namespace KQ {

namespace {

// Names and plans are words of the data files: valid UTF-8 without control bytes. Bytes of a
// damaged file that are not such text would make the YAML form unwritable, so read they end
// the file.
bool isText(const Kiln::String& value)
{
    unsigned long const n = static_cast<unsigned long>(value.length());
    for (unsigned long pos = 0; pos < n;) {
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
    if (r || s.writing || isText(value))
        return r;
    value = Kiln::String();
    return Kiln::SERIALIZATION_OUT_OF_RANGE;
}

// A count, then the strings. Read, the count is not trusted: every string takes bytes, so a
// damaged count ends with the file.
Kiln::SerializationResult transferStrings(std::vector<Kiln::String>& list, Kiln::Serializer& s)
{
    int32_t count = int32_t(list.size());
    if (Kiln::SerializationResult r = s.formatter->Transfer(count, s.writing))
        return r;
    if (s.writing) {
        for (Kiln::String& text : list)
            if (Kiln::SerializationResult r = transferString(text, s))
                return r;
        return Kiln::SERIALIZATION_OK;
    }
    for (int32_t i = 0; i < count; ++i) {
        Kiln::String text;
        if (Kiln::SerializationResult r = transferString(text, s))
            return r;
        list.push_back(text);
    }
    return Kiln::SERIALIZATION_OK;
}

}  // namespace

void CampaignStructure::Clear()
{
    shipPlans.clear();
    nodes.clear();
    paths.clear();
    currNode = Kiln::String();
}

CampaignStructure::Node* CampaignStructure::GetNode(const Kiln::String& name)
{
    auto const found = nodes.find(name);
    return found == nodes.end() ? nullptr : &found->second;
}

CampaignStructure::Node& CampaignStructure::AddNode(const Kiln::String& name)
{
    Node& node = nodes[name];
    node.name = name;
    return node;
}

void CampaignStructure::MovePlayerToNode(const Kiln::String& name)
{
    Node* node = GetNode(name);
    if (!node)
        return;
    if (!node->visited)
        node->firstTimeVisited = true;
    else
        node->firstTimeVisited = false;
    node->visited = true;
    currNode = name;
}

bool CampaignStructure::SaveExists(const Kiln::String& stem)
{
    return Kiln::File::fileExists((stem + Kiln::String(".ccamp")).c_str()) ||
           Kiln::File::fileExists((stem + Kiln::String(".campaign")).c_str());
}

bool CampaignStructure::SaveToFile(const Kiln::String& stem) const
{
    Ptr<Kiln::ConfigMapping> root = new Kiln::ConfigMapping;
    Kiln::BaseGame const* game = Kiln::GetGame();
    root->Set("version", game ? game->GetConfigVersion() : 0);
    root->Set("credits", int(credits));
    root->Set("shuttlesAvailable", shuttlesAvailable);
    if (!currNode.isEmpty())
        root->Set("currNode", currNode);
    Ptr<Kiln::ConfigSequence> plans = new Kiln::ConfigSequence;
    for (Kiln::String const& plan : shipPlans)
        plans->AddScalar(plan);
    root->Add("shipPlans", plans.Get());
    Ptr<Kiln::ConfigSequence> nodeList = new Kiln::ConfigSequence;
    for (auto const& [name, node] : nodes) {
        Ptr<Kiln::ConfigMapping> entry = new Kiln::ConfigMapping;
        entry->Set("name", name);
        entry->Set("isKnown", node.isKnown);
        entry->Set("visited", node.visited);
        entry->Set("firstTimeVisited", node.firstTimeVisited);
        if (!node.buttons.empty()) {
            Ptr<Kiln::ConfigSequence> buttons = new Kiln::ConfigSequence;
            for (NodeButton const& button : node.buttons) {
                Ptr<Kiln::ConfigMapping> b = new Kiln::ConfigMapping;
                b->Set("name", button.name);
                b->Set("focus", button.focus);
                b->Set("setFocusIfCredits", button.setFocusIfCredits);
                buttons->Add(b.Get());
            }
            entry->Add("buttons", buttons.Get());
        }
        nodeList->Add(entry.Get());
    }
    root->Add("nodes", nodeList.Get());
    Ptr<Kiln::ConfigSequence> pathList = new Kiln::ConfigSequence;
    for (Kiln::String const& path : paths)
        pathList->AddScalar(path);
    root->Add("paths", pathList.Get());
    // A document the writer could not finish is not written over the save.
    Kiln::String const path = stem + Kiln::String(".ccamp");
    if (root->SaveAsYamlFile(path.c_str()))
        return true;
    S3E_TRACE("CAMPAIGN", "Campaign %s: could not be written", path.c_str());
    return false;
}

bool CampaignStructure::LoadFromFile(const Kiln::String& stem)
{
    Kiln::String const current = stem + Kiln::String(".ccamp");
    if (Kiln::File::fileExists(current.c_str())) {
        loadFromConfig(current.c_str());
        return true;
    }
    Kiln::String const older = stem + Kiln::String(".campaign");
    if (!Kiln::File::fileExists(older.c_str()))
        return false;
    if (Kiln::SerializationHelper::LoadFromFile(this, older) != Kiln::SERIALIZATION_OK)
        S3E_TRACE("CAMPAIGN", "Campaign %s: damaged; what was read before the damage is kept", older.c_str());
    return true;
}

void CampaignStructure::loadFromConfig(const char* path)
{
    Clear();
    Ptr<Kiln::Config> const root = Kiln::Config::LoadFromYaml(path);
    if (!root || !root->IsMap()) {
        S3E_TRACE("CAMPAIGN", "Campaign %s: not a readable campaign; the map starts empty", path);
        return;
    }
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
            Node& node = AddNode(entry->GetValueAsString("name"));
            node.isKnown = entry->GetValueAsBool("isKnown", false);
            node.buttons.clear();
            node.visited = entry->GetValueAsBool("visited", node.visited);
            node.firstTimeVisited = entry->GetValueAsBool("firstTimeVisited", node.firstTimeVisited);
            if (entry->HasSeq("buttons"))
                for (Ptr<Kiln::Config> const& b : entry->GetValueAsSeq("buttons")) {
                    if (!b || !b->IsMap())
                        continue;
                    NodeButton button;
                    button.name = b->GetValueAsString("name");
                    button.focus = b->GetValueAsBool("focus", false);
                    button.setFocusIfCredits = b->GetValueAsInt("setFocusIfCredits", -1);
                    node.buttons.push_back(button);
                }
        }
    if (root->HasSeq("paths"))
        for (Ptr<Kiln::Config> const& p : root->GetValueAsSeq("paths"))
            if (p && p->IsScalar())
                paths.push_back(p->AsString());
    // The player stands where the file says, its flags as read: moving the player there
    // would clear the first-visit flag of the node the file was saved at.
    if (root->HasScalar("currNode")) {
        Kiln::String const here = root->GetValueAsString("currNode");
        Node const* node = GetNode(here);
        if (node && node->visited)
            currNode = here;
        else
            MovePlayerToNode(here);
    }
}

Kiln::SerializationResult CampaignStructure::Serialize(Kiln::Serializer& s)
{
    Kiln::SerializationResult r = s.formatter->Transfer(credits, s.writing);
    if (r)
        return r;
    if ((r = s.formatter->Transfer(shuttlesAvailable, s.writing)))
        return r;
    if (!s.writing)
        Clear();
    if ((r = transferStrings(shipPlans, s)))
        return r;
    // As for the lists of strings, a damaged count of nodes or buttons ends with the file.
    int32_t count = int32_t(nodes.size());
    if ((r = s.formatter->Transfer(count, s.writing)))
        return r;
    if (s.writing) {
        for (auto& [name, node] : nodes) {
            Kiln::String key = name;
            if ((r = transferString(key, s)) || (r = s.formatter->Transfer(node.isKnown, s.writing)))
                return r;
            int32_t buttons = int32_t(node.buttons.size());
            if ((r = s.formatter->Transfer(buttons, s.writing)))
                return r;
            for (NodeButton& b : node.buttons)
                if ((r = transferString(b.name, s)) || (r = s.formatter->Transfer(b.focus, s.writing)) ||
                    (r = s.formatter->Transfer(b.setFocusIfCredits, s.writing)))
                    return r;
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            Kiln::String name;
            bool known = false;
            if ((r = transferString(name, s)) || (r = s.formatter->Transfer(known, s.writing)))
                return r;
            Node& node = AddNode(name);
            node.isKnown = known;
            node.buttons.clear();
            int32_t buttons = 0;
            if ((r = s.formatter->Transfer(buttons, s.writing)))
                return r;
            for (int32_t k = 0; k < buttons; ++k) {
                NodeButton b;
                if ((r = transferString(b.name, s)) || (r = s.formatter->Transfer(b.focus, s.writing)) ||
                    (r = s.formatter->Transfer(b.setFocusIfCredits, s.writing)))
                    return r;
                node.buttons.push_back(b);
            }
        }
    }
    if ((r = transferStrings(paths, s)))
        return r;
    Kiln::String here = currNode.isEmpty() ? Kiln::String("NULL") : currNode;
    if ((r = transferString(here, s)))
        return r;
    if (!s.writing && here != "NULL")
        MovePlayerToNode(here);
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
