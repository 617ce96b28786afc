// A bank of shared objects by key: an ordered map from key to an owning handle. The bank
// holds one reference to each object it files; dropping an entry or the bank releases it.
#ifndef KILN_REF_BANK_H
#define KILN_REF_BANK_H

#include "Kiln/KilnRefCount.h"

#include <map>

namespace Kiln {

template <class K, class V>
class RefBank {
public:
    using Entries = std::map<K, RefCountedPtr<V>>;

    RefBank() = default;
    RefBank(const RefBank&) = delete;
    RefBank& operator=(const RefBank&) = delete;
    virtual ~RefBank() { Clear(); }

    // Files the object under the key unless the key is taken (an existing entry is never
    // replaced) or the object is null; true when it was filed.
    bool Add(const K& key, const RefCountedPtr<V>& value)
    {
        if (!value)
            return false;
        return entries.emplace(key, value).second;
    }

    // The object filed under the key, or null.
    RefCountedPtr<V> Find(const K& key) const
    {
        auto const at = entries.find(key);
        return at == entries.end() ? RefCountedPtr<V>() : at->second;
    }
    bool Has(const K& key) const { return entries.count(key) != 0; }

    // True when an entry was dropped.
    bool Remove(const K& key) { return entries.erase(key) != 0; }
    void Clear() { entries.clear(); }

    int Count() const { return static_cast<int>(entries.size()); }
    bool IsEmpty() const { return entries.empty(); }
    const Entries& GetEntries() const { return entries; }

protected:
    Entries entries;
};

}  // namespace Kiln

#endif
