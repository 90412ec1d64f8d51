// Chain lists: the one doubly linked container of the system, and the
// allocation wrappers that never return null.
#pragma once
#include <cstddef>

namespace vantor {

// One node per item, plus one for the head that stands for the whole list.
struct Udch {
    void* item = nullptr;   // owned: destroyed through the owner's destructor
    Udch* next = nullptr;
    Udch* prev = nullptr;
};

// Owner callbacks, passed with every call that needs them.
using UdchMakeFn = void* (*)(const void* data);            // null refuses
using UdchCompFn = int (*)(const void* item, const void* key);
using UdchDestFn = int (*)(void* item);                    // 0 refuses
using UdchCopyFn = int (*)(Udch* node, const void* data);  // 0 refuses

Udch* UdchMake(const void* data, UdchMakeFn make);
Udch* UdchAdd(Udch* head, const void* data, UdchMakeFn make, UdchCompFn comp);
int UdchAppend(Udch* head, Udch* node, const void* key, UdchCompFn comp);
Udch* UdchFind(Udch* head, const void* key, UdchCompFn comp);
int UdchItemExists(Udch* head, const void* key, UdchCompFn comp);
int UdchCount(const Udch* head);
int UdchPos(const Udch* head, const Udch* node);
Udch* UdchLast(Udch* head);
int UdchDestroy(Udch* node, UdchDestFn dest);
int UdchDelete(Udch* node, UdchDestFn dest);
int UdchEmpty(Udch* head, UdchDestFn dest);
int UdchEmptyAndDel(Udch* head, UdchDestFn dest);
int UdchChange(Udch* head, Udch* node, const void* key, UdchCopyFn copy, UdchCompFn comp);

// Links an already ordered run of nodes after `after` in one pass; used by
// readers that sort a whole batch once instead of inserting one by one, and
// with a run of one by every ordered insertion that has found its place.
void UdchLinkRun(Udch* after, Udch* const* nodes, size_t count);

// Zero-filled blocks (one byte for size 0); exhaustion ends the process.
void* GMalloc(size_t size);
void* GCalloc(size_t size);

}  // namespace vantor
