#include "dialogs/model/findrun.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "dirmodel/dirread.h"
#include "dirmodel/fdutil.h"
#include "dirmodel/syscalls.h"
#include "dirmodel/walker.h"

namespace vantor {

namespace {

// Names looked at between two looks at the clock inside one directory.
constexpr unsigned kCheckEvery = 256;

// "/a/b/" -> "/a/b"; "/" and "" stay.
std::string trimSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

const char* baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || path.size() == 1) return path.c_str();
    return path.c_str() + slash + 1;
}

}  // namespace

// What stays the same through one search: the patterns, compiled once, and
// the hits not yet handed to the view.
struct FindRunner::Walk {
    FindRunner& run;
    Pattern include;
    Pattern ignore;
    Pattern filter;
    std::vector<std::string> pending;
    FindOutcome outcome;
    bool stopped = false;
    unsigned sinceCheck = 0;

    explicit Walk(FindRunner& r) : run(r) {}

    bool wanted(const char* name) const {
        if (include.active() && !include.matches(name)) return false;
        return !(ignore.active() && ignore.matches(name));
    }

    void hit(const std::string& path) {
        pending.push_back(path);
        ++outcome.hits;
    }

    void flush() {
        if (pending.empty()) return;
        run.view_.fndAddHits(pending);
        pending.clear();
    }

    // Where the view is served: the hits so far go out, the progress line
    // names the directory, and the display's events are dispatched.
    void serve(const std::string& dir) {
        sinceCheck = 0;
        if (stopped || !run.pacer_.due()) return;
        flush();
        run.view_.fndViewState(&dir);
        if (run.view_.fndDispatch()) stopped = true;
    }

    void tick(const std::string& dir) {
        if (++sinceCheck >= kCheckEvery) serve(dir);
    }

    // Lists the directory `name` of `parentFd`, whose full path is `path`,
    // and walks its children in name order. `path` is the caller's buffer,
    // given back as it came.
    void descend(int parentFd, const char* name, std::string& path) {
        serve(path);
        if (stopped) return;
        DirReader reader;
        // O_NOFOLLOW: whatever sits at the name now, a link is not entered.
        if (!reader.open(parentFd, name)) return;
        ++outcome.directories;
        DirNameBatch batch;
        dirListNames(reader, &filter, false, batch);
        batch.sort();
        const size_t keep = path.size();
        for (size_t i = 0; i < batch.size() && !stopped; ++i) {
            const char* child = batch.name(i);
            path.resize(keep);
            if (path.empty() || path.back() != '/') path.push_back('/');
            path.append(child, batch.length(i));
            if (wanted(child)) hit(path);
            unsigned char type = reader.typeOf(child, batch.type(i));
            if (type == DT_DIR) {
                descend(reader.fd(), child, path);
            } else {
                path.resize(keep);
                tick(path);
            }
        }
        path.resize(keep);
    }

    // The members of the start directory, none entered, every one looked at.
    void members(const std::string& dir) {
        serve(dir);
        if (stopped) return;
        DirReader reader;
        if (!reader.open(AT_FDCWD, dir.c_str())) return;
        ++outcome.directories;
        DirNameBatch batch;
        dirListNames(reader, nullptr, false, batch);
        batch.sort();
        std::string path;
        for (size_t i = 0; i < batch.size() && !stopped; ++i) {
            const char* child = batch.name(i);
            if (wanted(child)) {
                path.assign(dir);
                if (path.back() != '/') path.push_back('/');
                path.append(child, batch.length(i));
                hit(path);
            }
            tick(dir);
        }
    }
};

FindRunner::FindRunner(FindRunView& view, RunClock clock, int64_t intervalMs)
    : view_(view), pacer_(std::move(clock), intervalMs) {}

FindOutcome FindRunner::fndStart(const FindRequest& request) {
    Walk walk(*this);
    // A "Find" or "Skip/Ignore" that does not compile would list every
    // name or none: the search refuses instead of answering wrongly.
    if (!compileSelector(walk.include, request.findPattern.c_str(), true)) {
        walk.outcome.end = FindEnd::BadPattern;
        walk.outcome.badPattern = request.findPattern;
    } else if (!compileSelector(walk.ignore, request.skipPattern.c_str(), false)) {
        walk.outcome.end = FindEnd::BadPattern;
        walk.outcome.badPattern = request.skipPattern;
    }
    if (walk.outcome.end == FindEnd::BadPattern) {
        std::fprintf(stderr, "fndStart: Pattern [%s] is not a valid wildcard\n",
                     walk.outcome.badPattern.c_str());
        return walk.outcome;
    }
    // The listing filter only narrows what is looked at: one that does not
    // compile looks at everything.
    compileSelector(walk.filter, request.filterPattern.c_str(), true);

    std::string dir = trimSlashes(request.directory);
    struct stat st;
    if (dir.empty() || sysStatAt(AT_FDCWD, dir.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode)) {
        walk.outcome.end = FindEnd::NoDirectory;
        return walk.outcome;
    }

    busy_ = true;
    view_.fndBegin();
    pacer_.restart();
    if (request.recursive) {
        if (walk.wanted(baseOf(dir))) walk.hit(dir);
        std::string path = dir;
        walk.descend(AT_FDCWD, dir.c_str(), path);
    } else {
        walk.members(dir);
    }
    walk.flush();
    view_.fndViewState(nullptr);
    busy_ = false;
    walk.outcome.end = walk.stopped ? FindEnd::Stopped : FindEnd::Done;
    return walk.outcome;
}

}  // namespace vantor
