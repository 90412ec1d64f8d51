/*
 * Turns a list of sources into links, one MakeLink call per source, and sums the run up as a
 * single outcome. lnkStart fixes all paths first, since a relative link's text depends on them,
 * then passes one LinkParams through the loop. While a link is made, the two static callbacks
 * reach the runner through userData, put the question to the view and translate its answer into
 * copy flags. The loop reads copyAbort from those flags to end early, and firstErr_ keeps the
 * first errno for the outcome.
 */
#include "dialogs/model/linkrun.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "dialogs/model/copyrun.h"
#include "dialogs/model/entryholder.h"
#include "dirmodel/copyengine.h"
#include "dirmodel/direntry.h"
#include "dirmodel/linkengine.h"
#include "foundation/strutil.h"

namespace vantor {

namespace {

const char kSeveralNeedDir[] =
    "For more as one selection the destination must\nbe a directory or none existing file";
const char kLinkAborted[] = "Linking the selected files is aborted";
const char kLinkFailed[] = "An error detected by linking process";

std::string baseName(const std::string& path)
{
    // The root is returned whole because cutting after its slash would leave an empty name.
    std::string n = lnkNormalPath(path);
    return n == "/" ? n : n.substr(n.rfind('/') + 1);
}

bool leadsToDir(const std::string& path)
{
    // stat follows links, so a link to a directory counts; a path with nothing behind it gives
    // false.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string lnkLinkPath(const std::string& source, const std::string& destination,
                        bool severalSources)
{
    // Source /a/x with the existing directory /d gives /d/x. With several sources the disk is not
    // consulted.
    if (severalSources || leadsToDir(destination)) {
        std::string d = destination;
        if (d.empty() || d.back() != '/')
            d += '/';
        return d + baseName(source);
    }
    return destination;
}

RunOutcome LinkRunner::lnkStart(const LinkRequest& request)
{
    // Refused before made_ is cleared, so a call from an event dispatched during a question leaves
    // the current run's list intact.
    if (busy_)
        return runRefusal("lnkStart", "a link run is under way already", EBUSY);
    LinkRequest run = request;
    made_.clear();
    cpyAbsoluteList(run.sources, run.baseDir);
    if (run.sources.empty())
        return RunOutcome{};
    if (run.destination.empty())
        return runRefusal("lnkStart", "No destination given; nothing linked", EINVAL);
    // The links' paths are worked out from the names (a relative link's
    // text depends on them), so the destination is taken the same way.
    run.destination = lnkNormalPath(cpyAbsolute(run.destination, run.baseDir));

    bool several = run.sources.size() > 1;
    if (several) {
        LoneEntry dest(run.destination);
        if (!dest || dirCreateDir(dest.get(), UGetUmask(0)) != 0) {
            // errno is saved before the message is built, as building strings may change it.
            int err = errno;
            return runRefusal("lnkStart",
                              std::string(kSeveralNeedDir) + "\n[" + std::strerror(err) + "]",
                              err);
        }
    }

    busy_ = true;
    firstErr_ = 0;
    LinkParams params;
    params.confirmOverwrite = &LinkRunner::onOverwrite;
    params.onError = &LinkRunner::onError;
    params.userData = this;
    for (const std::string& s : run.sources) {
        std::string made;
        MakeLink(s, lnkLinkPath(s, run.destination, several), run.relative, &params, &made);
        // The path comes from MakeLink, not from the one asked for, so a renamed link is listed
        // under its real name.
        if (!made.empty())
            made_.push_back(made);
        if (params.flags & copyAbort)
            break;
    }
    busy_ = false;
    return runEnded(firstErr_, params.flags & copyAbort, params.flags & copyFailed, kLinkAborted,
                    kLinkFailed);
}

uint32_t LinkRunner::onOverwrite(const char* link, const char* source, void* self)
{
    auto* r = static_cast<LinkRunner*>(self);
    switch (r->view_.lnkOverwriteAsk(link, source)) {
    case RunAnswer::Yes:
        return copyYes;
    case RunAnswer::All:
        return copyOverwrite;
    case RunAnswer::Rename:
        return copyRename;
    case RunAnswer::Skip:  // not offered: nothing is replaced unasked
    case RunAnswer::Cancel:
    case RunAnswer::Closed:
        break;
    }
    return copyAbort;
}

uint32_t LinkRunner::onError(const char* path, void* self)
{
    // errno is read before the view runs, since its dialog may overwrite it.
    int err = errno;
    auto* r = static_cast<LinkRunner*>(self);
    if (!r->firstErr_ && err)
        r->firstErr_ = err;
    RunAnswer a = r->view_.lnkError(std::strerror(err), path ? path : "");
    return a == RunAnswer::Yes || a == RunAnswer::Skip ? 0 : copyAbort;
}

}  // namespace vantor
