/*
 * Merges the modes and owners of listed files for display, totals their trees, and changes
 * permission bits, owner and group. The merged masks fill the dialog's boxes; comparing them with
 * the boxes at Start gives the bits to set and clear, which are then applied to each entry's own
 * mode. The size count keeps a stack of open directories, so it can pause after an entry and
 * resume at the next call. The change recurses within one call, asking the view for answers; one
 * stop flag, tested between entries, unwinds it.
 */
#include "dialogs/model/proprun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "dirmodel/direntry.h"
#include "dirmodel/dirread.h"
#include "dirmodel/fdutil.h"
#include "dirmodel/syscalls.h"
#include "dirmodel/walker.h"
#include "foundation/usrgrp.h"

namespace vantor {

namespace {

const char kAborted[] = "Changing the permissions of the selected files aborted";

// Appends `name` to the blank-separated `list` unless it is one of its names.
void addName(std::string& list, const std::string& name) {
    size_t at = 0;
    // Compares whole pieces between blanks, so "adm" in the list does not hide a new "ad". An
    // empty list has one empty piece, which end > at keeps from counting as a match.
    while (at <= list.size()) {
        size_t end = list.find(' ', at);
        if (end == std::string::npos) end = list.size();
        if (list.compare(at, end - at, name) == 0 && end > at) return;
        at = end + 1;
    }
    if (!list.empty()) list += ' ';
    list += name;
}

std::string reasonOf(int err) {
    // This value is the directory reader's own code, so it is caught before strerror, which knows
    // only the system's errors.
    if (err == kDirReplacedErr) return "the directory was replaced by something else during the run";
    return std::strerror(err);
}

// The result points into `path`, so it holds only while that string lives unchanged. A path ending
// in a slash gives an empty name.
const char* baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1;
}

// The body of a $'...' word from `at` (after the opening quote) into `out`:
// \n, \t, \\, \' and \xHH stand for their characters. The position of
// the closing quote (or the end).
size_t readEscaped(const std::string& text, size_t at, std::string& out) {
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == '\'') return at;
        // A backslash that ends the text has nothing to escape and stays as it is.
        if (c != '\\' || at + 1 >= text.size()) {
            out += c;
            continue;
        }
        char e = text[++at];
        auto hex = [](char h) {
            return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        };
        if (e == 'n') {
            out += '\n';
        } else if (e == 't') {
            out += '\t';
        } else if (e == 'x' && at + 2 < text.size() && hex(text[at + 1]) >= 0 && hex(text[at + 2]) >= 0) {
            // For \x41 this gives 4 * 16 + 1 = 65, the letter A. `at` stands on the x, so two more
            // steps reach the last digit and the loop moves past it. Without two hex digits the
            // branch below keeps just the x.
            out += static_cast<char>(hex(text[at + 1]) * 16 + hex(text[at + 2]));
            at += 2;
        } else {
            out += e;  // \\ and \' and anything else: the character itself
        }
    }
    return at;
}

}  // namespace

std::vector<std::string> propSplitFiles(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    // Tells an empty quoted word from no word at all: a '' b gives three pieces, the middle one
    // empty, while a run of blanks gives none.
    bool inWord = false;
    char quote = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            // Inside single quotes a backslash is an ordinary character. Inside double quotes it
            // is dropped only before a character it escapes there: "a\"b" gives a"b, but "a\b"
            // keeps its backslash.
            if (c == quote)
                quote = 0;
            else if (quote == '"' && c == '\\' && i + 1 < text.size() &&
                     std::strchr("\"\\$`", text[i + 1]))
                cur += text[++i];
            else
                cur += c;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inWord) out.push_back(cur);
            cur.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '$' && i + 1 < text.size() && text[i + 1] == '\'') {
            // Lands on the closing quote, which the loop's ++i then passes. The word goes on after
            // it, so a$'\n'b is one path. With no closing quote the index is the text's size and
            // the loop ends.
            i = readEscaped(text, i + 2, cur);
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '\\' && i + 1 < text.size())
            cur += text[++i];
        else
            cur += c;
    }
    // The last word has no blank after it to push it. A quote left open ends here too and still
    // gives its word.
    if (inWord) out.push_back(cur);
    return out;
}

