// The recursive walk driven by the Find and Properties dialogs, and the
// index quicksort of the file windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "dirmodel/direntry.h"
#include "dirmodel/dirread.h"
#include "dirmodel/walker.h"
#include "foundation/strutil.h"

namespace vantor {

namespace {

// What stays the same at every level of one walk: the patterns, compiled
// once instead of once per entry.
struct WalkContext {
    DirWalk* walk;
    Pattern include;
    Pattern ignore;
    Pattern list;
    const char* badPattern = nullptr;  // the first one that does not compile

    explicit WalkContext(DirWalk* w) : walk(w)
    {
        // The include and ignore patterns decide what is acted on: one that
        // does not compile would act on everything, so the walk refuses.
        if (!compileSelector(include, w->includePattern, true))
            badPattern = w->includePattern;
        else if (!compileSelector(ignore, w->ignorePattern, false))
            badPattern = w->ignorePattern;
        // The listing filter only narrows what is looked at.
        compileSelector(list, w->listPattern, true);
    }
};

uint32_t walkEntry(WalkContext& ctx, Udch* p, Udch* q, int parentFd, const char* base);

// Lists the directory `base` of `parentFd` and walks its children. The
// directory is opened without following a link and must still be the one
// whose status classified it: a directory swapped for a link (or for another
// directory) between the classification and here is not entered, so the walk
// cannot be led out of the tree.
void descend(WalkContext& ctx, Udch* p, Udch* q, int parentFd, const char* base)
{
    DirWalk* w = ctx.walk;
    const DirStatus* classified = dirStat(p);
    struct stat expect {};
    expect.st_dev = static_cast<dev_t>(classified->st_dev);
    expect.st_ino = static_cast<ino_t>(classified->st_ino);
    DirReader reader;
    if (!reader.open(parentFd, base, &expect))
        return;

    // Children are named from the parent's full path when it has one, so an
    // entry taken from a window's list works whatever the current directory.
    std::string parentName = dirPathName(p);
    const char* pName = parentName.c_str();
    DirNameBatch batch;
    dirListNames(reader, &ctx.list, false, batch);
    batch.sort();

    int dirFd = reader.fd();
    std::string qName = q ? dirPathName(q) : "";
    std::string joined, mirror;
    for (size_t i = 0; i < batch.size(); ++i) {
        const char* child = batch.name(i);
        if (!joinPath(pName, child, joined)) {
            std::fprintf(stderr, "dirRecursive: Path [%s] is too long\n", joined.c_str());
            continue;
        }
        Udch* cp = dirAdd(nullptr, joined.c_str());
        Udch* cq = nullptr;
        if (q)
            cq = dirAdd(nullptr, joinPath(qName, child, mirror) ? mirror.c_str() : joined.c_str());
        struct stat cst;
        dirSetStatus(cp, sysStatAt(dirFd, child, &cst, AT_SYMLINK_NOFOLLOW) == 0 ? &cst : nullptr);
        w->flags |= walkEntry(ctx, cp, cq, dirFd, child);
        dirDelete(cp);
        dirDelete(cq);
        if (w->flags & walkStop)
            break;
    }
}

uint32_t walkEntry(WalkContext& ctx, Udch* p, Udch* q, int parentFd, const char* base)
{
    DirWalk* w = ctx.walk;
    DirEntry* e = DirEntryOf(p);
    int type = dirType(p);
    bool isDir = type == dirTypeDir;
    if (!isDir) {
        const char* bn = basename(e->name);
        if (ctx.ignore.active() && ctx.ignore.matches(bn))
            return w->flags;
        if (ctx.include.active() && !ctx.include.matches(bn))
            return w->flags;
    }
    if ((w->flags & walkDirsOnly) && !isDir)
        return w->flags;
    if ((w->flags & walkNoLinks) && type == dirTypeLink)
        return w->flags;
    if (w->visit) {
        w->flags |= w->visit(p, q, w->userData);
        if (w->flags & walkStop)
            return w->flags;
    }
    if ((w->flags & walkConfirm) && w->confirm) {
        w->flags &= ~walkSkip;
        w->flags |= w->confirm(p, q, w->userData);
        if (w->flags & (walkStop | walkSkip))
            return w->flags;
    }
    if (!((w->flags & walkNoDirAction) && isDir) && w->act)
        w->flags |= w->act(p, q, w);
    if (w->flags & walkFailed) {
        w->flags &= ~walkFailed;
        if (w->onError)
            w->flags |= w->onError(q, w->userData);
        return w->flags;
    }
    if (isDir && (w->flags & walkRecursive))
        descend(ctx, p, q, parentFd, base);
    return w->flags;
}

}  // namespace

uint32_t dirRecursive(Udch* p, Udch* q, DirWalk* w)
{
    if (!w)
        return 0;
    if (!DirEntryOf(p))
        return w->flags;
    WalkContext ctx(w);
    if (ctx.badPattern) {
        std::fprintf(stderr, "dirRecursive: Pattern [%s] is not a valid wildcard\n", ctx.badPattern);
        errno = EINVAL;
        if (w->onError)
            w->flags |= w->onError(q ? q : p, w->userData);
        return w->flags |= walkStop;
    }
    return walkEntry(ctx, p, q, AT_FDCWD, dirPathName(p));
}

// ---- index quicksort --------------------------------------------------------

namespace {

// Heapsort of positions l..r through the callbacks: the quicksort's way out
// when its partitions keep coming out lopsided.
void siftDown(void* c, long base, long root, long n, OTTCompFn compare, OTTSwapFn swap)
{
    for (;;) {
        long child = 2 * root + 1;
        if (child >= n)
            return;
        if (child + 1 < n && compare(base + child, base + child + 1, c) < 0)
            ++child;
        if (compare(base + root, base + child, c) >= 0)
            return;
        swap(base + root, base + child, c);
        root = child;
    }
}

void heapSort(void* c, long l, long r, OTTCompFn compare, OTTSwapFn swap)
{
    const long n = r - l + 1;
    for (long i = n / 2 - 1; i >= 0; --i)
        siftDown(c, l, i, n, compare, swap);
    for (long end = n - 1; end > 0; --end) {
        swap(l, l + end, c);
        siftDown(c, l, 0, end, compare, swap);
    }
}

// The pivot is the median of the elements a quarter in from each end and
// the middle one, parked at r. Sampling the ends themselves made a
// name-ordered listing sorted directories-first quadratic: the few
// directories sit anywhere, and every pass met one of them at r. Scans stop
// on keys equal to the pivot, so all-equal ranges split in the middle, and
// recursing into the smaller part keeps the depth logarithmic. Should the
// partitions still come out lopsided `budget` times in a row down one
// path, the rest is heapsorted: never worse than n log n. The scans are
// bounded by l and r as well, so even an inconsistent comparison can never
// hand the callbacks a position outside the range.
void sortRange(void* c, long l, long r, OTTCompFn compare, OTTSwapFn swap, int budget)
{
    while (l < r) {
        if (budget-- == 0) {
            heapSort(c, l, r, compare, swap);
            return;
        }
        long m = l + (r - l) / 2;
        long a = l, b = r;
        if (r - l >= 8) {
            a = l + (r - l) / 4;
            b = r - (r - l) / 4;
        }
        if (compare(a, b, c) > 0)
            swap(a, b, c);
        if (compare(a, m, c) > 0)
            swap(a, m, c);
        if (compare(b, m, c) < 0)
            swap(m, b, c);
        // now a <= m <= b: the median becomes the pivot at r
        if (m != r)
            swap(m, r, c);
        long i = l - 1;
        long j = r;
        while (true) {
            do
                ++i;
            while (i < r && compare(i, r, c) < 0);
            do
                --j;
            while (j > l && compare(j, r, c) > 0);
            if (i >= j)
                break;
            swap(i, j, c);
        }
        if (i != r)
            swap(i, r, c);
        if (i - l <= r - i) {
            sortRange(c, l, i - 1, compare, swap, budget);
            l = i + 1;
        } else {
            sortRange(c, i + 1, r, compare, swap, budget);
            r = i - 1;
        }
    }
}

}  // namespace

void OTT_qsort(void* c, long l, long r, OTTCompFn compare, OTTSwapFn swap)
{
    int budget = 0;
    for (long n = r - l + 1; n > 1; n >>= 1)
        budget += 2;
    sortRange(c, l, r, compare, swap, budget);
}

}  // namespace vantor
