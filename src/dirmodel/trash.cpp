// The trash: moving entries in with their records, and back out.
#include "dirmodel/trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dirmodel/fdutil.h"
#include "dirmodel/syscalls.h"
#include "foundation/strutil.h"

namespace vantor {

namespace {

const char kInfoSuffix[] = ".trashinfo";
// This limit is in bytes and applies to one path component. The record's name must fit in it, so
// an entry's own name in the trash gets ten bytes less.
constexpr size_t kNameMax = 255;

TrashResult failure(int err, std::string message)
{
    TrashResult r;
    // Zero in `err` means done to the caller, so a failure that arrives with errno 0 is turned
    // into EIO and cannot pass for success.
    r.err = err ? err : EIO;
    r.message = std::move(message);
    return r;
}

std::string withReason(const std::string& text, int err)
{
    return text + "\n(" + std::strerror(err) + ")";
}

std::string parentOf(const std::string& path)
{
    std::string parent, base;
    splitPath(path.c_str(), parent, base);
    return parent;
}

std::string baseOf(const std::string& path)
{
    std::string parent, base;
    splitPath(path.c_str(), parent, base);
    return base;
}

bool allDigits(const std::string& s)
{
    // An empty text is refused up front because the loop would otherwise accept it;
    // trashOfFilesDir relies on this to turn down a bare ".Trash-".
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The canonical path of a directory we hold open: the path resolved by
// the library, checked to name the very directory of the descriptor (a
// rename between the two calls cannot make the record lie).
bool canonicalDir(const std::string& typed, int fd, std::string& out)
{
    // With a null buffer realpath allocates the result itself, so it has to be freed here once it
    // has been copied.
    char* real = realpath(typed.c_str(), nullptr);
    if (!real)
        return false;
    out = real;
    std::free(real);
    struct stat a, b;
    if (sysFstat(fd, &a) != 0 || sysStatAt(AT_FDCWD, out.c_str(), &b, 0) != 0)
        return false;
    if (!sameFile(a, b)) {
        // Both stat calls succeeded, so errno says nothing useful at this point. It is set by hand
        // because trashMove builds its message from it.
        errno = EAGAIN;
        return false;
    }
    return true;
}

// Opens (making it 0700 when missing) the directory `name` under `dirFd`,
// which must be a real directory owned by `uid` when `owner` is asked for;
// links are never followed.
Fd openOwnDir(int dirFd, const char* name, bool make, const uid_t* owner)
{
    // EEXIST is accepted without asking what holds the name: the open below settles that, since
    // O_DIRECTORY and O_NOFOLLOW reject a file or a link.
    if (make && sysMkdirAt(dirFd, name, 0700) != 0 && errno != EEXIST)
        return Fd();
    Fd fd(sysOpenAt(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok())
        return fd;
    struct stat st;
    // The owner is read from the open descriptor and not from the name, so the directory tested is
    // the one handed back, even if the name is changed meanwhile.
    if (sysFstat(fd.get(), &st) != 0)
        return Fd();
    if (owner && st.st_uid != *owner) {
        errno = EPERM;
        return Fd();
    }
    return fd;
}

// Makes the missing directories of an absolute path, 0700 each, as the
// home trash and the directories above it are made on first use.
bool makePath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    // Starts behind the leading slash and makes one longer prefix per round. For "/a/b" the rounds
    // give pos 1, next 2, prefix "/a", then pos 3, next 4, prefix "/a/b"; pos becomes 5 and the
    // loop ends.
    size_t pos = 1;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        std::string prefix = path.substr(0, next);
        // `next > pos` skips the empty part of a doubled or trailing slash. EEXIST is the normal
        // case for the upper directories.
        if (next > pos && sysMkdirAt(AT_FDCWD, prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        pos = next + 1;
    }
    return true;
}

// The device of a path or, when it does not exist yet, of the nearest
// directory above it that does.
bool deviceOf(std::string path, dev_t& dev)
{
    struct stat st;
    for (;;) {
        if (sysStatAt(AT_FDCWD, path.c_str(), &st, 0) == 0) {
            dev = st.st_dev;
            return true;
        }
        // Climbing is right for a missing path alone. Another error, or reaching the root, ends
        // the search, and trashMove then turns to a volume trash.
        if (errno != ENOENT || path == "/" || path.empty())
            return false;
        path = parentOf(path);
    }
}

// The top directory of the file system holding the canonical directory
// `dir` (of device `dev`): the highest directory above it on that device.
std::string volumeTop(const std::string& dir, dev_t dev)
{
    std::string top = dir;
    // With "/mnt/usb" mounted and `dir` "/mnt/usb/a/b", it climbs to "/mnt/usb" and stops there
    // because "/mnt" has another device. This needs a canonical `dir`: the textual parent of a
    // path through a link could lie on a different file system.
    while (top != "/") {
        std::string up = parentOf(top);
        struct stat st;
        if (sysStatAt(AT_FDCWD, up.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != dev)
            break;
        top = up;
    }
    return top;
}

std::string joined(const std::string& dir, const std::string& name)
{
    // The root already ends in a slash, so it is handled apart to avoid "//name". Prefix
    // arithmetic in trashMove depends on single slashes.
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// A trash found or made, with its parts open.
struct OpenTrash {
    // The path serves messages and results; the work inside the trash goes through the descriptors
    // below, which keep naming the same directories if the path is renamed.
    std::string dir;
    std::string top;  // the volume's top; empty for the home trash
    Fd trash, files, info;
};

bool openParts(OpenTrash& t, bool make)
{
    // `make` is true when moving in and false when restoring, so a restore from a directory that
    // is no trash creates nothing in it. On failure errno tells why.
    t.files = openOwnDir(t.trash.get(), "files", make, nullptr);
    if (!t.files.ok())
        return false;
    t.info = openOwnDir(t.trash.get(), "info", make, nullptr);
    return t.info.ok();
}

// The volume trash of `top`: "$top/.Trash/$uid" when ".Trash" is a sticky
// directory, else "$top/.Trash-$uid". False with errno when neither can be
// used.
bool openVolumeTrash(const std::string& top, uid_t uid, OpenTrash& t)
{
    // O_PATH is enough for a descriptor that just serves as the base of *at calls, and it needs no
    // read permission on the volume's top.
    Fd topFd(sysOpenAt(AT_FDCWD, top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!topFd.ok())
        return false;
    std::string uidText = std::to_string(static_cast<unsigned long>(uid));
    struct stat st;
    // The sticky bit keeps users from removing or renaming each other's directories in a shared,
    // writable ".Trash". The entry is examined without following links, so a link fails the
    // S_ISDIR test.
    if (sysStatAt(topFd.get(), ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX)) {
        // No owner is asked for here because the shared directory serves several users; the
        // ownership test applies to the uid directory inside it.
        Fd shared = openOwnDir(topFd.get(), ".Trash", false, nullptr);
        if (shared.ok()) {
            t.trash = openOwnDir(shared.get(), uidText.c_str(), true, &uid);
            if (t.trash.ok() && openParts(t, true)) {
                t.dir = joined(top, ".Trash/" + uidText);
                t.top = top;
                return true;
            }
        }
    }
    std::string own = ".Trash-" + uidText;
    // Reached when ".Trash" is absent or unfit, and also when opening the shared way failed
    // part-way. The descriptors set by that attempt are replaced here and in openParts.
    t.trash = openOwnDir(topFd.get(), own.c_str(), true, &uid);
    if (!t.trash.ok() || !openParts(t, true))
        return false;
    t.dir = joined(top, own);
    t.top = top;
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    // A write may take fewer bytes than offered, so the loop goes on from `done`. A signal before
    // any byte was written just repeats the call.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = sysWrite(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A write of zero bytes sets no errno; without this value the caller would report a
            // stale reason, and retrying could loop forever.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Renames without replacing; where the file system cannot promise that,
// looks first (the small window left is that of any rename).
int renameNoReplace(int fromDir, const char* from, int toDir, const char* to)
{
    if (sysRenameNoReplace(fromDir, from, toDir, to) == 0)
        return 0;
    // These two errors mean the no-replace rename may be unsupported; other errors, EEXIST among
    // them, are final. EINVAL also comes from moving a directory into itself, in which case the
    // plain rename below fails the same way.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat st;
    if (sysStatAt(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    // Only ENOENT shows that the name is free. After another stat error the target's state is
    // unknown, and a plain rename might replace something.
    if (errno != ENOENT)
        return -1;
    return sysRenameAt(fromDir, from, toDir, to);
}

// The name in the trash for the n-th try: "name", "name.2", ...; cut so
// that the record's name still fits the name limit.
std::string trashNameFor(const std::string& base, int n)
{
    std::string suffix = n > 1 ? "." + std::to_string(n) : std::string();
    // `sizeof` counts the closing NUL, hence the -1. A 250-byte base is cut to 255 - 10 = 245
    // bytes on the first try; on the second, ".2" leaves 243, so name and suffix again make 245
    // and the record's name is exactly 255.
    size_t room = kNameMax - (sizeof kInfoSuffix - 1) - suffix.size();
    std::string name = base.size() > room ? base.substr(0, room) : base;
    return name + suffix;
}

}  // namespace

// ---- records ------------------------------------------------------------------

std::string trashEncodePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    // The bytes are taken as unsigned so that `c >> 4` stays within 0..15 as an index for bytes
    // above 127. A space becomes "%20" and a UTF-8 "é" becomes "%C3%A9"; "/" stays as it is, so
    // the path keeps its parts.
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool trashDecodePath(const std::string& encoded, std::string& out)
{
    auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            // Two characters must follow the percent sign. "%41" has size 3, so 0 + 2 passes and
            // gives 4 * 16 + 1 = 65, "A"; "%4" has size 2 and is refused.
            if (i + 2 >= encoded.size())
                return false;
            int hi = digit(encoded[i + 1]), lo = digit(encoded[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // Tested after decoding, so "%00" is caught as well as a raw NUL. The path later goes to
        // system calls as a C string, which would end at that byte. On a false return `out` may
        // hold the part decoded so far.
        if (c == '\0')
            return false;
        out += c;
    }
    return true;
}

std::string trashInfoText(const std::string& path, time_t when)
{
    struct tm local;
    char date[32] = "";
    // localtime_r fills a caller's buffer, so no shared static state is involved. The time is
    // written as local time without a zone.
    if (localtime_r(&when, &local))
        std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + trashEncodePath(path) + "\nDeletionDate=" + date + "\n";
}

namespace {

bool validDate(const std::string& d)
{
    static const char form[] = "dddd-dd-ddTdd:dd:dd";
    if (d.size() != sizeof form - 1)
        return false;
    for (size_t i = 0; i < d.size(); ++i) {
        // A "d" in the form stands for one digit, and other characters must match exactly, so the
        // text has to be 19 characters long.
        if (form[i] == 'd' ? (d[i] < '0' || d[i] > '9') : d[i] != form[i])
            return false;
    }
    return true;
}

// No "." or ".." part, no empty part (but the leading "/"), no trailing "/".
bool validRecordPath(const std::string& p)
{
    if (p.empty() || p == "/")
        return false;
    // The leading slash is stepped over so that it does not count as an empty part. "/a//b" and
    // "a/b/" both yield an empty part and are refused, while "a/b" and "/a/b" pass.
    size_t pos = p[0] == '/' ? 1 : 0;
    for (;;) {
        size_t next = p.find('/', pos);
        std::string part = p.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (next == std::string::npos)
            return true;
        pos = next + 1;
    }
}

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool refuse(std::string* why, const char* text)
{
    if (why)
        *why = text;
    return false;
}

}  // namespace

bool trashParseInfo(const std::string& text, TrashInfo& out, std::string* why)
{
    // Starts from an empty record, so nothing from an earlier use survives. A refusal further down
    // can still leave fields filled in; callers should use `out` after a true return.
    out = TrashInfo();
    bool inGroup = false, sawGroup = false, havePath = false, haveDate = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\0') != std::string::npos)
            return refuse(why, "a NUL byte in the record");
        // The blank test comes first and guarantees that `line[0]` exists for this test and the
        // ones after it.
        if (trimmed(line).empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Any group header after the first ends the part that is read, even a second "[Trash
            // Info]", so the lines below it are skipped.
            if (sawGroup) {
                inGroup = false;  // other groups are someone else's business
                continue;
            }
            if (line != "[Trash Info]")
                return refuse(why, "the record does not begin with [Trash Info]");
            sawGroup = inGroup = true;
            continue;
        }
        if (!sawGroup)
            return refuse(why, "the record does not begin with [Trash Info]");
        if (!inGroup)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            return refuse(why, "a line without '=' in the record");
        std::string key = trimmed(line.substr(0, eq));
        std::string value = line.substr(eq + 1);
        // Blanks are stripped from the front of the value but not from its end, so trailing blanks
        // count as part of the path. Keys are trimmed on both sides, and unknown keys are passed
        // over.
        size_t lead = value.find_first_not_of(" \t");
        value = lead == std::string::npos ? std::string() : value.substr(lead);
        if (key == "Path") {
            // A repeated key is refused instead of letting one of the two win, as it would be
            // unclear where the entry belongs.
            if (havePath)
                return refuse(why, "two Path lines in the record");
            havePath = true;
            if (!trashDecodePath(value, out.path))
                return refuse(why, "a badly encoded Path in the record");
            if (!validRecordPath(out.path))
                return refuse(why, "an unusable Path in the record");
        } else if (key == "DeletionDate") {
            if (haveDate)
                return refuse(why, "two DeletionDate lines in the record");
            haveDate = true;
            if (!validDate(value))
                return refuse(why, "a bad DeletionDate in the record");
            out.deletionDate = value;
        }
    }
    if (!sawGroup)
        return refuse(why, "the record does not begin with [Trash Info]");
    if (!havePath)
        return refuse(why, "the record names no Path");
    return true;
}

// ---- places ---------------------------------------------------------------------

TrashPlaces trashDefaultPlaces()
{
    TrashPlaces p;
    // The effective uid is used because it owns the directories this process creates, and
    // openOwnDir compares ownership against it.
    p.uid = geteuid();
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative value is ignored and HOME is tried instead. When neither is absolute, homeTrash
    // stays empty and trashMove goes to the volume trash.
    if (data && data[0] == '/')
        p.homeTrash = std::string(data) + "/Trash";
    else if (home && home[0] == '/')
        p.homeTrash = std::string(home) + (std::string(home) == "/" ? "" : "/") +
                      ".local/share/Trash";
    // Removes one slash per round: "/data///Trash" needs two rounds to become "/data/Trash".
    while (p.homeTrash.size() > 1 && p.homeTrash.find("//") != std::string::npos)
        p.homeTrash.erase(p.homeTrash.find("//"), 1);
    return p;
}

std::string trashOfFilesDir(const std::string& dirIn, const TrashPlaces& places)
{
    std::string dir = dirIn;
    // Without this, a path typed as ".../files/" might not split into the base name "files".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (baseOf(dir) != "files")
        return std::string();
    std::string trashDir = parentOf(dir);
    struct stat info, here;
    std::string infoDir = joined(trashDir, "info");
    if (sysStatAt(AT_FDCWD, infoDir.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode) || sysStatAt(AT_FDCWD, trashDir.c_str(), &here, 0) != 0)
        return std::string();
    struct stat home;
    // The home trash is recognised by file identity and not by spelling, so a path that reaches it
    // through a link still matches.
    if (!places.homeTrash.empty() &&
        sysStatAt(AT_FDCWD, places.homeTrash.c_str(), &home, 0) == 0 && sameFile(home, here))
        return trashDir;
    std::string name = baseOf(trashDir);
    // `substr(7)` runs only after the seven-character prefix matched, so it cannot start past the
    // end of a shorter name.
    if (name.compare(0, 7, ".Trash-") == 0 && allDigits(name.substr(7)))
        return trashDir;
    if (allDigits(name) && baseOf(parentOf(trashDir)) == ".Trash")
        return trashDir;
    return std::string();
}

// ---- moving in ----------------------------------------------------------------

TrashResult trashMove(const std::string& path, const TrashPlaces& places, time_t now)
{
    if (path.empty() || path[0] != '/' || path.size() > kPathMax)
        return failure(EINVAL, "Cannot move [" + path + "] to the trash: not a full path");
    std::string base;
    Fd parent = openParent(path.c_str(), base);
    if (!parent.ok())
        return failure(errno, withReason("Cannot reach [" + path + "]", errno));
    if (base == "." || base == ".." || base == "/")
        return failure(EINVAL, "[" + path + "] cannot be moved to the trash");
    struct stat entry, dirSt;
    // Looks at the entry before any trash directory or record is made, so a missing entry leaves
    // no traces. `entry` describes a link itself, not its target.
    if (sysStatAt(parent.get(), base.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return failure(errno, withReason("Cannot move [" + path + "] to the trash", errno));
    std::string dir;
    if (!canonicalDir(parentOf(path), parent.get(), dir) || sysFstat(parent.get(), &dirSt) != 0)
        return failure(errno, withReason("Cannot reach [" + path + "]", errno));
    // Built from the resolved directory and the unresolved last name, so the record stays valid if
    // a link on the typed path changes, and a trashed link is recorded under its own name.
    std::string full = joined(dir, base);

    // The trash on the file system of the entry's directory: the entry is
    // renamed within it, so that is the one that counts.
    OpenTrash t;
    dev_t homeDev;
    // The order of the tests matters: `homeDev` has a value only after deviceOf returned true.
    bool home = !places.homeTrash.empty() && deviceOf(places.homeTrash, homeDev) &&
                homeDev == dirSt.st_dev;
    if (home) {
        // Done after the device test, so the home trash is not created for an entry that will go
        // to another volume.
        if (!makePath(places.homeTrash))
            return failure(errno, withReason("Cannot make the trash [" + places.homeTrash + "]",
                                             errno));
        t.trash = Fd(sysOpenAt(AT_FDCWD, places.homeTrash.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!t.trash.ok() || !openParts(t, true))
            return failure(errno, withReason("Cannot use the trash [" + places.homeTrash + "]",
                                             errno));
        t.dir = places.homeTrash;
    } else {
        std::string top = volumeTop(dir, dirSt.st_dev);
        if (!openVolumeTrash(top, places.uid, t))
            return failure(errno, withReason("There is no usable trash on the file system of\n[" +
                                                 path + "]\nNothing was moved.",
                                             errno));
    }
    // An entry of this very trash, or the trash itself, stays where it is.
    struct stat filesSt, trashSt;
    // Identity decides here too, so an entry already in files/ is caught however its path was
    // typed.
    if (sysFstat(t.files.get(), &filesSt) == 0 && sameFile(filesSt, dirSt))
        return failure(EINVAL, "[" + path + "] is in the trash already");
    if (sysFstat(t.trash.get(), &trashSt) == 0 && sameFile(trashSt, entry))
        return failure(EINVAL, "[" + path + "] is the trash itself");

    std::string recordPath = full;
    if (!t.top.empty()) {
        // A volume's records name their entries from the volume's top, so
        // that the volume may be mounted elsewhere.
        recordPath = t.top == "/" ? full.substr(1) : full.substr(t.top.size() + 1);
    }
    std::string text = trashInfoText(recordPath, now);

    for (int n = 1; n < 100000; ++n) {
        std::string name = trashNameFor(base, n);
        std::string record = name + kInfoSuffix;
        // Creating the record with O_EXCL is what claims the name. Two processes trashing the same
        // name cannot both succeed, and the loser goes on to the next number.
        Fd rec(sysOpenAt(t.info.get(), record.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!rec.ok()) {
            if (errno == EEXIST)
                continue;
            return failure(errno, withReason("Cannot write the trash record of [" + path + "]",
                                             errno));
        }
        auto dropRecord = [&] {
            // The unlink may overwrite errno, so the value from before it is put back.
            int saved = errno;
            sysUnlinkAt(t.info.get(), record.c_str(), 0);
            errno = saved;
        };
        // The record is on disk before the entry moves: a crash in between
        // leaves a record without an entry, never an entry nobody can place.
        if (!writeAll(rec.get(), text) || sysFdatasync(rec.get()) != 0 || !rec.close()) {
            // The close stands last in the condition because some file systems report a write
            // error only then. The reason is saved before the clean-up calls can change it.
            int err = errno;
            rec.reset();
            dropRecord();
            return failure(err, withReason("Cannot write the trash record of [" + path +
                                               "]\nNothing was moved.",
                                           err));
        }
        if (renameNoReplace(parent.get(), base.c_str(), t.files.get(), name.c_str()) != 0) {
            int err = errno;
            dropRecord();
            // This happens when files/ holds "a" but info/ has no "a.trashinfo": the fresh record
            // is dropped and the next round tries "a.2".
            if (err == EEXIST)
                continue;  // an entry without a record holds the name
            // Equal device numbers do not rule this out: Linux also refuses a rename between two
            // mounts of the same file system.
            if (err == EXDEV)
                return failure(err, "[" + path + "] is not on the file system of the trash\n[" +
                                        t.dir + "]\nNothing was moved.");
            return failure(err, withReason("Cannot move [" + path + "] to the trash", err));
        }
        TrashResult r;
        r.trashDir = t.dir;
        r.trashName = name;
        return r;
    }
    return failure(EEXIST, "The trash holds too many entries named [" + base + "]");
}

// ---- moving out ---------------------------------------------------------------

TrashResult trashRestore(const std::string& trashDir, const std::string& name)
{
    // The name must be a single component, so it cannot lead out of files/ or info/. The length
    // test allows 245 bytes, the longest name trashNameFor produces.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.size() + sizeof kInfoSuffix - 1 > kNameMax)
        return failure(EINVAL, "[" + name + "] is not an entry of the trash");
    OpenTrash t;
    t.trash = Fd(sysOpenAt(AT_FDCWD, trashDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!t.trash.ok() || !openParts(t, false))
        return failure(errno, withReason("Cannot open the trash [" + trashDir + "]", errno));

    std::string record = name + kInfoSuffix;
    Fd rec(sysOpenAt(t.info.get(), record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!rec.ok())
        return failure(errno, withReason("[" + name + "] has no trash record", errno));
    struct stat st;
    // Restricting this to regular files makes st_size meaningful and keeps the read loop off
    // devices and pipes.
    if (sysFstat(rec.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<size_t>(st.st_size) > kTrashInfoMax)
        return failure(EINVAL, "The trash record of [" + name + "] is not usable");
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = sysRead(rec.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(errno, withReason("Cannot read the trash record of [" + name + "]",
                                             errno));
        if (n == 0)
            break;
        text.append(buf, static_cast<size_t>(n));
        // Checked again while reading because the file may grow after the fstat. The text can
        // exceed the limit by at most one buffer before it is refused.
        if (text.size() > kTrashInfoMax)
            return failure(EINVAL, "The trash record of [" + name + "] is too long");
    }
    rec.reset();
    TrashInfo info;
    std::string why;
    if (!trashParseInfo(text, info, &why))
        return failure(EINVAL, "The trash record of [" + name + "] is broken:\n" + why);

    std::string target = info.path;
    // `target[0]` exists because trashParseInfo refuses an empty path.
    if (target[0] != '/') {
        // Relative: from the top of the volume the trash is on.
        std::string canon;
        // The directory names above the trash decide where the volume's top is, so a spelling
        // through links must be resolved first.
        if (!canonicalDir(trashDir, t.trash.get(), canon))
            return failure(errno, withReason("Cannot reach the trash [" + trashDir + "]", errno));
        std::string top;
        std::string own = baseOf(canon);
        // Both "/mnt/usb/.Trash-1000" and "/mnt/usb/.Trash/1000" give the top "/mnt/usb", so a
        // record "a/b" leads to "/mnt/usb/a/b". A home trash fits neither form, and a relative
        // path in it is refused.
        if (own.compare(0, 7, ".Trash-") == 0)
            top = parentOf(canon);
        else if (baseOf(parentOf(canon)) == ".Trash")
            top = parentOf(parentOf(canon));
        else
            return failure(EINVAL, "The trash record of [" + name +
                                       "] names no full path:\n" + target);
        target = joined(top, target);
    }
    if (target.size() > kPathMax)
        return failure(ENAMETOOLONG, "[" + target + "] is too long a path");
    // Checked before the destination is opened, so a missing entry is not mistaken for a missing
    // folder; both would report ENOENT.
    if (sysStatAt(t.files.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failure(errno, withReason("[" + name + "] is not in the trash", errno));

    std::string base;
    Fd dest = openParent(target.c_str(), base);
    if (!dest.ok()) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return failure(err, "The folder of\n[" + target +
                                    "]\nno longer exists; make it first.\n[" + name +
                                    "] stays in the trash.");
        return failure(err, withReason("Cannot reach the place of [" + target + "]", err));
    }
    if (renameNoReplace(t.files.get(), name.c_str(), dest.get(), base.c_str()) != 0) {
        int err = errno;
        // Both errors mean that something holds the place, so the caller gets the single value
        // EEXIST for them.
        if (err == EEXIST || err == ENOTEMPTY)
            return failure(EEXIST, "[" + target + "] exists already.\n[" + name +
                                       "] stays in the trash.");
        if (err == EXDEV)
            return failure(err, "[" + target + "] is not on the file system of the trash.\n[" +
                                    name + "] stays in the trash.");
        return failure(err, withReason("Cannot restore [" + name + "] to [" + target + "]", err));
    }
    // The record goes last: a crash before this leaves a record without an entry, not an entry
    // whose origin is lost. A failure is only logged, since the entry is already back; a leftover
    // record just makes trashMove pick the next number for that name.
    if (sysUnlinkAt(t.info.get(), record.c_str(), 0) != 0)
        std::fprintf(stderr, "trashRestore: cannot remove the record [%s/info/%s]: %s\n",
                     trashDir.c_str(), record.c_str(), std::strerror(errno));
    TrashResult r;
    r.trashDir = trashDir;
    r.trashName = name;
    r.restoredTo = target;
    return r;
}

}  // namespace vantor
