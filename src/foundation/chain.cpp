// Chain lists and the allocation wrappers.
//
// The container is deliberately dumb: it never looks inside an item, and
// every decision about order, identity and lifetime is the owner's, passed
// in as a callback at each call.  That is what lets one list be searched by
// name at one call and by key pointer at the next.
#include "foundation/chain.h"

#include <cstdio>
#include <cstdlib>

namespace vantor {

namespace {

// Joins the neighbours of a node to each other; the node keeps its own
// links, so the caller decides whether it is relinked or freed.
void unlinkNode(Udch* node)
{
    if (node->prev)
        node->prev->next = node->next;
    if (node->next)
        node->next->prev = node->prev;
}

[[noreturn]] void outOfMemory(const char* who, size_t size)
{
    std::perror(who);
    std::fprintf(stderr, "%s: No more availiable memory, size=(%zu)\n", who, size);
    std::exit(1);
}

}  // namespace

void* GMalloc(size_t size)
{
    // Zero-filled like GCalloc: callers rely on fresh records being clear.
    void* p = std::calloc(1, size ? size : 1);
    if (!p)
        outOfMemory("gmalloc", size);
    return p;
}

void* GCalloc(size_t size)
{
    void* p = std::calloc(1, size ? size : 1);
    if (!p)
        outOfMemory("gcalloc", size);
    return p;
}

Udch* UdchMake(const void* data, UdchMakeFn make)
{
    void* item = nullptr;
    if (make) {
        item = make(data);
        if (!item)
            return nullptr;
    }
    Udch* node = static_cast<Udch*>(GCalloc(sizeof(Udch)));
    node->item = item;
    return node;
}

int UdchAppend(Udch* head, Udch* node, const void* key, UdchCompFn comp)
{
    if (!head || !node)
        return 0;
    Udch* cur = head;
    // Without a comparator there is no order to keep: append at the end.
    while (cur->next && (!comp || comp(cur->next->item, key) < 0))
        cur = cur->next;
    UdchLinkRun(cur, &node, 1);
    return 1;
}

Udch* UdchAdd(Udch* head, const void* data, UdchMakeFn make, UdchCompFn comp)
{
    Udch* node = UdchMake(data, make);
    if (node && head)
        UdchAppend(head, node, data, comp);
    return node;
}

Udch* UdchFind(Udch* head, const void* key, UdchCompFn comp)
{
    if (!head || !key || !comp)
        return nullptr;
    for (Udch* n = head->next; n; n = n->next)
        if (comp(n->item, key) == 0)
            return n;
    return nullptr;
}

int UdchItemExists(Udch* head, const void* key, UdchCompFn comp)
{
    return UdchFind(head, key, comp) != nullptr;
}

int UdchCount(const Udch* head)
{
    if (!head)
        return 0;
    int count = 0;
    for (const Udch* n = head->next; n; n = n->next)
        ++count;
    return count;
}

int UdchPos(const Udch* head, const Udch* node)
{
    if (!head)
        return 0;
    int pos = 0;
    for (const Udch* n = head->next; n; n = n->next, ++pos)
        if (n == node)
            return pos;
    return pos;
}

Udch* UdchLast(Udch* head)
{
    if (!head)
        return nullptr;
    Udch* n = head;
    while (n->next)
        n = n->next;
    return n;
}

int UdchDestroy(Udch* node, UdchDestFn dest)
{
    if (!node)
        return 0;
    if (node->item) {
        // Without a destructor the item's owner is unknown: refuse rather
        // than leak or free something we do not understand.
        if (!dest || !dest(node->item))
            return 0;
        node->item = nullptr;
    }
    std::free(node);
    return 1;
}

int UdchDelete(Udch* node, UdchDestFn dest)
{
    if (!node)
        return 0;
    if (node->item) {
        if (!dest || !dest(node->item))
            return 0;
        node->item = nullptr;
    }
    // The links are read only now: a destructor may take other members out
    // of the same list (a window closing the dialogs it owns), and the
    // neighbours seen before it ran may be gone.
    Udch* prev = node->prev;
    Udch* next = node->next;
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    std::free(node);
    return 1;
}

int UdchEmpty(Udch* head, UdchDestFn dest)
{
    if (!head)
        return 0;
    while (head->next)
        if (!UdchDelete(head->next, dest))
            return 0;
    return 1;
}

int UdchEmptyAndDel(Udch* head, UdchDestFn dest)
{
    if (!head)
        return 0;
    if (!UdchEmpty(head, dest))
        return 0;
    return UdchDelete(head, dest);
}

int UdchChange(Udch* head, Udch* node, const void* key, UdchCopyFn copy, UdchCompFn comp)
{
    if (!head || !node || !key || !comp)
        return 0;
    if (comp(node->item, key) == 0)
        return 1;
    if (!copy || !copy(node, key))
        return 0;
    unlinkNode(node);
    node->next = node->prev = nullptr;
    return UdchAppend(head, node, key, comp);
}

void UdchLinkRun(Udch* after, Udch* const* nodes, size_t count)
{
    if (!after || !nodes || count == 0)
        return;
    Udch* tail = after->next;
    Udch* prev = after;
    for (size_t i = 0; i < count; ++i) {
        Udch* n = nodes[i];
        n->prev = prev;
        prev->next = n;
        prev = n;
    }
    prev->next = tail;
    if (tail)
        tail->prev = prev;
}

}  // namespace vantor