std::string propAbsolute(const std::string& baseDir, const std::string& path) {
    if (path.empty() || path[0] == '/' || baseDir.empty()) return path;
    return baseDir.back() == '/' ? baseDir + path : baseDir + "/" + path;
}

PropMerged propMergeFiles(const std::vector<std::string>& paths, Udch* users, Udch* groups) {
    PropMerged m;
    bool first = true;
    for (const std::string& p : paths) {
        if (p.empty()) continue;
        struct stat st;
        // The second call catches a link that leads nowhere: it is shown with the link's own mode
        // and owner instead of being counted as unreadable.
        if (stat(p.c_str(), &st) != 0 && lstat(p.c_str(), &st) != 0) {
            ++m.unreadable;
            continue;
        }
        uint16_t mode = st.st_mode & 0777;
        // Against what the files before had in common: a bit set in some and
        // clear in others shows up here whichever of them comes first.
        if (!first && mode != m.setMask) m.keepMask |= (mode ^ m.setMask);
        // Modes 0600 then 0644 give keepMask 0044 and setMask 0644; the other order gives the
        // same. `first` stays true over skipped files, so the first readable one is never compared
        // with the empty mask.
        m.setMask |= mode;
        first = false;
        const char* u = usrNameById(users, st.st_uid);
        const char* g = grpNameById(groups, st.st_gid);
        // An id without a name is shown as its number.
        addName(m.owners, u ? u : std::to_string(st.st_uid));
        addName(m.groups, g ? g : std::to_string(st.st_gid));
    }
    return m;
}

PropBits propChangedBits(uint16_t shownSet, uint16_t shownKeep, uint16_t boxSet,
                         uint16_t boxKeep) {
    // Shown set 0644 and keep 0044, boxes now set 0640 and keep 0004: the changed or differing
    // bits are 0044, less the kept 0004 leaves 0040. The result sets 0040 and clears nothing,
    // although the box for 0004 was ticked off.
    const uint16_t decided = (shownKeep | (shownSet ^ boxSet)) & ~boxKeep & 0777;
    return PropBits{static_cast<uint16_t>(decided & boxSet),
                    static_cast<uint16_t>(decided & ~boxSet)};
}

mode_t propNewMode(mode_t current, PropBits change) {
    // With set 0020 and clear 0005, a mode of 04755 becomes 04770. The file type in `current` is
    // dropped, so the result compares directly with st_mode & 07777.
    mode_t bits = ((current & ~static_cast<mode_t>(change.clear)) | change.set) & 0777;
    return (current & 07000) | bits;
}

std::string propSizeText(const PropSizes& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "Directories: %3lld, Files: %4lld, Links: %3lld, Size: %6.3f kBytes",
                  static_cast<long long>(s.dirs), static_cast<long long>(s.files),
                  static_cast<long long>(s.links), static_cast<double>(s.bytes) / 1000.0);
    return buf;
}

// ---- the size summary -------------------------------------------------------

struct PropSizeCount::Frame {
    // A frame under the top keeps its reader open, so reading resumes behind the child once the
    // child is popped.
    DirReader reader;
    std::string path;
};

// Constructor and destructor stand here because destroying the stack needs the complete Frame,
// which the header only declares.
PropSizeCount::PropSizeCount() = default;
PropSizeCount::~PropSizeCount() = default;

bool PropSizeCount::start(const std::vector<std::string>& paths, const std::string& baseDir) {
    stack_.clear();
    paths_.clear();
    for (const std::string& p : paths)
        if (!p.empty()) paths_.push_back(propAbsolute(baseDir, p));
    nextPath_ = 0;
    sizes_ = PropSizes();
    currentDir_.clear();
    running_ = !paths_.empty();
    return running_;
}

