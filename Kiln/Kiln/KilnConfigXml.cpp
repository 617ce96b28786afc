// The XML form of the configuration tree, read only: elements become mappings of their
// attributes and child elements; repeated child names become sequences; text is dropped.
//
// A file is read straight into the tree when it keeps to plain markup (elements, attributes
// without references or white space other than blanks, comments, a leading declaration),
// which every file the game ships does; anything else, and every error, goes through the
// XML library, whose document gives the same tree.
#include "Kiln/KilnConfig.h"

#include "Kiln/KilnConfigPool.h"
#include "Kiln/KilnFile.h"

#include <pugixml.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace Kiln {

namespace {

// Names are short: a loop beats a call.
bool sameBytes(char const* a, char const* b, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Whether the n bytes at p, of which sixteen may be read, are those given as their first
// and last eight, low byte first (1 <= n <= 16).
bool startsWith(std::uint64_t const* words, char const* p, std::size_t n)
{
    std::uint64_t first;
    std::memcpy(&first, p, 8);
    if (n <= 8)
        return ((first ^ words[0]) << (64 - 8 * n)) == 0;
    std::uint64_t last;
    std::memcpy(&last, p + n - 8, 8);
    return first == words[0] && last == words[1];
}

// The entries of the elements being built, gathered on a stack shared by the whole walk;
// an element's mapping is made once, from entries already in key order. Nodes come from
// one pool, and so do the mappings' entry lists.
class XmlEntries {
public:
    // The name stays in the document until the mapping is made; it is copied only then. The
    // node is fresh, owned by nobody yet (it is adopted by the container it goes into), so
    // that the stack moves plain words.
    struct Entry {
        char const* name;
        std::uint32_t length;
        bool attribute;
        // The entry's place in its element, while its shape is learnt.
        std::uint8_t index;
        Config* node;
        // The name's place in String order, as far as its length and first bytes decide it.
        std::uint64_t key;
    };

    // Up to 255 less the length (longer names first), then the first seven bytes big-endian:
    // keys that differ order their names, equal ones leave the rest of the bytes to compare.
    // Eight bytes are read from the name when wide says they may be.
    static std::uint64_t keyOf(char const* name, std::size_t length, bool wide)
    {
        // The name's first bytes, as many as it has up to seven, low byte first.
        static constexpr std::uint64_t kFirst[8] = {
            0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff,
        };
        // Names of 255 bytes and more all get 0, ahead of the others, and compare in full.
        if (length >= 255)
            return 0;
        std::size_t const n = length < 7 ? length : 7;
        std::uint64_t word = 0;
        if (wide) {
            std::memcpy(&word, name, 8);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                word |= std::uint64_t(static_cast<unsigned char>(name[i])) << (8 * i);
        }
        return (std::uint64_t(255 - length) << 56) | (__builtin_bswap64(word & kFirst[n]) >> 8);
    }

    XmlEntries() = default;
    XmlEntries(XmlEntries const&) = delete;
    XmlEntries& operator=(XmlEntries const&) = delete;
    ~XmlEntries() { drop(0); }

    std::size_t mark() const { return stack.size(); }
    [[gnu::flatten]] void attribute(char const* name, std::size_t length, std::uint64_t key, char const* value,
                                    std::size_t valueLength)
    {
        push({name, static_cast<std::uint32_t>(length), true, 0, pool.makeText(value, valueLength), key});
    }
    // Takes over a fresh node from mappingFrom.
    [[gnu::flatten]] void child(char const* name, std::size_t length, std::uint64_t key, Config* node)
    {
        push({name, static_cast<std::uint32_t>(length), false, 0, node, key});
    }
    // Drops the entries above the mark, as an element given up does.
    void drop(std::size_t base)
    {
        for (std::size_t i = base; i < stack.size(); ++i)
            Ptr<Config> const gone = Ptr<Config>::AdoptNew(stack[i].node);
        stack.resize(base);
    }
    // The mapping of the entries above the mark, which leave the stack: a fresh node, for
    // child or for adoption. Like element, on a cache line of its own: where the linker put
    // them otherwise moved the load's time by 6% with changes to unrelated code.
    [[gnu::aligned(64)]] Config* mappingFrom(std::size_t base)
    {
        ConfigMapping* const mapping = emptyMapping();
        if (stack.size() > base)
            entriesFrom(base, mapping->GetNodes());
        stack.resize(base);
        return mapping;
    }
    // Straight from the pool's inline path, as its scalars are: the class's operator new is a
    // call. A plain delete releases them either way.
    ConfigMapping* emptyMapping() { return pool.place<ConfigMapping>(); }
    ConfigSequence* emptySequence() { return pool.place<ConfigSequence>(); }
    // A string scalar of bytes in the document, which ends at end.
    [[gnu::always_inline]] ConfigScalar* text(char const* bytes, std::size_t length, char const* end)
    {
        return pool.makeText(bytes, length, static_cast<std::size_t>(end - bytes));
    }

    // What the last element of a name held, learnt from its entries: its names in document
    // order, and each one's place among the mapping's nodes (in String order of the names,
    // a name's nodes in document order). Elements of a name mostly repeat one shape; one
    // that does is read straight into those places: no entry on the stack, no sort. The
    // names stay in the document, which outlives the read.
    struct Plan {
        static constexpr std::size_t kMax = 16;
        char const* element = nullptr;  // null: none learnt
        std::uint32_t elementLength = 0;
        std::uint64_t elementWords[2];
        std::uint32_t count = 0;
        std::uint32_t names = 0;
        // Elements being read by it: it is not learnt anew under them.
        std::uint32_t users = 0;
        // Whether its names are all attributes: such an element, mostly closed at once, is read
        // in place by its parent (see leaf).
        bool attributesOnly = false;
        char const* name[kMax];
        std::uint32_t length[kMax];
        bool attribute[kMax];
        std::uint8_t place[kMax];
        // How the markup tells each name (see expects): the bytes as patternOf gives them, how
        // many, and as what (kChild, kAttribute, or kNever for more than sixteen bytes).
        struct Told {
            std::uint64_t words[2];
            std::uint8_t size;
            std::uint8_t as;
        };
        static constexpr std::uint8_t kChild = 0;
        static constexpr std::uint8_t kAttribute = 1;
        static constexpr std::uint8_t kNever = 2;
        Told told[kMax];
        // Per name of the mapping, in its order: the key made once, copied into each mapping,
        // and the places of its nodes.
        struct Key {
            String name;
            std::uint8_t from;
            std::uint8_t to;
        };
        Key keys[kMax];
        // Per child, in document order: the plan its element had after it was read, while
        // that plan is still the one learnt then (from the same element), so that the next
        // such child need not look it up.
        Plan* childPlan[kMax];
        char const* childElement[kMax];
    };
    // An element's entries while it is read: in the places of its plan while its names follow
    // it, on the stack from the first that does not (from the mark on). Children of one name
    // that are all an element has so far (a list) are kept apart, as a run, without a plan.
    class Gathering {
    public:
        Gathering(Plan* plan, std::size_t base) : plan(plan), base(base)
        {
            if (plan != nullptr)
                ++plan->users;
        }
        Gathering(Gathering const&) = delete;
        Gathering& operator=(Gathering const&) = delete;
        // Whether every name of the plan has its node in its place.
        bool placedAll() const { return plan != nullptr && got == plan->count; }
        // Nodes still in their places or in the run are given up with the element. One read to
        // its end has none left: only one given up goes the long way.
        ~Gathering()
        {
            if (run != nullptr || plan != nullptr)
                giveUp();
        }

    private:
        friend class XmlEntries;
        [[gnu::noinline]] void giveUp() noexcept
        {
            if (run != nullptr) {
                for (std::size_t i = runBase; i < run->size(); ++i)
                    if (Config* const node = (*run)[i])
                        Ptr<Config> const gone = Ptr<Config>::AdoptNew(node);
                run->resize(runBase);
            }
            if (plan == nullptr)
                return;
            for (std::size_t k = 0; k < got; ++k)
                if (Config* const node = placed[plan->place[k]])
                    Ptr<Config> const gone = Ptr<Config>::AdoptNew(node);
            --plan->users;
        }
        void leave()
        {
            --plan->users;
            plan = nullptr;
            got = 0;
        }

        Plan* plan;
        std::size_t const base;
        std::size_t got = 0;
        Config* placed[Plan::kMax];
        // The run, from runBase on, and its name; null when there is none.
        std::vector<Config*>* run = nullptr;
        std::size_t runBase = 0;
        char const* runName = nullptr;
        std::size_t runLength = 0;
    };

    // The plan learnt for elements of the name, or null.
    Plan* planFor(char const* name, std::size_t length, char const* end)
    {
        Plan& plan = plans[planIndex(name, length)];
        if (plan.element == nullptr || plan.elementLength != length ||
            !sameName(plan.elementWords, plan.element, name, length, end))
            return nullptr;
        return &plan;
    }
    // Takes over a fresh node, at its place when the name is the one the plan expects next;
    // the name is in the document, which ends at end.
    [[gnu::always_inline]] void add(Gathering& gathering, char const* name, std::size_t length, bool attribute,
                                    Config* node, char const* end)
    {
        if (Plan const* const plan = gathering.plan) {
            std::size_t const k = gathering.got;
            if (k < plan->count && plan->length[k] == length && plan->attribute[k] == attribute &&
                sameBytes(plan->name[k], name, length)) {
                gathering.placed[plan->place[k]] = node;
                gathering.got = k + 1;
                return;
            }
        }
        addOffPlan(gathering, name, length, attribute, node, end);
    }
    // How many bytes at p (in a document that ends at end) tell the name the plan expects next,
    // as an attribute or not, when they are there; 0 otherwise. An attribute is told by a
    // space, its name and its '=', as attributes are mostly written (others take the general
    // path); a child by its name, up to the byte after, which the caller checks is none a name
    // may hold.
    std::size_t expects(Gathering const& gathering, bool attribute, char const* p, char const* end) const
    {
        Plan const* const plan = gathering.plan;
        if (plan == nullptr)
            return 0;
        std::size_t const k = gathering.got;
        if (k >= plan->count)
            return 0;
        Plan::Told const& told = plan->told[k];
        if (told.as != (attribute ? Plan::kAttribute : Plan::kChild) || end - p <= 16 ||
            !startsWith(told.words, p, told.size))
            return 0;
        return told.size;
    }
    // The plan of the child expects found, as the child there had it last time, or null.
    static Plan* childHint(Gathering const& gathering)
    {
        Plan const& plan = *gathering.plan;
        Plan* const hint = plan.childPlan[gathering.got];
        return hint != nullptr && hint->element == plan.childElement[gathering.got] ? hint : nullptr;
    }
    // Keeps the plan of the child expects found, which has just been read, for the next one.
    void noteChild(Gathering& gathering) const
    {
        gathering.plan->childPlan[gathering.got] = finished;
        gathering.plan->childElement[gathering.got] = finished != nullptr ? finished->element : nullptr;
    }
    // Takes over a fresh node with the name expects found.
    static void place(Gathering& gathering, Config* node)
    {
        gathering.placed[gathering.plan->place[gathering.got]] = node;
        ++gathering.got;
    }
    // The element's mapping, a fresh node; a shape read off the stack is learnt for the next
    // element of its name.
    Config* finish(Gathering& gathering, char const* element, std::size_t elementLength, char const* end)
    {
        if (Plan* const plan = gathering.plan) {
            if (gathering.got == plan->count) {
                Config* const mapping = mappingFromPlan(gathering);
                finished = plan;
                return mapping;
            }
            spill(gathering, end);
        }
        finished = nullptr;
        if (gathering.run != nullptr)
            return mappingFromRun(gathering);
        Plan& plan = plans[planIndex(element, elementLength)];
        if (plan.users == 0) {
            learn(plan, element, elementLength, gathering.base);
            if (plan.element != nullptr)
                finished = &plan;
        }
        return mappingFrom(gathering.base);
    }

private:
    // The bytes a name is told by in the markup (see expects), up to sixteen of them, as their
    // first and last eight, low byte first; how many, 0 when there are more.
    static std::size_t patternOf(char const* name, std::size_t length, bool attribute, std::uint64_t* words)
    {
        char bytes[16] = {};
        std::size_t const n = length + (attribute ? 2 : 0);
        words[0] = 0;
        words[1] = 0;
        if (n > 16)
            return 0;
        if (attribute) {
            bytes[0] = ' ';
            std::memcpy(bytes + 1, name, length);
            bytes[length + 1] = '=';
        } else {
            std::memcpy(bytes, name, length);
        }
        std::memcpy(&words[0], bytes, 8);
        if (n >= 8)
            std::memcpy(&words[1], bytes + n - 8, 8);
        return n;
    }
    // Whether the name of an element in the document (which ends at end) is the one learnt,
    // whose pattern is given.
    static bool sameName(std::uint64_t const* words, char const* learnt, char const* name, std::size_t length,
                         char const* end)
    {
        if (length <= 16 && end - name >= 16)
            return startsWith(words, name, length);
        return sameBytes(learnt, name, length);
    }
    [[gnu::noinline]] void addOffPlan(Gathering& gathering, char const* name, std::size_t length, bool attribute,
                                      Config* node, char const* end)
    {
        if (gathering.plan != nullptr)
            spill(gathering, end);
        if (gathering.run != nullptr) {
            if (!attribute && length == gathering.runLength && sameBytes(gathering.runName, name, length)) {
                toRun(gathering, node);
                return;
            }
            spillRun(gathering, end);
        } else if (!attribute && stack.size() == gathering.base) {
            gathering.run = &runs;
            gathering.runBase = runs.size();
            gathering.runName = name;
            gathering.runLength = length;
            toRun(gathering, node);
            return;
        }
        push({name, static_cast<std::uint32_t>(length), attribute, 0, node, keyOf(name, length, end - name >= 8)});
    }
    // Takes over a fresh node into the run.
    static void toRun(Gathering& gathering, Config* node)
    {
        try {
            gathering.run->push_back(node);
        } catch (...) {
            Ptr<Config> const gone = Ptr<Config>::AdoptNew(node);
            throw;
        }
    }
    // The run onto the stack, in document order; the element goes on there.
    void spillRun(Gathering& gathering, char const* end)
    {
        char const* const name = gathering.runName;
        std::uint32_t const length = static_cast<std::uint32_t>(gathering.runLength);
        std::uint64_t const key = keyOf(name, length, end - name >= 8);
        for (std::size_t i = gathering.runBase; i < runs.size(); ++i) {
            Config* const node = runs[i];
            runs[i] = nullptr;
            push({name, length, false, 0, node, key});
        }
        runs.resize(gathering.runBase);
        gathering.run = nullptr;
    }
    // The fresh nodes in the slots, which leave them: the one node, or a sequence of them.
    Ptr<Config> nodesOf(Config** slots, std::size_t count)
    {
        if (count == 1) {
            Config* const node = slots[0];
            slots[0] = nullptr;
            return Ptr<Config>::AdoptNew(node);
        }
        Ptr<Config> all = Ptr<Config>::AdoptNew(emptySequence());
        Config::Seq& nodes = static_cast<ConfigSequence&>(*all).GetNodes();
        nodes.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            Config* const node = slots[i];
            slots[i] = nullptr;
            nodes.push_back(Ptr<Config>::AdoptNew(node));
        }
        return all;
    }
    // The mapping of an element that has only its run: the one node, or a sequence of them.
    Config* mappingFromRun(Gathering& gathering)
    {
        ConfigMapping* const mapping = emptyMapping();
        try {
            Config::Map& out = mapping->GetNodes();
            out.reserve(1);
            std::size_t const first = gathering.runBase;
            std::size_t const count = runs.size() - first;
            out.appendSorted(gathering.runName, int(gathering.runLength), nodesOf(runs.data() + first, count));
        } catch (...) {
            Ptr<Config> const gone = Ptr<Config>::AdoptNew(mapping);
            throw;
        }
        runs.resize(gathering.runBase);
        gathering.run = nullptr;
        return mapping;
    }
    static std::size_t planIndex(char const* name, std::size_t length)
    {
        return (length * 5 + static_cast<unsigned char>(name[0]) * 3 + static_cast<unsigned char>(name[length - 1])) %
               kPlans;
    }
    // The nodes in places so far onto the stack, in document order; the element goes on there.
    void spill(Gathering& gathering, char const* end)
    {
        Plan const& plan = *gathering.plan;
        for (std::size_t k = 0; k < gathering.got; ++k) {
            Config*& slot = gathering.placed[plan.place[k]];
            Config* const node = slot;
            slot = nullptr;
            char const* const name = plan.name[k];
            push({name, plan.length[k], plan.attribute[k], 0, node, keyOf(name, plan.length[k], end - name >= 8)});
        }
        gathering.leave();
    }
    // The plan of the entries above the mark, in document order, if they have one: an
    // attribute given twice, or more names than a plan holds, leave the element without.
    void learn(Plan& plan, char const* element, std::size_t elementLength, std::size_t base)
    {
        plan.element = nullptr;
        Entry const* const first = stack.data() + base;
        std::size_t const count = stack.size() - base;
        if (count > Plan::kMax)
            return;
        std::uint8_t order[Plan::kMax];
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = i;
            for (; at > 0 && before(first[i], first[order[at - 1]]); --at)
                order[at] = order[at - 1];
            order[at] = static_cast<std::uint8_t>(i);
        }
        std::size_t names = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Entry const& entry = first[order[i]];
            if (i > 0 && sameName(first[order[i - 1]], entry)) {
                if (entry.attribute && first[order[i - 1]].attribute)
                    return;
            } else {
                Plan::Key& key = plan.keys[names];
                key.name = String(entry.name, static_cast<int>(entry.length));
                key.from = static_cast<std::uint8_t>(i);
                key.to = 0;
                if (names > 0)
                    plan.keys[names - 1].to = static_cast<std::uint8_t>(i);
                ++names;
            }
            plan.place[order[i]] = static_cast<std::uint8_t>(i);
        }
        if (names > 0)
            plan.keys[names - 1].to = static_cast<std::uint8_t>(count);
        std::fill(plan.childPlan, plan.childPlan + count, nullptr);
        for (std::size_t i = 0; i < count; ++i) {
            plan.name[i] = first[i].name;
            plan.length[i] = first[i].length;
            plan.attribute[i] = first[i].attribute;
            Plan::Told& told = plan.told[i];
            std::size_t const size = patternOf(first[i].name, first[i].length, first[i].attribute, told.words);
            told.size = static_cast<std::uint8_t>(size);
            told.as = size == 0 ? Plan::kNever : first[i].attribute ? Plan::kAttribute : Plan::kChild;
        }
        plan.count = static_cast<std::uint32_t>(count);
        plan.names = static_cast<std::uint32_t>(names);
        plan.attributesOnly =
            count > 0 && std::all_of(first, first + count, [](Entry const& e) { return e.attribute; });
        plan.element = element;
        plan.elementLength = static_cast<std::uint32_t>(elementLength);
        patternOf(element, elementLength, false, plan.elementWords);
    }
    // The mapping of an element read by its plan, to the end: one entry per name, a sequence
    // where a name has several nodes.
    [[gnu::flatten]] Config* mappingFromPlan(Gathering& gathering)
    {
        Plan const& plan = *gathering.plan;
        ConfigMapping* const mapping = emptyMapping();
        try {
            // Filled apart and handed over whole: in the node, the list's end would be stored
            // and read back from memory at every entry.
            Config::Map out;
            if (plan.names > 0)
                out.reserve(plan.names);
            for (std::size_t j = 0; j < plan.names; ++j) {
                Plan::Key const& key = plan.keys[j];
                std::size_t const at = key.from;
                std::size_t const next = key.to;
                out.appendSorted(key.name, nodesOf(gathering.placed + at, next - at));
            }
            mapping->GetNodes().swap(out);
        } catch (...) {
            Ptr<Config> const gone = Ptr<Config>::AdoptNew(mapping);
            throw;
        }
        gathering.leave();
        return mapping;
    }

    void push(Entry const& entry)
    {
        try {
            stack.push_back(entry);
        } catch (...) {
            Ptr<Config> const gone = Ptr<Config>::AdoptNew(entry.node);
            throw;
        }
    }
    // The entry's node, for its container; the entry no longer holds it, should the load stop
    // half way.
    static Ptr<Config> take(Entry& entry)
    {
        Config* const node = entry.node;
        entry.node = nullptr;
        return Ptr<Config>::AdoptNew(node);
    }

    // String order: longer names first, then the bytes. Keys that differ decide.
    static bool before(Entry const& a, Entry const& b)
    {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.length != b.length)
            return a.length > b.length;
        // Names are short, and mostly differ early: a loop beats a call.
        for (std::size_t i = known(a); i < a.length; ++i)
            if (a.name[i] != b.name[i])
                return static_cast<unsigned char>(a.name[i]) < static_cast<unsigned char>(b.name[i]);
        return false;
    }
    static bool sameName(Entry const& a, Entry const& b)
    {
        if (a.key != b.key || a.length != b.length)
            return false;
        std::size_t const from = known(a);
        return sameBytes(a.name + from, b.name + from, a.length - from);
    }
    // The leading bytes of the name that its key holds.
    static std::size_t known(Entry const& a) { return a.length < 255 ? (a.length < 7 ? a.length : 7) : 0; }

    // The names of an element in document order, and the order String order puts them in:
    // elements of a document mostly repeat a few shapes, which are then sorted once.
    struct Shape {
        static constexpr std::size_t kMax = 16;
        std::size_t count = 0;  // 0: none learnt
        std::size_t names = 0;
        char const* name[kMax];
        std::uint32_t length[kMax];
        std::uint64_t key[kMax];
        std::uint8_t order[kMax];
        // Whether the name at that place in String order is the one before it again.
        std::uint8_t repeats[kMax];
    };
    static constexpr std::size_t kShapes = 16;
    static constexpr std::size_t kPlans = 32;

    // Whether the entries have the names of the shape, in its order.
    static bool fits(Shape const& shape, Entry const* first, std::size_t count)
    {
        if (shape.count != count)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            Entry const& entry = first[i];
            if (entry.key != shape.key[i] || entry.length != shape.length[i])
                return false;
            // The key holds the first seven bytes of a shorter name, none of a longer one.
            if (entry.length > 7) {
                std::size_t const from = entry.length < 255 ? 7 : 0;
                if (!sameBytes(entry.name + from, shape.name[i] + from, entry.length - from))
                    return false;
            }
        }
        return true;
    }

    // The entries in String order of their names, stably, so that a name's entries stay in
    // document order, into sorted, with whether each has the name of the one before in
    // repeats; the number of names. The entries may move.
    std::size_t sortEntries(Entry* first, std::size_t count, Entry** sorted, std::uint8_t* repeats)
    {
        Entry* const last = first + count;
        if (count > Shape::kMax) {
            // Long lists are mostly of one name, already in order.
            if (!std::is_sorted(first, last, before))
                std::stable_sort(first, last, before);
            for (std::size_t i = 0; i < count; ++i)
                sorted[i] = first + i;
            return findRepeats(first, count, repeats);
        }
        Shape& shape = shapes[(count * 7 + (first->key >> 48) + (last[-1].key >> 40)) % kShapes];
        if (fits(shape, first, count)) {
            for (std::size_t i = 0; i < count; ++i) {
                sorted[i] = first + shape.order[i];
                repeats[i] = shape.repeats[i];
            }
            return shape.names;
        }
        shape.count = 0;
        for (std::size_t i = 0; i < count; ++i) {
            first[i].index = static_cast<std::uint8_t>(i);
            shape.name[i] = first[i].name;
            shape.length[i] = first[i].length;
            shape.key[i] = first[i].key;
        }
        // By insertion, as elements have few.
        for (Entry* it = first + 1; it < last; ++it) {
            Entry const moving = *it;
            Entry* at = it;
            for (; at > first && before(moving, at[-1]); --at)
                at[0] = at[-1];
            *at = moving;
        }
        for (std::size_t i = 0; i < count; ++i) {
            shape.order[i] = first[i].index;
            sorted[i] = first + i;
        }
        shape.names = findRepeats(first, count, shape.repeats);
        std::copy(shape.repeats, shape.repeats + count, repeats);
        shape.count = count;
        return shape.names;
    }
    // Of entries in String order: whether each has the name of the one before; the number of
    // names.
    static std::size_t findRepeats(Entry const* first, std::size_t count, std::uint8_t* repeats)
    {
        std::size_t names = 1;
        repeats[0] = 0;
        for (std::size_t i = 1; i < count; ++i) {
            bool const same = sameName(first[i - 1], first[i]);
            repeats[i] = same ? 1 : 0;
            names += same ? 0 : 1;
        }
        return names;
    }

    // The entries above base into the mapping's empty list, one per name, in key order: an
    // attribute repeated keeps its last value; a name given more than once (an attribute and
    // child elements, or several children) becomes a sequence in document order, attribute
    // first. The entries themselves leave the stack to the caller.
    [[gnu::flatten]] void entriesFrom(std::size_t base, Config::Map& out)
    {
        Entry* const first = stack.data() + base;
        std::size_t const count = stack.size() - base;
        if (count == 1) {
            out.reserve(1);
            out.appendSorted(first->name, int(first->length), take(*first));
            return;
        }
        if (ordered.size() < count) {
            ordered.resize(count);
            repeated.resize(count);
        }
        Entry** const sorted = ordered.data();
        std::uint8_t* const repeats = repeated.data();
        std::size_t const names = sortEntries(first, count, sorted, repeats);
        out.reserve(names);
        for (std::size_t at = 0; at < count;) {
            Entry* const head = sorted[at];
            std::size_t end = at + 1;
            while (end < count && repeats[end])
                ++end;
            if (end == at + 1) {
                out.appendSorted(head->name, int(head->length), take(*head));
                at = end;
                continue;
            }
            Entry* lastAttribute = nullptr;
            std::size_t children = 0;
            for (std::size_t i = at; i < end; ++i) {
                if (sorted[i]->attribute) {
                    // An attribute given again replaces the one before.
                    if (lastAttribute != nullptr)
                        Ptr<Config> const replaced = take(*lastAttribute);
                    lastAttribute = sorted[i];
                } else {
                    ++children;
                }
            }
            std::size_t const items = children + (lastAttribute != nullptr ? 1 : 0);
            if (items == 1) {
                Entry* const only = lastAttribute != nullptr ? lastAttribute : head;
                out.appendSorted(head->name, int(head->length), take(*only));
            } else {
                ConfigSequence* const all = emptySequence();
                Config::Seq& nodes = all->GetNodes();
                nodes.reserve(items);
                if (lastAttribute != nullptr)
                    nodes.push_back(take(*lastAttribute));
                for (std::size_t i = at; i < end; ++i)
                    if (!sorted[i]->attribute)
                        nodes.push_back(take(*sorted[i]));
                out.appendSorted(head->name, int(head->length), Ptr<Config>::AdoptNew(all));
            }
            at = end;
        }
    }

    ConfigNodePool pool;
    detail::ConfigEntryPoolScope lists{pool};
    std::vector<Entry> stack;
    std::vector<Entry*> ordered;
    std::vector<std::uint8_t> repeated;
    Shape shapes[kShapes];
    Plan plans[kPlans];
    // The runs of the elements being read, one above the other.
    std::vector<Config*> runs;
    // The plan that the element finished last has for its name now, if any.
    Plan* finished = nullptr;
};

