#include "dialogs/model/removerun.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialogs/model/copyrun.h"
#include "dirmodel/fdutil.h"
#include "foundation/wildcard.h"

namespace vantor {

namespace {

const char kRemoveAborted[] = "Removing the selected files is aborted";
const char kRemoveFailed[] = "Error detected by removing the file list";

RunOutcome refusal(std::string reason, int err)
{
    return runRefusal("remStart", std::move(reason), err);
}

}  // namespace

RemoveRunner::RemoveRunner(RemoveRunView& view, RunClock clock)
    : view_(view), clock_(clock), pacer_(std::move(clock), 50)
{
}

RunOutcome RemoveRunner::remStart(const RemoveRequest& request)
{
    if (busy_)
        return refusal("a removal is running already", EBUSY);
    run_ = request;
    cpyAbsoluteList(run_.sources, run_.baseDir);
    // Both patterns decide what is removed: one that does not compile
    // would select every name, so nothing may start.
    for (const std::string* pat : {&run_.removePattern, &run_.keepPattern})
        if (!pat->empty() && !wildcardCompiles(pat->c_str()))
            return refusal("The pattern [" + *pat + "] is not a valid wildcard; nothing removed",
                           EINVAL);
    RunOutcome o;
    o.end = RunEnd::Succeeded;  // an empty list removes nothing and closes
    if (run_.sources.empty())
        return o;

    busy_ = true;
    firstErr_ = 0;
    uint32_t flags = run_.flags & (rmAskEach | rmRecursive | rmEmptyDirs);
    bool stoppedCounting = false;
    flags = run_.toTrash ? trashAll(flags) : removeAll(flags, stoppedCounting);
    if (stoppedCounting) {  // Stop while counting: nothing was removed yet
        busy_ = false;
        o.end = RunEnd::Aborted;
        o.message = kRemoveAborted;
        return o;
    }
    busy_ = false;
    return runEnded(firstErr_, flags & rmAbort, flags & rmFailed, kRemoveAborted, kRemoveFailed);
}

uint32_t RemoveRunner::removeAll(uint32_t flags, bool& stoppedCounting)
{
    RunTotals totals;
    std::vector<int64_t> perSource;
    pacer_.restart();
    if (run_.countFirst) {
        bool stopped = false;
        totals = runCountSources(run_.sources, (run_.flags & rmRecursive) != 0, &perSource,
                                 false, [this, &stopped] {
                                     if (pacer_.due())
                                         stopped = view_.remDispatch();
                                     return !stopped;
                                 });
        if (stopped) {
            stoppedCounting = true;
            return flags;
        }
    }
    meter_.start(totals, clock_());

    for (size_t i = 0; i < run_.sources.size(); ++i) {
        // The engine's progress calls are paced, so entries inside one
        // path are not seen one by one: the count moves path by path.
        flags |= RecursiveRemove(run_.sources[i].c_str(), run_.removePattern.c_str(),
                                 run_.keepPattern.c_str(), &RemoveRunner::onProgress,
                                 &RemoveRunner::onQuestion, &RemoveRunner::onError, flags, this);
        meter_.entriesDone(i < perSource.size() ? perSource[i] : 1);
        if (flags & rmAbort)
            break;
    }
    return flags;
}

// The filters and the question work on the listed entries as the remove
// engine's do on files: a listed file the "Remove Filter" does not match,
// or the "Don't Remove Filter" matches, stays; a listed directory goes
// whole (moving it loses nothing, so no option is needed for its contents).
uint32_t RemoveRunner::trashAll(uint32_t flags)
{
    // One rename per listed entry: nothing to count first.
    pacer_.restart();
    RunTotals listed;
    listed.entries = static_cast<int64_t>(run_.sources.size());
    meter_.start(listed, clock_());
    Pattern removePat, keepPat;
    compileSelector(removePat, run_.removePattern.c_str(), true);
    compileSelector(keepPat, run_.keepPattern.c_str(), false);
    for (const std::string& path : run_.sources) {
        flags |= onProgress(path.c_str(), this);
        if (flags & rmAbort)
            break;
        if (removePat.active() || keepPat.active()) {
            // Only a filter needs to know what the entry is.
            std::string parent, base;
            splitPath(path.c_str(), parent, base);
            struct stat st;
            bool isDir = sysStatAt(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISDIR(st.st_mode);
            if (!isDir && ((keepPat.active() && keepPat.matches(base.c_str())) ||
                           (removePat.active() && !removePat.matches(base.c_str())))) {
                meter_.entriesDone(1);
                continue;
            }
        }
        if (flags & rmAskEach) {
            uint32_t answer = onQuestion(path.c_str(), this);
            if (answer & rmAbort) {
                flags |= rmAbort;
                break;
            }
            if (answer & rmSkip) {
                meter_.entriesDone(1);
                continue;
            }
        }
        TrashResult r = trashMove(path, run_.trashPlaces);
        meter_.entriesDone(1);
        if (r.err) {
            flags |= rmFailed;
            if (!firstErr_)
                firstErr_ = r.err;
            RunAnswer a = view_.remTrashError(path, r.message);
            if (a != RunAnswer::Yes && a != RunAnswer::Skip) {
                flags |= rmAbort;
                break;
            }
        }
    }
    return flags;
}

uint32_t RemoveRunner::onProgress(const char* path, void* self)
{
    auto* r = static_cast<RemoveRunner*>(self);
    if (!r->pacer_.due())
        return 0;
    RunFigures f = r->meter_.figures(r->pacer_.now());
    r->view_.remViewState(path ? path : "", f, runProgressLine(f));
    return r->view_.remDispatch() ? rmAbort : 0;
}

uint32_t RemoveRunner::onQuestion(const char* path, void* self)
{
    auto* r = static_cast<RemoveRunner*>(self);
    switch (r->view_.remAsk(path ? path : "")) {
    case RunAnswer::Yes:
    case RunAnswer::All:
        return rmYes;
    case RunAnswer::Skip:
        return rmSkip;
    case RunAnswer::Cancel:
    case RunAnswer::Closed:
    case RunAnswer::Rename:  // not offered here: nothing is removed unasked
        break;
    }
    return rmAbort;
}

uint32_t RemoveRunner::onError(const char* path, void* self)
{
    int err = errno;
    auto* r = static_cast<RemoveRunner*>(self);
    if (!r->firstErr_ && err)
        r->firstErr_ = err;
    RunAnswer a = r->view_.remError(path ? path : "", err ? std::strerror(err) : "");
    return a == RunAnswer::Yes || a == RunAnswer::Skip ? 0 : rmAbort;
}

}  // namespace vantor
