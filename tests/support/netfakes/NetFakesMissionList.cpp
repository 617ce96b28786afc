/*
 * Builds the replies to the two mission queries from what a test has put in beforehand, and logs
 * what was asked. List and AddFile fill the entries and the files, Respond picks the answer by the
 * query text, and the count methods read the log back. One mutex covers the whole state, so a test
 * can add missions or read the log while the server's thread is answering.
 */
#include "NetFakesMissionList.h"

namespace netfakes {

void MissionList::List(std::string const& name, Node fields)
{
    // The name comes first and the given fields follow in their order; a key that repeats is not
    // merged.
    Node entry = Node::Mapping({{"name", Node::Text(name)}});
    for (auto const& field : fields.entries)
        entry.entries.push_back(field);
    std::lock_guard<std::mutex> hold(lock);
    entries.push_back(entry);
}

void MissionList::AddFile(std::string const& path, std::string const& bytes)
{
    std::lock_guard<std::mutex> hold(lock);
    // A second call for the same path replaces the earlier bytes.
    files[path] = bytes;
}

Node MissionList::Answer(std::string const& query, Node data)
{
    // The client reads configuration answers by their query; the id names its message class.
    return Node::Mapping(
        {{"query", Node::Text(query)}, {"messageID", Node::Text("KILN_NetMessageConfig")}, {"data", std::move(data)}});
}

std::vector<Node> MissionList::Respond(Envelope const& envelope)
{
    // A body without a text query gets no answer and leaves no trace in the log.
    Node const* query = envelope.body.Find("query");
    if (!query || query->kind != Node::TEXT)
        return {};
    std::lock_guard<std::mutex> hold(lock);
    if (query->text == "ask_multiplayermissions_list") {
        queries.push_back(query->text);
        Node missions = Node::Sequence();
        missions.items = entries;
        return {Answer("multiplayermissions_lists", Node::Mapping({{"missions", missions}}))};
    }
    if (query->text != "ask_files")
        return {};
    queries.push_back(query->text);
    Node const* data = envelope.Data();
    Node const* names = data ? data->Find("fileNames") : nullptr;
    Node delivered = Node::Sequence();
    // A request without names is still answered, with an empty sequence. Names are logged whether
    // or not the file is there: asked for a and b while holding only a, this logs both and
    // delivers one.
    if (names)
        for (Node const& name : names->items) {
            asked.push_back(name.text);
            auto const file = files.find(name.text);
            if (file != files.end())
                delivered.items.push_back(
                    Node::Mapping({{"fileName", Node::Text(file->first)}, {"fileData", Node::Text(file->second)}}));
        }
    return {Answer("receive_files", delivered)};
}

size_t MissionList::ListCount() const
{
    std::lock_guard<std::mutex> hold(lock);
    size_t count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (std::string const& query : queries)
        count += query == "ask_multiplayermissions_list";
    return count;
}

size_t MissionList::AskFilesCount() const
{
    std::lock_guard<std::mutex> hold(lock);
    size_t count = 0;
    for (std::string const& query : queries)
        count += query == "ask_files";
    return count;
}

std::vector<std::string> MissionList::AskedFiles() const
{
    std::lock_guard<std::mutex> hold(lock);
    return asked;
}

}  // namespace netfakes