// Builds trees of the XML library's nodes.
class XmlTreeBuilder {
public:
    // The tree of a node at the given depth, fresh for adoption; null for nodes that have
    // none, and for the whole load (through failed) once the nesting passes the limit.
    Config* treeOf(pugi::xml_node node, int depth)
    {
        if (depth > Config::kMaxLoadDepth) {
            failed = true;
            return nullptr;
        }
        if (node.type() == pugi::node_document) {
            ConfigMapping* const mapping = entries.emptyMapping();
            pugi::xml_node first = node.first_child();
            if (first) {
                Config* const child = treeOf(first, depth + 1);
                if (failed) {
                    Ptr<Config> const gone = Ptr<Config>::AdoptNew(mapping);
                    return nullptr;
                }
                mapping->Add(first.name(), child);
            }
            return mapping;
        }
        if (node.type() != pugi::node_element)
            return nullptr;
        return element(node, depth);
    }

    bool failed = false;

private:
    Config* element(pugi::xml_node node, int depth)
    {
        std::size_t const base = entries.mark();
        for (pugi::xml_attribute attribute : node.attributes()) {
            char const* name = attribute.name();
            char const* value = attribute.value();
            std::size_t const length = std::strlen(name);
            entries.attribute(name, length, XmlEntries::keyOf(name, length, false), value, std::strlen(value));
        }
        for (pugi::xml_node childNode : node.children()) {
            Config* const child = treeOf(childNode, depth + 1);
            if (failed) {
                entries.drop(base);
                return nullptr;
            }
            if (child) {
                char const* name = childNode.name();
                std::size_t const length = std::strlen(name);
                entries.child(name, length, XmlEntries::keyOf(name, length, false), child);
            }
        }
        return entries.mappingFrom(base);
    }

