#include "dialogs/model/copyrun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialogs/model/entryholder.h"
#include "dirmodel/direntry.h"
#include "foundation/strutil.h"
#include "foundation/wildcard.h"

namespace vantor {

namespace {

const char kSeveralNeedDir[] =
    "For more as one selection the destination must\nbe a directory or none existing file";
const char kCopyAborted[] = "Copying the selected files is aborted";
const char kCopyFailed[] = "An error detected by coping process";

// The last component, trailing slashes ignored ("/a/x/" -> "x").
std::string baseName(const std::string& path)
{
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    size_t start = path.rfind('/', end);
    return path.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

bool isDirNoFollow(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t translate(RunAnswer a, uint32_t yes, uint32_t all)
{
    switch (a) {
    case RunAnswer::Yes:
        return yes;
    case RunAnswer::All:
        return all ? all : yes;
    case RunAnswer::Skip:
        return copySkip;
    case RunAnswer::Cancel:
    case RunAnswer::Closed:
    case RunAnswer::Rename:  // only the overwrite question offers it
        break;
    }
    return copyAbort;
}

}  // namespace

std::string cpyAbsolute(const std::string& path, const std::string& baseDir)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::string base = baseDir;
    if (base.empty()) {
        std::vector<char> buf(4096);
        while (!getcwd(buf.data(), buf.size())) {
            if (errno != ERANGE || buf.size() > (1u << 20))
                return path;  // no better anchor: the system resolves it
            buf.resize(buf.size() * 2);
        }
        base = buf.data();
    }
    if (base.back() != '/')
        base += '/';
    return base + path;
}

void cpyAbsoluteList(std::vector<std::string>& paths, const std::string& baseDir)
{
    size_t n = 0;
    for (std::string& s : paths) {
        if (s.empty())
            continue;
        paths[n++] = cpyAbsolute(s, baseDir);
    }
    paths.resize(n);
}

std::string cpyTargetPath(const std::string& source, const std::string& destination,
                          bool severalSources)
{
    // A link to a directory is not a directory here: it is copied as the
    // link it is, so a destination directory receives it by name.
    if (severalSources || (!isDirNoFollow(source) && isDirNoFollow(destination))) {
        std::string d = destination;
        if (d.empty() || d.back() != '/')
            d += '/';
        return d + baseName(source);
    }
    return destination;
}

CopyRunner::CopyRunner(CopyRunView& view, RunClock clock)
    : view_(view), clock_(clock), pacer_(std::move(clock), 50)
{
}

RunOutcome CopyRunner::refuse(std::string reason, int err)
{
    return runRefusal("cpyStart", std::move(reason), err);
}

void CopyRunner::noteFailure(int err)
{
    if (!firstErr_ && err)
        firstErr_ = err;
}

void CopyRunner::finishEntry()
{
    meter_.bytesDone(entrySize_);
    entrySize_ = entryDone_ = 0;
}

RunOutcome CopyRunner::cpyStart(const CopyRequest& request)
{
    if (busy_)
        return refuse("a copy is running already", EBUSY);
    // The snapshot: from here on the run reads only its own copy.
    run_ = request;
    run_.destination = cpyAbsolute(run_.destination, run_.baseDir);
    cpyAbsoluteList(run_.sources, run_.baseDir);
    if (run_.sources.empty())
        return RunOutcome{};

    // The patterns decide what is copied (and, in a move, what is removed
    // from the source): one that does not compile would select every
    // name, so nothing may start.
    for (const std::string* pat : {&run_.copyPattern, &run_.skipPattern, &run_.listPattern})
        if (!pat->empty() && !wildcardCompiles(pat->c_str()))
            return refuse("The pattern [" + *pat + "] is not a valid wildcard; nothing copied",
                          EINVAL);
    if (run_.destination.empty())
        return refuse("No destination given; nothing copied", EINVAL);

    bool several = run_.sources.size() > 1;
    if (several) {
        LoneEntry dest(run_.destination);
        if (!dest || dirCreateDir(dest.get(), UGetUmask(0)) != 0) {
            int err = errno;
            return refuse(std::string(kSeveralNeedDir) + "\n[" + std::strerror(err) + "]", err);
        }
    }

    busy_ = true;
    firstErr_ = 0;
    entrySize_ = entryDone_ = 0;
    RunTotals totals;
    pacer_.restart();
    if (run_.countFirst) {
        bool stopped = false;
        totals = runCountSources(run_.sources, (run_.flags & copyRecursive) != 0, nullptr, true,
                                 [this, &stopped] {
                                     if (pacer_.due())
                                         stopped = view_.cpyDispatch();
                                     return !stopped;
                                 });
        if (stopped) {  // Stop while counting: nothing was copied yet
            busy_ = false;
            RunOutcome o;
            o.end = RunEnd::Aborted;
            o.message = kCopyAborted;
            return o;
        }
    }
    meter_.start(totals, clock_());

    params_ = CopyParams{};
    params_.listPattern = run_.listPattern.c_str();
    params_.includePattern = run_.copyPattern.c_str();
    params_.ignorePattern = run_.skipPattern.c_str();
    params_.progress = &CopyRunner::onProgress;
    params_.showFiles = &CopyRunner::onShowFiles;
    params_.confirm = &CopyRunner::onConfirm;
    params_.confirmOverwrite = &CopyRunner::onOverwrite;
    params_.onError = &CopyRunner::onError;
    params_.userData = this;
    params_.flags = run_.flags & ~(copyAbort | copyFailed | copyReport | copyWriteFailed |
                                   copyYes | copySkip | copyRename);

    for (const std::string& s : run_.sources) {
        std::string target = cpyTargetPath(s, run_.destination, several);
        LoneEntry src(s), dst(target);
        if (!src || !dst) {
            noteFailure(ENOMEM);
            params_.flags |= copyFailed;
            break;
        }
        errno = 0;
        params_.flags |= RecursiveCopy(src.get(), dst.get(), &params_);
        // A failed write aborts without a report; its reason is still in
        // errno (the engine keeps it across removing the partial file).
        if ((params_.flags & copyWriteFailed) && !firstErr_)
            noteFailure(errno ? errno : EIO);
        finishEntry();
        if (params_.flags & copyAbort)
            break;
    }
    busy_ = false;
    // A failed write aborts the run, but it is a failure, not a stop.
    const bool writeFailed = (params_.flags & copyWriteFailed) != 0;
    return runEnded(firstErr_, !writeFailed && (params_.flags & copyAbort),
                    writeFailed || (params_.flags & copyFailed), kCopyAborted, kCopyFailed);
}

uint32_t CopyRunner::onProgress(int64_t done, int64_t total, void* self)
{
    auto* r = static_cast<CopyRunner*>(self);
    // The engine sets its bar back to 0 after each entry; the run's count
    // only grows.
    if (r->entrySize_ > 0 && done > r->entryDone_)
        r->entryDone_ = done < r->entrySize_ ? done : r->entrySize_;
    if (!r->pacer_.due())
        return 0;
    RunFigures f = r->meter_.figures(r->pacer_.now(), r->entryDone_);
    r->view_.cpyViewState(done, total, f, runProgressLine(f));
    return r->view_.cpyDispatch() ? copyAbort : 0;
}

uint32_t CopyRunner::onShowFiles(Udch* source, Udch* destination, void* self)
{
    auto* r = static_cast<CopyRunner*>(self);
    r->finishEntry();
    // The engine has just read the source's status: its size costs nothing.
    const DirEntry* e = DirEntryOf(source);
    r->entrySize_ = e && e->status && S_ISREG(e->status->st_mode) ? e->status->st_size : 0;
    r->meter_.entriesDone(1);
    r->view_.cpyViewFiles(entryPath(source), entryPath(destination));
    return 0;
}

uint32_t CopyRunner::onConfirm(Udch* source, Udch* destination, void* self)
{
    auto* r = static_cast<CopyRunner*>(self);
    return translate(r->view_.cpyAsk(entryPath(source), entryPath(destination)), copyYes, 0);
}

uint32_t CopyRunner::onOverwrite(Udch* source, Udch* destination, void* self)
{
    auto* r = static_cast<CopyRunner*>(self);
    RunAnswer a = r->view_.cpyOverwriteAsk(entryPath(destination), entryPath(source));
    // "Continue" is not offered here; a view that gives it anyway stops
    // the run rather than have the file replaced.
    if (a == RunAnswer::Rename)
        return copyRename;
    return a == RunAnswer::Skip ? copyAbort : translate(a, copyYes, copyOverwrite);
}

uint32_t CopyRunner::onError(Udch* entry, void* self)
{
    int err = errno;
    auto* r = static_cast<CopyRunner*>(self);
    r->noteFailure(err);
    RunAnswer a = r->view_.cpyError(std::strerror(err), entryPath(entry));
    return a == RunAnswer::Yes || a == RunAnswer::Skip ? 0 : copyAbort;
}

}  // namespace vantor
