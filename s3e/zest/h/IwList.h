/* CIwList: the platform's doubly linked list, with its count, head and tail. Elements are
   appended at the tail (or put at the head) and walked from the head; erasing through an
   iterator leaves every other iterator valid. Misuse (front or pop of an empty list)
   raises an assertion on channel "CORE" and leaves the list as it was. */
#ifndef IW_LIST_H
#define IW_LIST_H

#include "IwDebug.h"
#include "s3eTypes.h"

#include <cstddef>
#include <iterator>
#include <utility>

/* Keeps each element in its own heap node, owned by the list and linked both ways, with null ends
   rather than a sentinel node. Appending goes through link, other insertions splice in front of an
   existing node, and single removals go through erase, so these few places keep head, tail and
   count in step. An empty list has both pointers null and count 0. Copying builds new nodes, while
   moving hands over the existing ones. */
template <class X>
class CIwList {
    struct Node {
        X value;
        Node* prev;
        Node* next;
    };

public:
    template <class V, class N>
    class Iter {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = X;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;

        Iter() = default;
        /* A mutable iterator converts to a read-only one. */
        template <class V2, class N2>
        Iter(const Iter<V2, N2>& o) : node(o.node), list(o.list)
        {
        }
        V& operator*() const { return node->value; }
        V* operator->() const { return &node->value; }
        Iter& operator++()
        {
            node = node->next;
            return *this;
        }
        Iter operator++(int)
        {
            Iter was = *this;
            node = node->next;
            return was;
        }
        /* From end() back to the tail. */
        Iter& operator--()
        {
            /* A null node stands for end(), which has no prev to follow, so this is the one step
               that needs the list pointer. */
            node = node ? node->prev : list->tail;
            return *this;
        }
        Iter operator--(int)
        {
            Iter was = *this;
            --*this;
            return was;
        }
        template <class V2, class N2>
        bool operator==(const Iter<V2, N2>& o) const
        {
            /* Only the node is compared, so the end iterators of different lists, and a
               default-constructed iterator, are all equal. */
            return node == o.node;
        }
        template <class V2, class N2>
        bool operator!=(const Iter<V2, N2>& o) const
        {
            return node != o.node;
        }

    private:
        friend class CIwList;
        template <class, class>
        friend class Iter;
        Iter(N* n, const CIwList* l) : node(n), list(l) {}
        N* node = nullptr;
        const CIwList* list = nullptr;
    };
    using iterator = Iter<X, Node>;
    using const_iterator = Iter<const X, const Node>;

    CIwList() = default;
    CIwList(const CIwList& o)
    {
        for (const X& x : o)
            push_back(x);
    }
    CIwList(CIwList&& o) noexcept { take(o); }
    CIwList& operator=(const CIwList& o)
    {
        /* Without this test, assigning a list to itself would clear the elements it is about to
           copy. */
        if (this != &o) {
            clear();
            for (const X& x : o)
                push_back(x);
        }
        return *this;
    }
    CIwList& operator=(CIwList&& o) noexcept
    {
        if (this != &o) {
            clear();
            take(o);
        }
        return *this;
    }
    ~CIwList() { clear(); }

    uint32 size() const { return count; }
    bool empty() const { return count == 0; }

    iterator begin() { return iterator(head, this); }
    iterator end() { return iterator(nullptr, this); }
    const_iterator begin() const { return const_iterator(head, this); }
    const_iterator end() const { return const_iterator(nullptr, this); }

    X& front()
    {
        S3E_ASSERT("CORE", head != NULL, "front of an empty list");
        return head->value;
    }
    const X& front() const
    {
        S3E_ASSERT("CORE", head != NULL, "front of an empty list");
        return head->value;
    }
    X& back()
    {
        S3E_ASSERT("CORE", tail != NULL, "back of an empty list");
        return tail->value;
    }
    const X& back() const
    {
        S3E_ASSERT("CORE", tail != NULL, "back of an empty list");
        return tail->value;
    }

    /* The element is copied before link changes anything, so a throwing copy constructor leaves
       the list unchanged. */
    void push_back(const X& x) { link(new Node{x, tail, nullptr}); }
    void push_back(X&& x) { link(new Node{std::move(x), tail, nullptr}); }
    void push_front(const X& x) { insert(begin(), x); }

    /* Puts a copy before the position (end(): at the tail); an iterator to it. */
    iterator insert(const_iterator before, const X& x)
    {
        /* A read-only iterator holds a const Node*, but the nodes are created non-const, and
           relinking has to write to them. */
        Node* next = const_cast<Node*>(before.node);
        if (!next) {
            push_back(x);
            return iterator(tail, this);
        }
        /* The new node gets both links first. Inserting N before B in A, B sets N's prev to A and
           next to B, then A's next and B's prev to N; before A there is no prev, so head becomes
           N. */
        Node* n = new Node{x, next->prev, next};
        if (next->prev)
            next->prev->next = n;
        else
            head = n;
        next->prev = n;
        ++count;
        return iterator(n, this);
    }

    /* Removes the element; an iterator to the one after it. */
    iterator erase(const_iterator at)
    {
        Node* n = const_cast<Node*>(at.node);
        S3E_ASSERT("CORE", n != NULL, "erasing the end of a list");
        if (!n)
            return end();
        /* Saved because n is deleted before the returned iterator is built. A missing neighbour
           means head or tail is updated instead: erasing A from A, B makes B the head with a null
           prev. */
        Node* next = n->next;
        (n->prev ? n->prev->next : head) = n->next;
        (n->next ? n->next->prev : tail) = n->prev;
        delete n;
        --count;
        return iterator(next, this);
    }

    void pop_front()
    {
        S3E_ASSERT("CORE", head != NULL, "pop of an empty list");
        if (head)
            erase(begin());
    }
    void pop_back()
    {
        S3E_ASSERT("CORE", tail != NULL, "pop of an empty list");
        if (tail)
            erase(const_iterator(tail, this));
    }

    /* Removes the first element equal to x; whether there was one. */
    bool remove(const X& x)
    {
        for (iterator i = begin(); i != end(); ++i)
            if (*i == x) {
                /* x may refer to the element being erased, as it is not read again after this
                   call. */
                erase(i);
                return true;
            }
        return false;
    }

    void clear()
    {
        Node* n = head;
        while (n) {
            /* The link has to be read before the node holding it is deleted. */
            Node* next = n->next;
            delete n;
            n = next;
        }
        head = tail = nullptr;
        count = 0;
    }

private:
    /* Expects a node whose prev is already the current tail and whose next is null; only the old
       tail's side is joined here. */
    void link(Node* n)
    {
        if (tail)
            tail->next = n;
        else
            head = n;
        tail = n;
        ++count;
    }
    /* Overwrites the three fields without freeing anything, so this list must already be empty.
       Resetting o leaves it a usable empty list whose destructor does not delete the nodes handed
       over. */
    void take(CIwList& o)
    {
        head = o.head;
        tail = o.tail;
        count = o.count;
        o.head = o.tail = nullptr;
        o.count = 0;
    }

    Node* head = nullptr;
    Node* tail = nullptr;
    uint32 count = 0;
};

#endif