    XmlEntries entries;
};

// What a byte can be in markup.
enum XmlByteKind : unsigned char {
    kXmlOther = 0,
    kXmlNameStart = 1,  // a letter or '_'
    kXmlName = 2,       // a digit, '-', '.' or ':', inside a name only
    kXmlBlank = 3,      // space, tab, line feed, carriage return
};
// Bytes a scan of an attribute value or of text stops at, to look at them closer.
enum XmlStop : unsigned char {
    kXmlStopsValue = 1,  // controls, '&', '<', quotes, bytes beyond ASCII
    kXmlStopsText = 2,   // '<', NUL, bytes beyond ASCII
};
struct XmlByteKinds {
    XmlByteKind kinds[256];
    unsigned char stops[256];
};
constexpr XmlByteKinds makeXmlByteKinds()
{
    XmlByteKinds k{};
    for (int c = 'a'; c <= 'z'; ++c)
        k.kinds[c] = kXmlNameStart;
    for (int c = 'A'; c <= 'Z'; ++c)
        k.kinds[c] = kXmlNameStart;
    k.kinds[static_cast<unsigned char>('_')] = kXmlNameStart;
    for (int c = '0'; c <= '9'; ++c)
        k.kinds[c] = kXmlName;
    for (char c : {'-', '.', ':'})
        k.kinds[static_cast<unsigned char>(c)] = kXmlName;
    for (char c : {' ', '\t', '\n', '\r'})
        k.kinds[static_cast<unsigned char>(c)] = kXmlBlank;
    for (int c = 0; c < 256; ++c) {
        if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '"' || c == '\'')
            k.stops[c] |= kXmlStopsValue;
        if (c == 0 || c >= 0x80 || c == '<')
            k.stops[c] |= kXmlStopsText;
    }
    return k;
}
constexpr XmlByteKinds kXmlByteKinds = makeXmlByteKinds();

