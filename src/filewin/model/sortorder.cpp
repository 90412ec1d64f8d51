/*
 * Orders file icons by one key through a quicksort that reaches the array only by index, through
 * two callbacks. fileSort packs the array and the order into a context; sortCompare passes the two
 * entries to fileCompare, which settles directories first, then the key, then the name, and
 * sortSwap exchanges the icon pointers.
 */
#include "filewin/model/sortorder.h"

#include <cstring>
#include <string>
#include "dirmodel/direntry.h"

namespace vantor {

// A directory by the type the directory recorded (its own status only where
// none was recorded): sorting a large directory directories-first reads no
// status.
static bool isDir(Udch* node) {
    return dirIsDir(node) != 0;
}

bool sortNeedsStatus(int key) {
    switch (key) {
    case kSortName:
    case kSortNone:
        return false;
    case kSortModTime:
    case kSortCreateTime:
    case kSortAccessTime:
    case kSortUserId:
    case kSortGroupId:
    case kSortUserName:
    case kSortGroupName:
    case kSortINode:
    case kSortLinks:
    case kSortSize:
        return true;
    default:
        return false;  // compares every entry as equal
    }
}

static const char* nameOf(Udch* node) {
    const DirEntry* e = DirEntryOf(node);
    return (e && e->name) ? e->name : "";
}

static long long numericKey(Udch* node, int key) {
    switch (key) {
    case kSortModTime: return dirModTime(node);
    case kSortCreateTime: return dirCreateTime(node);
    case kSortAccessTime: return dirAccessTime(node);
    case kSortUserId: return dirUserId(node);
    case kSortGroupId: return dirGrpId(node);
    case kSortINode: return static_cast<long long>(dirINode(node));
    case kSortLinks: return dirLinks(node);
    case kSortSize: return dirSize(node);
    default: return 0;
    }
}

static int compareKey(Udch* p, Udch* q, int key) {
    switch (key) {
    case kSortName:
        return strcmp(nameOf(p), nameOf(q));
    case kSortUserName:
    case kSortGroupName: {
        // the name functions share one buffer each: keep the first result
        std::string a = key == kSortUserName ? dirUserName(p) : dirGrpName(p);
        const char* b = key == kSortUserName ? dirUserName(q) : dirGrpName(q);
        return strcmp(a.c_str(), b ? b : "");
    }
    default: {
        long long a = numericKey(p, key), b = numericKey(q, key);
        // Compared instead of subtracted, so values far apart cannot overflow: 5 against 9 gives 0
        // - 1 = -1.
        return (a > b) - (a < b);
    }
    }
}

int fileCompare(Udch* p, Udch* q, const SortSpec& order) {
    // No order also overrides dirsFirst.
    if (order.sortKey == kSortNone) return 0;
    const bool pDir = order.dirsFirst && isDir(p);
    if (order.dirsFirst) {
        const bool qDir = isDir(q);
        if (pDir != qDir) return pDir ? -1 : 1;
    }
    int r = 0;
    // With dirsFirst set both entries are of one kind by now, so pDir speaks for q too. For two
    // directories r stays 0 and the name decides.
    if (!pDir) {
        r = compareKey(p, q, order.sortKey);
        if (order.descending) r = -r;
    }
    // Comes after the sign is turned, so ties stay ascending: files a and b of equal size come out
    // as a, b in either direction.
    if (r == 0) r = strcmp(nameOf(p), nameOf(q));
    return r;
}

namespace {
// Borrows the array and the order for the length of one fileSort call.
struct SortContext {
    FileIcon** icons;
    const SortSpec* order;
};
}  // namespace

static int sortCompare(long i, long j, void* c) {
    SortContext* ctx = static_cast<SortContext*>(c);
    return fileCompare(ctx->icons[i]->entry, ctx->icons[j]->entry, *ctx->order);
}

static void sortSwap(long i, long j, void* c) {
    SortContext* ctx = static_cast<SortContext*>(c);
    FileIcon* t = ctx->icons[i];
    ctx->icons[i] = ctx->icons[j];
    ctx->icons[j] = t;
}

void fileSort(FileIcon** icons, int count, int from, const SortSpec& order) {
    if (!icons || count - from < 2) return;
    SortContext ctx{icons, &order};
    // The upper bound is the last index itself, hence count - 1.
    OTT_qsort(&ctx, from, count - 1, sortCompare, sortSwap);
}

}  // namespace vantor
