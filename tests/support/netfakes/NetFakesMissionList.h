// The game server's online missions as a test scripts them: the list it answers
// "ask_multiplayermissions_list" with (each entry its name and the fields the test gives:
// seconds or dates), and the files it delivers for "ask_files" (those it was asked for and
// has, never others). Every query it saw is kept. Safe to answer from the server's thread.
#ifndef NETFAKES_MISSION_LIST_H
#define NETFAKES_MISSION_LIST_H

#include "NetFakesGameServer.h"
#include "NetFakesTree.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace netfakes {

class MissionList {
public:
    // Listed in the order added; fields are the entry's other keys.
    void List(std::string const& name, Node fields = Node::Mapping());
    void AddFile(std::string const& path, std::string const& bytes);
    // The answer to the list or files query; none for any other envelope.
    std::vector<Node> Respond(Envelope const& envelope);
    // A configuration answer as the server sends it.
    static Node Answer(std::string const& query, Node data);

    size_t ListCount() const;
    size_t AskFilesCount() const;
    std::vector<std::string> AskedFiles() const;

private:
    mutable std::mutex lock;
    std::vector<Node> entries;
    std::map<std::string, std::string> files;
    std::vector<std::string> queries;
    std::vector<std::string> asked;
};

}  // namespace netfakes

#endif