// Reads a document's bytes straight into its tree, as the library's document would give
// it, or declines: on anything beyond plain markup, on every error and on nesting near the
// limit, where the library's reading decides.
class XmlDirectReader {
public:
    XmlDirectReader(char const* bytes, std::size_t size) : at(bytes), start(bytes), end(bytes + size) {}

    // The document's tree, or null when declined.
    Ptr<Config> document()
    {
        Ptr<Config> root;
        char const* rootName = nullptr;
        std::size_t rootLength = 0;
        bool declared = false;
        while (true) {
            skipBlanks();
            if (at == end)
                break;
            if (*at != '<' || end - at < 2)
                return nullptr;
            char const next = at[1];
            if (next == '?') {
                // Only the declaration, and only first in the file.
                if (at != start || !declaration())
                    return nullptr;
                declared = true;
            } else if (next == '!') {
                if (!comment())
                    return nullptr;
            } else if (!root && kind(next) == kXmlNameStart) {
                ++at;
                Config* made = nullptr;
                if (!element(1, made, rootName, rootLength, 0, nullptr))
                    return nullptr;
                root = Ptr<Config>::AdoptNew(made);
            } else {
                return nullptr;
            }
        }
        // A declaration may name an encoding other than UTF-8, which only changes bytes
        // beyond ASCII.
        if (!root || (declared && sawHighBytes && namesEncoding))
            return nullptr;
        Ptr<ConfigMapping> mapping = Ptr<ConfigMapping>::AdoptNew(entries.emptyMapping());
        mapping->GetNodes().insert_or_assign(rootName, int(rootLength), std::move(root));
        return mapping;
    }

private:
    // Deeper than this the library's reading decides, as text inside the deepest elements
    // counts towards the limit there.
    static constexpr int kMaxDirectDepth = Config::kMaxLoadDepth - 8;

