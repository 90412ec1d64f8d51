#include "dialogs/model/removerun.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialogs/model/copyrun.h"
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
        if (stopped) {  // Stop while counting: nothing was removed yet
            busy_ = false;
            o.end = RunEnd::Aborted;
            o.message = kRemoveAborted;
            return o;
        }
    }
    meter_.start(totals, clock_());

    uint32_t flags = run_.flags & (rmAskEach | rmRecursive | rmEmptyDirs);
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
    busy_ = false;

    o.err = firstErr_;
    if (firstErr_)
        o.reason = std::strerror(firstErr_);
    if (flags & rmAbort) {
        o.end = RunEnd::Aborted;
        o.message = kRemoveAborted;
    } else if (flags & rmFailed) {
        o.end = RunEnd::Failed;
        o.message = kRemoveFailed;
        if (!o.reason.empty())
            o.message += "\n[" + o.reason + "]";
    }
    return o;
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
