/*
 * Keeps a fixed array of heap-allocated paths, most recent first, without duplicates or holes:
 * histPush fills it from the front, so histCount can stop at the first empty slot.
 */
#include "filewin/model/history.h"

#include <cstdlib>
#include <cstring>
#include "foundation/strutil.h"

namespace vantor {

char* histList[kHistSlots] = {};

int histPush(char* slots[kHistSlots], const char* path) {
    if (!path || strlen(path) > kPathMax) return 0;
    int found = kHistSlots - 1;  // not found: the last slot is dropped
    for (int i = 0; i < kHistSlots && slots[i]; ++i) {
        if (strcmp(slots[i], path) == 0) {
            found = i;
            break;
        }
    }
    free(slots[found]);
    // Pushing c onto a, b, c frees the old c and gives c, a, b.
    for (int i = found; i > 0; --i) slots[i] = slots[i - 1];
    slots[0] = StrReplace(nullptr, path);
    return 1;
}

int histCount(char* const slots[kHistSlots]) {
    int n = 0;
    while (n < kHistSlots && slots[n]) ++n;
    return n;
}

void histClear(char* slots[kHistSlots]) {
    for (int i = 0; i < kHistSlots; ++i) {
        free(slots[i]);
        slots[i] = nullptr;
    }
}

}  // namespace vantor