    static XmlByteKind kind(char c) { return kXmlByteKinds.kinds[static_cast<unsigned char>(c)]; }
    static bool inName(char c) { return unsigned(kind(c)) - 1u <= 1u; }
    static bool stops(char c, XmlStop what) { return (kXmlByteKinds.stops[static_cast<unsigned char>(c)] & what) != 0; }

    // The first byte at or after p that a scan of text or of a value must look at closer
    // (kXmlByteKinds.stops), sixteen at a time where the processor allows. Signed, bytes from
    // 0x80 up compare below the space as controls do.
    template <XmlStop what>
    char const* nextStop(char const* p) const
    {
#if defined(__SSE2__)
        __m128i const less = _mm_set1_epi8(what == kXmlStopsValue ? ' ' : 1);
        __m128i const open = _mm_set1_epi8('<');
        __m128i const amp = _mm_set1_epi8('&');
        __m128i const quote = _mm_set1_epi8('"');
        __m128i const apostrophe = _mm_set1_epi8('\'');
        for (; end - p >= 16; p += 16) {
            __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
            __m128i hit = _mm_or_si128(_mm_cmplt_epi8(v, less), _mm_cmpeq_epi8(v, open));
            if constexpr (what == kXmlStopsValue)
                hit = _mm_or_si128(hit,
                                   _mm_or_si128(_mm_cmpeq_epi8(v, amp),
                                                _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, apostrophe))));
            if (int const mask = _mm_movemask_epi8(hit))
                return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
#endif
        while (p < end && !stops(*p, what))
            ++p;
        return p;
    }
    // From p: past the bytes a name may hold (letters, digits, '_', '-', '.', ':'), sixteen at
    // a time where the processor allows.
    char const* nameEnd(char const* p) const
    {
#if defined(__SSE2__)
        __m128i const case20 = _mm_set1_epi8(0x20);
        __m128i const beforeA = _mm_set1_epi8('a' - 1);
        __m128i const afterZ = _mm_set1_epi8('z' + 1);
        __m128i const beforeDash = _mm_set1_epi8('-' - 1);
        __m128i const afterColon = _mm_set1_epi8(':' + 1);
        __m128i const slash = _mm_set1_epi8('/');
        __m128i const underscore = _mm_set1_epi8('_');
        for (; end - p >= 16; p += 16) {
            __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
            // Signed, bytes from 0x80 up fall below every range.
            __m128i const lower = _mm_or_si128(v, case20);
            __m128i const letter = _mm_and_si128(_mm_cmpgt_epi8(lower, beforeA), _mm_cmplt_epi8(lower, afterZ));
            __m128i const digitDashDotColon = _mm_andnot_si128(
                _mm_cmpeq_epi8(v, slash), _mm_and_si128(_mm_cmpgt_epi8(v, beforeDash), _mm_cmplt_epi8(v, afterColon)));
            __m128i const in = _mm_or_si128(_mm_or_si128(letter, digitDashDotColon), _mm_cmpeq_epi8(v, underscore));
            if (unsigned const out = ~static_cast<unsigned>(_mm_movemask_epi8(in)) & 0xffffu)
                return p + __builtin_ctz(out);
        }
#endif
        while (p < end && inName(*p))
            ++p;
        return p;
    }
    // From p: past text, to its end, the next '<' or a NUL.
    char const* skipText(char const* p)
    {
        while (true) {
            p = nextStop<kXmlStopsText>(p);
            if (p == end || *p == '<' || *p == '\0')
                return p;
            sawHighBytes = true;
            ++p;
        }
    }
    // From p: past an attribute's value, to its end, its closing quote or the first byte that
    // makes the reader decline.
    char const* skipValue(char const* p, char quote)
    {
        while (true) {
            p = nextStop<kXmlStopsValue>(p);
            if (p == end || *p == quote)
                return p;
            unsigned char const c = static_cast<unsigned char>(*p);
            // The other quote is plain in a value.
            if (c < 0x80 && c != '"' && c != '\'')
                return p;
            sawHighBytes |= c >= 0x80;
            ++p;
        }
    }

    // The scans run on a local cursor: one on the member is written back at every byte.
    void skipBlanks()
    {
        char const* p = at;
        while (p < end && kind(*p) == kXmlBlank)
            ++p;
        at = p;
    }
    // Whether the name at p is the one at earlier (length bytes each, p no more than end).
    bool sameName(char const* p, char const* earlier, std::size_t length) const
    {
        if (length <= 16 && end - p >= 16) {
            std::uint64_t words[2];
            std::memcpy(&words[0], earlier, 8);
            std::memcpy(&words[1], earlier + (length >= 8 ? length - 8 : 0), 8);
            return startsWith(words, p, length);
        }
        return sameBytes(p, earlier, length);
    }
    // The length of the child's name the element's plan expects next, when it is the one at
    // the cursor; 0 otherwise.
    std::size_t expectedChild(XmlEntries::Gathering const& gathering) const
    {
        std::size_t const length = entries.expects(gathering, false, at, end);
        return length != 0 && !inName(at[length]) ? length : 0;
    }
    // At a name's first byte; false when there is none.
    bool name(char const*& begin, std::size_t& length)
    {
        if (at == end || kind(*at) != kXmlNameStart)
            return false;
        char const* const p = nameEnd(at + 1);
        begin = at;
        length = static_cast<std::size_t>(p - at);
        at = p;
        return true;
    }
    // At "<?": the declaration "<?xml ...?>", skipped.
    bool declaration()
    {
        if (end - at < 6 || std::memcmp(at, "<?xml", 5) != 0 || kind(at[5]) != kXmlBlank)
            return false;
        for (char const* p = at + 5; end - p >= 2; ++p) {
            if (*p == '\0' || static_cast<unsigned char>(*p) >= 0x80)
                return false;
            if (p[0] == '?' && p[1] == '>') {
                namesEncoding = std::search(at, p, kEncoding, kEncoding + 8) != p;
                at = p + 2;
                return true;
            }
        }
        return false;
    }
    // At "<!": a comment, skipped.
    bool comment()
    {
        if (end - at < 4 || at[2] != '-' || at[3] != '-')
            return false;
        for (char const* p = at + 4; end - p >= 3; ++p) {
            if (*p == '\0')
                return false;
            if (p[0] == '-' && p[1] == '-' && p[2] == '>') {
                at = p + 3;
                return true;
            }
        }
        return false;
    }
    // Past an element's '<': the element up to its end, as a fresh mapping, with its name. A
    // name already known to be there has its length given.
    // A plan already known to be the one for the name may be given too.
    [[gnu::aligned(64)]] bool element(int depth, Config*& out, char const*& elementName, std::size_t& elementLength,
                                      std::size_t known, XmlEntries::Plan* plan)
    {
        if (depth > kMaxDirectDepth)
            return false;
        if (known != 0) {
            elementName = at;
            elementLength = known;
            at += known;
        } else if (!name(elementName, elementLength)) {
            return false;
        }
        XmlEntries::Gathering gathering(plan != nullptr ? plan : entries.planFor(elementName, elementLength, end),
                                        entries.mark());
        std::size_t const base = entries.mark();
        bool closed = false;
        if (!attributes(gathering, closed)) {
            entries.drop(base);
            return false;
        }
        if (closed) {
            out = entries.finish(gathering, elementName, elementLength, end);
            return true;
        }
        while (true) {
            // Text is dropped; only where the next markup starts counts.
            at = skipText(at);
            if (end - at < 2 || *at != '<') {
                entries.drop(base);
                return false;
            }
            char const next = at[1];
            if (next == '/') {
                at += 2;
                if (static_cast<std::size_t>(end - at) <= elementLength || !sameName(at, elementName, elementLength) ||
                    at[elementLength] != '>') {
                    entries.drop(base);
                    return false;
                }
                at += elementLength + 1;
                out = entries.finish(gathering, elementName, elementLength, end);
                return true;
            }
            bool ok = false;
            if (next == '!') {
                ok = comment();
            } else if (kind(next) == kXmlNameStart) {
                ++at;
                Config* child = nullptr;
                char const* childName = nullptr;
                std::size_t childLength = 0;
                std::size_t const expected = expectedChild(gathering);
                XmlEntries::Plan* const hint = expected != 0 ? XmlEntries::childHint(gathering) : nullptr;
                if (hint != nullptr && hint->attributesOnly && depth < kMaxDirectDepth) {
                    if (Config* const made = leaf(*hint, expected)) {
                        entries.noteChild(gathering);
                        XmlEntries::place(gathering, made);
                        continue;
                    }
                }
                ok = element(depth + 1, child, childName, childLength, expected, hint);
                if (ok) {
                    if (expected != 0) {
                        entries.noteChild(gathering);
                        XmlEntries::place(gathering, child);
                    } else
                        entries.add(gathering, childName, childLength, false, child, end);
                }
            }
            if (!ok) {
                entries.drop(base);
                return false;
            }
        }
    }
    // Past the '<' of a child whose name (length bytes) and plan are known, the plan's names all
    // attributes: the child read here, without a reading of its own, when it holds just those
    // attributes in the plan's order and closes at once, as most such children do; a fresh
    // mapping. Otherwise null, with nothing read, for the general reading to take it from there.
    Config* leaf(XmlEntries::Plan& plan, std::size_t length)
    {
        char const* const from = at;
        at += length;
        XmlEntries::Gathering gathering(&plan, entries.mark());
        while (plannedAttribute(gathering) == Planned::kRead) {
        }
        if (gathering.placedAll()) {
            skipBlanks();
            if (end - at >= 2 && at[0] == '/' && at[1] == '>') {
                at += 2;
                return entries.finish(gathering, from, length, end);
            }
        }
        at = from;
        return nullptr;
    }
    // What plannedAttribute found.
    enum class Planned { kNot, kRead, kBroken };
    // At the cursor: the attribute the element's plan expects next, as attributes are mostly
    // written (see expects), its value placed and the cursor past it (kRead); kBroken when its
    // value does not end; kNot, the cursor where it was, when it is not there.
    [[gnu::always_inline]] Planned plannedAttribute(XmlEntries::Gathering& gathering)
    {
        std::size_t const told = entries.expects(gathering, true, at, end);
        if (told == 0)
            return Planned::kNot;
        char const quote = at[told];
        if (quote != '"' && quote != '\'')
            return Planned::kNot;
        char const* const value = at + told + 1;
        char const* const close = skipValue(value, quote);
        if (close == end || *close != quote)
            return Planned::kBroken;
        XmlEntries::place(gathering, entries.text(value, static_cast<std::size_t>(close - value), end));
        at = close + 1;
        return Planned::kRead;
    }
    // After an element's name: its attributes, up to and with the '>' or "/>" (closed) that
    // ends its start tag.
    bool attributes(XmlEntries::Gathering& gathering, bool& closed)
    {
        while (true) {
            Planned const planned = plannedAttribute(gathering);
            if (planned == Planned::kRead)
                continue;
            if (planned == Planned::kBroken)
                return false;
            char const* const before = at;
            skipBlanks();
            if (at == end)
                return false;
            if (*at == '>') {
                ++at;
                return true;
            }
            if (*at == '/') {
                if (end - at < 2 || at[1] != '>')
                    return false;
                at += 2;
                closed = true;
                return true;
            }
            // Attributes stand apart from the name and from each other.
            if (at == before)
                return false;
            char const* attributeName = nullptr;
            std::size_t attributeLength = 0;
            if (!name(attributeName, attributeLength))
                return false;
            if (end - at < 2 || *at != '=' || (at[1] != '"' && at[1] != '\''))
                return false;
            char const quote = at[1];
            at += 2;
            char const* const value = at;
            at = skipValue(at, quote);
            if (at == end || *at != quote)
                return false;
            entries.add(gathering, attributeName, attributeLength, true,
                        entries.text(value, static_cast<std::size_t>(at - value), end), end);
            ++at;
        }
    }

    static constexpr char kEncoding[] = "encoding";

    XmlEntries entries;
    char const* at;
    char const* const start;
    char const* const end;
    bool sawHighBytes = false;
    bool namesEncoding = false;
};

}  // namespace

