// The search behind the black-hole escape: a graph of valued nodes, the most valuable
// connected group grown greedily from the positive nodes, and every way of handing a number
// of batteries to the nodes whose value depends on one. Generic over what a node stands for.
#ifndef KQ_GRAPHS_H
#define KQ_GRAPHS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Graphs {

template <class T>
struct DFSValuedNode;

// Sets of nodes go by each node's rank, never by address, so that every run takes starts,
// neighbours and powerable nodes in the same order.
template <class T>
struct NodeOrder {
    bool operator()(DFSValuedNode<T> const* a, DFSValuedNode<T> const* b) const
    {
        return a->rank != b->rank ? a->rank < b->rank : a < b;
    }
};

template <class T>
using NodeSet = std::set<DFSValuedNode<T>*, NodeOrder<T>>;

template <class T>
struct DFSValuedNode {
    DFSValuedNode(T* what, float worth, int32_t order) : value(worth), item(what), rank(order) {}

    // Links are held on both sides; a link that exists already is not doubled.
    void AddNeighbour(DFSValuedNode* other)
    {
        if (!other || other == this)
            return;
        neighbours.insert(other);
        other->neighbours.insert(this);
    }
    void RemoveNeighbour(DFSValuedNode* other)
    {
        if (!other)
            return;
        neighbours.erase(other);
        other->neighbours.erase(this);
    }

    NodeSet<T> neighbours;
    float value;
    // 0 not visited, 1 being visited, 2 done.
    int32_t state = 0;
    T* item;
    int32_t rank;
};

// One run over one set of start nodes: the group grown from the best start.
template <class T>
class FindBestSubgraph {
public:
    using Node = DFSValuedNode<T>;
    // (value, peak)
    using Score = std::pair<float, float>;

    FindBestSubgraph(NodeSet<T> starts, bool cut) : cutLinks(cut), startNodes(std::move(starts)) {}

    void Run()
    {
        for (Node* s : startNodes) {
            currentGroup.clear();
            current = Score(0.0f, 0.0f);
            currentGroup.insert(s);
            current.first += s->value;
            current.second = std::max(current.second, current.first);
            RunDFS(s);
            // The earlier start wins a tie.
            if (current.second > best.second) {
                bestGroup = currentGroup;
                best = current;
            }
        }
    }

    void RunDFS(Node* x)
    {
        if (!x || x->state != 0)
            return;
        x->state = 1;
        std::vector<Node*> dropped;
        // A copy: the visits below may cut links of the nodes they reach.
        std::vector<Node*> const around(x->neighbours.begin(), x->neighbours.end());
        for (Node* m : around) {
            if (m->state != 0)
                continue;
            float const a = current.first;
            float const v = a + m->value;
            float d = a;
            if (v > 0.0f) {
                currentGroup.insert(m);
                current.first = v;
                current.second = std::max(current.second, v);
                RunDFS(m);
                d = current.first;
            }
            if (a >= d) {
                // No gain: m leaves the group, what its visit added stays.
                currentGroup.erase(m);
                current.first = a;
                if (cutLinks)
                    dropped.push_back(m);
            }
        }
        for (Node* m : dropped)
            x->RemoveNeighbour(m);
        x->state = 2;
    }

    bool cutLinks;
    NodeSet<T> startNodes;
    NodeSet<T> bestGroup;
    Score best{0.0f, 0.0f};
    NodeSet<T> currentGroup;
    Score current{0.0f, 0.0f};
};

// Every way of giving min(powerable, batteries) of the powerable nodes a battery, in
// lexicographic order of the selection, one group search per way.
template <class T>
class FindBestBatteryCombination {
public:
    FindBestBatteryCombination(NodeSet<T> const& all, NodeSet<T> const& powerable, uint64_t batteryCount, float on,
                               float off)
        : nodes(all),
          powerableNodes(powerable),
          batteries(batteryCount),
          onValue(on),
          offValue(off),
          selection(powerable.size(), 0)
    {
        size_t const given = size_t(std::min<uint64_t>(uint64_t(powerable.size()), batteries));
        std::fill(selection.end() - std::ptrdiff_t(given), selection.end(), uint8_t(1));
    }

    // Searches the current hand-out and steps to the next: 1 while another follows, 0 after
    // the last.
    float RunNextCombination()
    {
        size_t i = 0;
        for (DFSValuedNode<T>* node : powerableNodes)
            node->value = selection[i++] ? onValue : offValue;
        NodeSet<T> starts;
        for (DFSValuedNode<T>* node : nodes) {
            node->state = 0;
            if (node->value > 0.0f)
                starts.insert(node);
        }
        FindBestSubgraph<T> search(std::move(starts), false);
        search.Run();
        bestValue = std::max(bestValue, search.best.second);
        bestGroup = search.bestGroup;
        return std::next_permutation(selection.begin(), selection.end()) ? 1.0f : 0.0f;
    }

    NodeSet<T> nodes;
    NodeSet<T> powerableNodes;
    uint64_t batteries;
    float onValue;
    float offValue;
    float bestValue = -9999.0f;
    NodeSet<T> bestGroup;
    std::vector<uint8_t> selection;
};

}  // namespace Graphs

#endif