void PropSizeCount::stop() {
    stack_.clear();
    // The sizes are left alone, so the partial figures can still be shown; a later step() finds
    // running_ off and returns true at once.
    nextPath_ = paths_.size();
    running_ = false;
}

bool PropSizeCount::running() const { return running_; }

void PropSizeCount::countTop(const std::string& path) {
    struct stat st;
    if (sysStatAt(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISLNK(st.st_mode)) {
        ++sizes_.links;
    } else if (S_ISDIR(st.st_mode)) {
        // Counted before it is opened: a directory that cannot be opened still counts as one, only
        // its contents are missing from the sums.
        ++sizes_.dirs;
        auto f = std::make_unique<Frame>();
        if (f->reader.open(AT_FDCWD, path.c_str(), &st)) {
            f->path = path;
            currentDir_ = path;
            stack_.push_back(std::move(f));
        }
    } else {
        ++sizes_.files;
        sizes_.bytes += st.st_size;
    }
}

bool PropSizeCount::step(size_t budget) {
    // Leaving a finished directory costs no budget. A directory with two files uses up a budget of
    // 3 and returns false; the next call pops it, finds no path left and returns true.
    while (running_ && budget > 0) {
        if (stack_.empty()) {
            if (nextPath_ >= paths_.size()) {
                running_ = false;
                break;
            }
            countTop(paths_[nextPath_++]);
            --budget;
            continue;
        }
        Frame& f = *stack_.back();
        const char* name = nullptr;
        unsigned char recorded = DT_UNKNOWN;
        if (!f.reader.next(name, recorded)) {
            stack_.pop_back();
            currentDir_ = stack_.empty() ? std::string() : stack_.back()->path;
            continue;
        }
        --budget;
        unsigned char type = f.reader.typeOf(name, recorded);
        if (type == DT_DIR) {
            ++sizes_.dirs;
            auto child = std::make_unique<Frame>();
            if (child->reader.open(f.reader.fd(), name)) {
                // A listed "/" already ends in a slash, so its child becomes "/etc" and not
                // "//etc". Listed paths are never empty here, as start() drops those, so back() is
                // valid.
                child->path = f.path + (f.path.back() == '/' ? "" : "/") + name;
                currentDir_ = child->path;
                stack_.push_back(std::move(child));
            }
        } else if (type == DT_LNK) {
            ++sizes_.links;
        } else {
            ++sizes_.files;
            struct stat st;
            // The entry may have vanished or become a directory since its type was taken; it then
            // stays counted as a file but adds no bytes.
            if (sysStatAt(f.reader.fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
                sizes_.bytes += st.st_size;
        }
    }
    return !running_;
}

// ---- the change -------------------------------------------------------------

struct PropRunner::Walk {
    // The state of one run. `q` refers to the runner's own copy of the request, which must not
    // change until the walk ends.
    PropRunner& r;
    const PropRequest& q;
    Pattern include, ignore, list;
    uint32_t flags = 0;
    int firstErr = 0;

    Walk(PropRunner& runner, const PropRequest& request) : r(runner), q(request) {}

    bool stopped() const { return flags & walkStop; }

    // An error answered: Continue goes on, anything else stops.
    void report(const std::string& path, int err) {
        ++r.tally_.failed;
        // Only the first error is kept for the outcome; later ones are shown and counted in the
        // tally.
        if (!firstErr) firstErr = err;
        RunAnswer a = r.view_.propError(path, reasonOf(err));
        if (a != RunAnswer::Skip && a != RunAnswer::Yes && a != RunAnswer::All) flags |= walkStop;
    }

    // The change of one entry; 0 or the errno of the first call that failed.
    // `top`: a path the user listed, whose link is followed.
    int act(int parentFd, const char* name, bool top, bool isLink, const struct stat* own) {
        bool called = false;
        int noFollow = (top && isLink) ? 0 : AT_SYMLINK_NOFOLLOW;
        bool rights = (q.flags & propChangeRights) && !(isLink && !top);
        bool chmodDue = false;
        mode_t want = 0;
        struct stat st;
        const struct stat* cur = own;
        if (rights) {
            // The status handed over for a listed link describes the link itself. The bits must be
            // worked out from its target, so the status is read again, this time following.
            if (!cur || (top && isLink)) {
                if (sysStatAt(parentFd, name, &st, noFollow) != 0) return errno;
                cur = &st;
            }
            want = propNewMode(cur->st_mode, q.rights);
            // An entry that already has the wanted mode gets no call: 0644 with set 0040 stays
            // 0644.
            chmodDue = want != (cur->st_mode & 07777);
        }
        // An id of -1 tells the chown call to leave that one as it is, so owner and group can be
        // changed separately.
        uid_t uid = (q.flags & propChangeOwner) && q.uid >= 0 ? static_cast<uid_t>(q.uid)
                                                               : static_cast<uid_t>(-1);
        gid_t gid = (q.flags & propChangeGroup) && q.gid >= 0 ? static_cast<gid_t>(q.gid)
                                                               : static_cast<gid_t>(-1);
        // Owner and group first: the system takes the set-user-id and
        // set-group-id bits away on a change of owner, and the change of
        // the permission bits after it gives back what the entry had.
        if (uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) {
            called = true;
            if (sysFchownAt(parentFd, name, uid, gid, noFollow) != 0) return errno;
            // 04755 with no bit to change needs no chmod at first, but the chown may leave 0755.
            // The call is then forced to put 04755 back.
            if (rights && (cur->st_mode & 06000)) chmodDue = true;
        }
        if (chmodDue) {
            called = true;
            if (sysFchmodAt(parentFd, name, want, noFollow) != 0) return errno;
        }
        // Counts the entry once even when both calls were made, and only when neither failed.
        if (called) ++r.tally_.changed;
        return 0;
    }

    // One entry: `name` of `parentFd`, shown as `path`. `recorded` is the
    // type its directory recorded (DT_UNKNOWN for a listed path).
    void entry(int parentFd, const char* name, const std::string& path, bool top,
               unsigned char recorded) {
        struct stat st {};
        bool haveStat = false;
        unsigned char type = recorded;
        // The status is read only where it is needed: to learn the type, to check a directory when
        // opening it, or to get the mode for a rights change. Other entries go by the type their
        // directory recorded.
        if (top || type == DT_UNKNOWN || type == DT_DIR ||
            (type != DT_LNK && (q.flags & propChangeRights))) {
            if (sysStatAt(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                report(path, errno);
                return;
            }
            haveStat = true;
            // Everything that is neither directory nor link, devices and sockets included, is
            // handled as a file.
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        bool isDir = type == DT_DIR;
        bool isLink = type == DT_LNK;
        // Name patterns apply to non-directories only, listed ones included, and a match with
        // "Ignore" wins over "Enclose".
        if (!isDir) {
            const char* bn = baseName(path);
            if (ignore.active() && ignore.matches(bn)) return;
            if (include.active() && !include.matches(bn)) return;
        }
        if ((q.flags & walkDirsOnly) && !isDir) return;
        if ((q.flags & walkNoLinks) && isLink) return;

        ++r.tally_.visited;
        if (r.pacer_.due()) {
            r.view_.propViewFile(path);
            // The stop is taken before this entry is changed, though it already counts as visited.
            if (r.view_.propDispatch()) {
                flags |= walkStop;
                return;
            }
        }
        if (q.flags & walkConfirm) {
            RunAnswer a = r.view_.propAsk(path);
            // Returns before the listing as well, so a skipped directory leaves everything below
            // it untouched.
            if (a == RunAnswer::Skip) return;
            if (a != RunAnswer::Yes && a != RunAnswer::All) {
                flags |= walkStop;
                return;
            }
        }

        // A directory is opened before it is changed: a run that takes away
        // its own read right still lists what it changes. Should it not open
        // yet (no right to read before the change), it is tried again after.
        bool descend = isDir && (q.flags & walkRecursive);
        DirReader reader;
        bool opened = false;
        int openErr = 0;
        if (descend) {
            opened = reader.open(parentFd, name, &st);
            if (!opened) openErr = reader.error();
        }
        // With walkNoDirAction the directory itself keeps its mode and owner, but its contents are
        // still reached. When the change fails, the return below leaves out the contents too, even
        // if the answer was to go on.
        if (!((q.flags & walkNoDirAction) && isDir)) {
            if (int err = act(parentFd, name, top, isLink, haveStat ? &st : nullptr)) {
                report(path, err);
                return;
            }
        }
        if (!descend) return;
        // A directory of mode 0300 that is given 0400 can be listed only now. The three errors
        // excluded mean that the name no longer leads to the directory examined, which new rights
        // cannot cure.
        if (!opened && openErr != kDirReplacedErr && openErr != ELOOP && openErr != ENOTDIR) {
            opened = reader.open(parentFd, name, &st);
            if (!opened) openErr = reader.error();
        }
        if (!opened) {
            report(path, openErr ? openErr : EIO);
            return;
        }
        DirNameBatch batch;
        // All names are gathered before any child is changed. After a reading error answered with
        // Continue, the names already in the batch are still worked through.
        if (int err = dirListNames(reader, &list, false, batch)) report(path, err);
        if (stopped()) return;
        batch.sort();
        std::string child;
        // The children are reached through this descriptor, so `reader` must stay open until the
        // loop ends; each level of the recursion holds its own.
        int dirFd = reader.fd();
        for (size_t i = 0; i < batch.size() && !stopped(); ++i) {
            const char* cn = batch.name(i);
            if (!joinPath(path, cn, child)) {
                report(child, ENAMETOOLONG);
                continue;
            }
            entry(dirFd, cn, child, false, batch.type(i));
        }
    }
};

PropRunner::PropRunner(PropRunView& view, RunClock clock) : view_(view), pacer_(std::move(clock)) {}

RunOutcome PropRunner::propStart(const PropRequest& request) {
    RunOutcome o;
    // The view dispatches events during a run, so a second start can arrive from inside the first.
    // It must be turned away before run_ and tally_ are overwritten, as the walk is still using
    // them.
    if (busy_) return runRefusal("propStart", "a change is already running", EBUSY);
    run_ = request;
    tally_ = PropTally();
    Walk w(*this, run_);
    // Points into run_, which stays unchanged until the message is built. All three patterns are
    // compiled before any entry is touched, so a refused run has changed nothing.
    const char* bad = nullptr;
    if (!compileSelector(w.include, run_.enclose.c_str(), true))
        bad = run_.enclose.c_str();
    else if (!compileSelector(w.ignore, run_.ignore.c_str(), false))
        bad = run_.ignore.c_str();
    else if (!compileSelector(w.list, run_.dirFilter.c_str(), true))
        bad = run_.dirFilter.c_str();
    if (bad) return runRefusal("propStart", std::string("[") + bad + "] is not a valid pattern", EINVAL);

    std::vector<std::string> paths;
    for (const std::string& p : run_.paths)
        if (!p.empty()) paths.push_back(propAbsolute(run_.baseDir, p));
    if (paths.empty()) return o;

    busy_ = true;
    pacer_.restart();
    for (const std::string& p : paths) {
        // `top` is true only here, which is why a link is followed only when the user listed it.
        w.entry(AT_FDCWD, p.c_str(), p, true, DT_UNKNOWN);
        if (w.stopped()) break;
    }
    busy_ = false;
    // Set on success as well: if one path of three fails and the user continues, the run ends
    // Succeeded with that path's error and reason filled in.
    o.err = w.firstErr;
    if (w.firstErr) o.reason = reasonOf(w.firstErr);
    if (w.stopped()) {
        o.end = RunEnd::Aborted;
        o.message = kAborted;
    } else {
        o.end = RunEnd::Succeeded;
    }
    return o;
}

}  // namespace vantor