Ptr<Config> Config::LoadFromXMLNode(pugi::xml_node& node)
{
    XmlTreeBuilder builder;
    Ptr<Config> tree = Ptr<Config>::AdoptNew(builder.treeOf(node, 0));
    return builder.failed ? nullptr : tree;
}

Ptr<Config> Config::LoadFromXML(char const* path)
{
    s3eFile* file = pugi_fopen(path, "rb");
    if (!file)
        return nullptr;
    int32 const size = s3eFileGetSize(file);
    if (size < 0) {
        pugi_fclose(file);
        return nullptr;
    }
    // The parser takes over the buffer, which it must be able to free itself.
    void* buffer = pugi::get_memory_allocation_function()(size > 0 ? static_cast<size_t>(size) : 1);
    if (!buffer) {
        pugi_fclose(file);
        return nullptr;
    }
    unsigned long const got = size > 0 ? pugi_fread(buffer, 1, static_cast<unsigned long>(size), file) : 0;
    pugi_fclose(file);
    if (got != static_cast<unsigned long>(size)) {
        pugi::get_memory_deallocation_function()(buffer);
        return nullptr;
    }
    if (Ptr<Config> direct =
            XmlDirectReader(static_cast<char const*>(buffer), static_cast<std::size_t>(size)).document()) {
        pugi::get_memory_deallocation_function()(buffer);
        return direct;
    }
    pugi::xml_document document;
    pugi::xml_parse_result const parsed =
        document.load_buffer_inplace_own(buffer, static_cast<size_t>(size), pugi::parse_default, pugi::encoding_auto);
    if (!parsed)
        return nullptr;
    return LoadFromXMLNode(document);
}

}  // namespace Kiln
