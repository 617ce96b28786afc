// The server's relations table ("TEV_RelationsListMsg") as a JSON "data" mapping: type, then
// user id, then a relation record. Whatever the tree, Init must take it without harm, keep
// only numeric keys, and what it then writes must read back into the same table.
#include "FuzzTarget.h"

#include "TEV/TEVRelationMessages.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

namespace {

// The table's shape: types, users and each record's own id and type.
bool sameShape(const TEV::RelationsTable& a, const TEV::RelationsTable& b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.size() != j->second.size())
            return false;
        for (auto k = i->second.begin(), l = j->second.begin(); k != i->second.end(); ++k, ++l)
            if (k->first != l->first || k->second->targetId != l->second->targetId ||
                k->second->type != l->second->type || k->second->seen != l->second->seen ||
                k->second->lastUpdate != l->second->lastUpdate)
                return false;
    }
    return true;
}

}  // namespace

SKELDON_FUZZ_TARGET(relations_list)
{
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    TEV::RelationsListMsg message;
    message.Init(tree.Get());
    for (const auto& [type, users] : message.relations)
        for (const auto& [userId, relation] : users)
            if (!relation)
                std::abort();
    const Ptr<Kiln::ConfigMapping> written = message.CreateDataConfig(0);
    if (!written)
        std::abort();
    TEV::RelationsListMsg copy;
    copy.Init(written.Get());
    if (!sameShape(message.relations, copy.relations))
        std::abort();
    return 0;
}
