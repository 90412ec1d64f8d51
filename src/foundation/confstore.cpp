// Sectioned configuration-file store.
//
// The whole file lives in one string; every edit moves the rest of it.
// These files are small, and holding the text whole is what lets a save be
// one atomic replacement of the file.
//
// Escapes pair: the escape character always takes the byte after it, so a
// byte is escaped only after an odd run of escape characters.  Every scan
// below (line ends, comments, section headers) follows that rule, so a
// value ending in a backslash or holding "\\#" reads back as written.
#include "foundation/confstore.h"
#include "foundation/tempname.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/chain.h"
#include "foundation/strutil.h"

namespace vantor {

namespace {

// A value is broken onto a continuation line after this many of its
// characters, and then after every kBreakEvery more.
constexpr size_t kFirstBreak = 102;
constexpr size_t kBreakEvery = 101;

// The one line buffer behind confReLine and confRead; it grows to hold the
// longest logical line, and its text stays put until the next read.
std::string lineBuffer;

bool isEsc(const ConfStore& s, char c)
{
    return s.escapeChar != '\0' && c == s.escapeChar;
}

bool isComment(const ConfStore& s, char c)
{
    return s.commentChar != '\0' && c == s.commentChar;
}

size_t length(const ConfStore& s)
{
    return s.data.size();
}

// Position just past the logical line that starts at pos (past its
// newline, or the end of the text).
size_t lineEnd(const ConfStore& s, size_t pos)
{
    bool escaped = false;
    for (size_t i = pos; i < s.data.size(); ++i) {
        char c = s.data[i];
        if (c == '\n' && !escaped)
            return i + 1;
        escaped = isEsc(s, c) && !escaped;
    }
    return s.data.size();
}

// Whether the byte at pos is escaped: the run of escape characters before
// it is odd.  A run never crosses a line start, so this agrees with the
// forward scans.
bool escapedAt(const ConfStore& s, size_t pos)
{
    size_t run = 0;
    while (pos > run && isEsc(s, s.data[pos - run - 1]))
        ++run;
    return run % 2 == 1;
}

// Whether pos is the start of a logical line.
bool atLineStart(const ConfStore& s, size_t pos)
{
    if (pos == 0)
        return true;
    return s.data[pos - 1] == '\n' && !escapedAt(s, pos - 1);
}

// Reads the logical line at pos into out; returns the position after it.
size_t readLine(const ConfStore& s, size_t pos, int decode, std::string& out)
{
    out.clear();
    bool escaped = false;
    bool comment = false;
    size_t i = pos;
    for (; i < s.data.size(); ++i) {
        char c = s.data[i];
        if (c == '\n' && !escaped)
            return i + 1;
        bool startsEscape = isEsc(s, c) && !escaped;
        if (!escaped && isComment(s, c))
            comment = true;
        if (!comment) {
            if (decode) {
                if (escaped) {
                    if (c == 'n')
                        out += '\n';
                    else if (c == 't')
                        out += '\t';
                    else if (c != '\n')
                        out += c;
                } else if (!startsEscape) {
                    out += c;
                }
            } else if (escaped && c == '\n') {
                out.pop_back();  // continuation: the escape taken just before goes
            } else {
                out += c;
            }
        }
        escaped = startsEscape;
    }
    return i;
}

// Makes sure text inserted at pos starts a line of its own: at the end of
// a text whose last line is unterminated, a newline goes in first.  When
// that line ends in a lone escape character the first newline only
// continues it, and a second one ends it.  Returns the adjusted position.
size_t ensureLineStart(ConfStore& s, size_t pos)
{
    if (pos != length(s))
        return pos;
    while (!atLineStart(s, pos)) {
        s.data += '\n';
        ++pos;
    }
    return pos;
}

std::string formatValue(const ConfStore& s, const char* text)
{
    std::string out;
    size_t n = std::strlen(text);
    out.reserve(n + n / 8 + 4);
    if (s.escapeChar == '\0')
        return std::string(text, n);
    const char esc = s.escapeChar;
    for (size_t i = 0; i < n; ++i) {
        char c = text[i];
        bool blank = c == ' ' || c == '\t';
        if (c == '\n') {
            out += esc;
            out += 'n';
        } else if (c == s.separator || c == esc || isComment(s, c) ||
                   // The field reader drops blanks around a field, and a
                   // line that begins with '[' is a section header: escape
                   // those so every value reads back exactly.
                   (i == 0 && (blank || c == '[')) || (i + 1 == n && blank)) {
            out += esc;
            out += c;
        } else {
            out += c;
        }
        // Break long values between whole (possibly escaped) characters,
        // and never after the last one: a continuation there would join
        // the next line to this one.
        size_t count = i + 1;
        if (count < n && count >= kFirstBreak && (count - kFirstBreak) % kBreakEvery == 0) {
            out += esc;
            out += '\n';
        }
    }
    return out;
}

char* ownedCopy(const std::string& text)
{
    char* copy = static_cast<char*>(GMalloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Whether a read line holds fields at all: blank lines and comment lines
// (read as nothing or blanks) have no key, not even the empty one.  A
// blank separator counts as content.
bool holdsFields(const std::string& line, char sep)
{
    for (char c : line)
        if ((c != ' ' && c != '\t') || c == sep)
            return true;
    return false;
}

// Number of fields to write: up to count, or to the first null field.
int fieldCount(int count, const char* const* fields)
{
    if (!fields)
        return 0;
    int n = 0;
    while ((count < 0 || n < count) && fields[n])
        ++n;
    return n;
}

// Puts the cursor just past the section's header line, adding the section
// at the end when it is missing.
void enterSection(ConfStore* s, const char* section)
{
    long pos = confSectPos(s, section);
    if (pos >= 0)
        s->cursor = static_cast<long>(lineEnd(*s, static_cast<size_t>(pos)));
    else
        confAddSect(s, section);
}

void insertAtCursor(ConfStore* s, const std::string& text)
{
    size_t pos = ensureLineStart(*s, static_cast<size_t>(s->cursor));
    s->data.insert(pos, text);
    s->cursor = static_cast<long>(pos + text.size());
}

// What appending and setting a line share before they look for a place: the
// number of fields to write (0: none, and the call does nothing), the
// separator kept for later calls, and the cursor just past the section's
// header.
int startLine(ConfStore* s, char sep, const char* section, int count, const char* const* fields)
{
    if (!s || !section)
        return 0;
    int n = fieldCount(count, fields);
    if (n == 0)
        return 0;
    s->separator = sep;
    s->modified = true;
    enterSection(s, section);
    return n;
}

// The line of `n` fields, each escaped, with its newline. Field 0 is escaped
// like the others: an unescaped '#' would cut the line and a trailing
// backslash would swallow the next one. With `padComment`, a separator that
// is the comment character stands between a tab and a blank.
std::string joinFields(const ConfStore& s, char sep, int n, const char* const* fields,
                       bool padComment)
{
    const bool pad = padComment && isComment(s, sep);
    std::string line = formatValue(s, fields[0]);
    for (int i = 1; i < n; ++i) {
        if (pad)
            line += '\t';
        line += sep;
        if (pad)
            line += ' ';
        line += formatValue(s, fields[i]);
    }
    line += '\n';
    return line;
}

// ---------------------------------------------------------------------------
// Files

bool readWhole(int fd, std::string& out)
{
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        out.append(buf, static_cast<size_t>(got));
    }
}

bool writeAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        ssize_t put = ::write(fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

std::string dirPart(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a path finally names: symbolic links are followed (a relative
// link from the directory that holds it) so that saving through a link
// replaces the target and leaves the link in place.  Empty on a loop.
std::string resolveLinks(const std::string& path)
{
    std::string cur = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(cur.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return cur;
        std::vector<char> buf(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 256);
        ssize_t got;
        for (;;) {
            got = ::readlink(cur.c_str(), buf.data(), buf.size());
            if (got < 0)
                return std::string();
            if (static_cast<size_t>(got) < buf.size())
                break;
            buf.resize(buf.size() * 2);
        }
        std::string target(buf.data(), static_cast<size_t>(got));
        if (target.empty())
            return std::string();
        cur = target[0] == '/' ? target : dirPart(cur) + "/" + target;
    }
    return std::string();
}

struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Temporary files of a save are named after their target and the saving
// process: ".<name>.vantor-save.<pid>.XXXXXX".  The name tells a user who
// finds one what it belongs to, and lets a later save recognise the
// leftovers of its own target only.  A name too long for that is replaced
// by its hash, keeping the temporary name within the system's limit.
constexpr size_t kNameMax = 255;
constexpr const char* kTempMark = ".vantor-save.";

std::string tempPrefix(const std::string& name)
{
    std::string label = name;
    if (label.size() + 40 > kNameMax) {
        uint64_t h = 14695981039346656037ull;  // FNV-1a
        for (unsigned char c : name) {
            h ^= c;
            h *= 1099511628211ull;
        }
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
        label = hex;
    }
    return "." + label + kTempMark;
}

// Creates a new file "<stem><pid>.XXXXXX" in the directory, never reusing
// or following an existing name; its name goes to `name`.  -1 when none
// could be made.
int createTemp(int dirFd, const std::string& stem, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = tempNameFor(stem);
        int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A save in progress touches its temporary file within moments, so one
// untouched this long belongs to a save that will never finish.
constexpr time_t kStaleAfter = 60;

// Removes what earlier saves of the same target left behind when they were
// killed before they could clean up.  A leftover is removed only when it is
// ours (owner and name), a plain file, its process is gone from this
// machine, and it has not been written for a minute.  The pid alone would
// not do where a home directory is shared between machines (a live save
// elsewhere has a pid unknown here), nor would the age alone (a save that
// waits on a slow disk is still alive).  A reused pid only postpones the
// removal to a later save.  Only names with the target's own prefix are
// looked at, so the directory's other entries cost nothing but the read.
void removeStaleTemps(int dirFd, const std::string& prefix)
{
    int scanFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0)
        return;
    DIR* d = ::fdopendir(scanFd);
    if (!d) {
        ::close(scanFd);
        return;
    }
    std::vector<std::string> stale;
    const time_t now = ::time(nullptr);
    while (struct dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        if (!tempOwnerGone(tempOwnerPid(e->d_name + prefix.size())))
            continue;
        struct stat st;
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || now - st.st_mtime < kStaleAfter)
            continue;
        stale.push_back(e->d_name);
    }
    ::closedir(d);
    for (const std::string& name : stale)
        ::unlinkat(dirFd, name.c_str(), 0);
}

// Replaces the file at path by data in one step: a temporary file beside
// the target is written and synced, then renamed over it.  Until the
// rename the old file is untouched, so a full disk or a crash never leaves
// a half-written setup file.  The old file's mode (and, where permitted,
// its owner) carries over; a new file gets 0666 less the umask.
bool replaceFile(const std::string& path, const std::string& data)
{
    std::string target = resolveLinks(path);
    if (target.empty())
        return false;
    // Everything below works relative to the directory, so a target near
    // the path length limit still gets its (longer) temporary name.  O_PATH:
    // a directory we may write and search but not list still takes a save.
    size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    Fd dirFd(::open(dirPart(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.fd < 0 || base.empty())
        return false;
    struct stat old;
    bool exists = ::fstatat(dirFd.fd, base.c_str(), &old, 0) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    // Renaming needs only a writable directory, but a file its owner made
    // read-only is not to be replaced behind their back: a save is allowed
    // exactly when writing into the file itself would be.
    if (exists && ::faccessat(dirFd.fd, base.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    const std::string prefix = tempPrefix(base);
    removeStaleTemps(dirFd.fd, prefix);
    std::string tmp;
    int fd = createTemp(dirFd.fd, prefix, tmp);
    if (fd < 0)
        return false;
    bool ok = true;
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; anyone else saves it as
            // their own, as any editor would.
        }
    }
    mode_t mode = exists ? (old.st_mode & 07777) : UGetUmask(1);
    ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::renameat(dirFd.fd, tmp.c_str(), dirFd.fd, base.c_str()) != 0)
        ok = false;
    if (!ok) {
        ::unlinkat(dirFd.fd, tmp.c_str(), 0);
        return false;
    }
    // Make the rename itself durable; a failure here does not undo it.
    Fd syncFd(::openat(dirFd.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (syncFd.fd >= 0)
        ::fsync(syncFd.fd);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening and closing

ConfStore* confOpen(const char* path, const char* header)
{
    if (!path)
        return nullptr;
    if (std::strlen(path) > kPathMax) {
        std::fprintf(stderr, "confOpen: path longer than %zu bytes refused\n", kPathMax);
        return nullptr;
    }
    // Non-blocking so that a named pipe in the file's place cannot hang
    // the program; only a regular file is read.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return nullptr;
        ConfStore* store = new ConfStore;
        store->path = path;
        store->data = "## Filename: ";
        store->data += path;
        store->data += '\n';
        if (header)
            store->data += header;
        return store;
    }
    struct stat st;
    ConfStore* store = nullptr;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        store = new ConfStore;
        store->path = path;
        if (st.st_size > 0)
            store->data.reserve(static_cast<size_t>(st.st_size));
        if (!readWhole(fd, store->data)) {
            delete store;
            store = nullptr;
        }
    }
    ::close(fd);
    return store;
}

int confClose(ConfStore* store)
{
    if (!store)
        return 0;
    int ok = 1;
    if (store->modified && !replaceFile(store->path, store->data)) {
        std::fprintf(stderr, "confOpen: Datei (%s) kann nicht geoeffnet werden\n", store->path.c_str());
        ok = 0;
    }
    delete store;
    return ok;
}

// ---------------------------------------------------------------------------
// Reading

long confSectPos(ConfStore* store, const char* name)
{
    if (!store)
        return -1;
    ConfStore& s = *store;
    if (!name || !*name) {
        size_t pos = 0, last = 0;
        while (pos < length(s) && isComment(s, s.data[pos])) {
            last = pos;
            pos = lineEnd(s, pos);
        }
        s.cursor = static_cast<long>(last);
        return s.cursor;
    }
    std::string pattern = "\n[";
    pattern += name;
    pattern += ']';
    // A header on the very first line counts too: a section added to an
    // empty text lands there, and would otherwise never be found again
    // (each save adding one more copy of it).
    if (s.data.compare(0, pattern.size() - 1, pattern, 1, std::string::npos) == 0) {
        s.cursor = 0;
        return 0;
    }
    size_t from = 0;
    while (from < length(s)) {
        int found = StringFindNStr(s.data.data() + from, pattern.data(), length(s) - from, pattern.size());
        if (found == 0)
            break;
        size_t nl = from + static_cast<size_t>(found) - 1;
        // A newline after an escape is a continuation, not a line start.
        if (!escapedAt(s, nl)) {
            s.cursor = static_cast<long>(nl + 1);
            return s.cursor;
        }
        from = nl + 1;
    }
    return -1;
}

const char* confReLine(ConfStore* store, int decode)
{
    if (!store || store->cursor < 0 || static_cast<size_t>(store->cursor) >= length(*store))
        return nullptr;
    store->cursor = static_cast<long>(readLine(*store, static_cast<size_t>(store->cursor), decode, lineBuffer));
    return lineBuffer.c_str();
}

const char* confRead(ConfStore* store, char sep, const char* section, const char* key)
{
    if (!store || !section || !key)
        return nullptr;
    long header = confSectPos(store, section);
    if (header < 0)
        return nullptr;
    size_t pos = lineEnd(*store, static_cast<size_t>(header));
    std::string field;
    while (pos < length(*store)) {
        if (store->data[pos] == '[')
            break;
        pos = readLine(*store, pos, 0, lineBuffer);
        store->cursor = static_cast<long>(pos);
        if (holdsFields(lineBuffer, sep) && Ureadarg(lineBuffer.c_str(), field, 0, sep) && field == key)
            return lineBuffer.c_str();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Editing

char* confFormat(ConfStore* store, const char* text)
{
    if (!store || !text)
        return nullptr;
    return ownedCopy(formatValue(*store, text));
}

long confAddSect(ConfStore* store, const char* name)
{
    if (!store || !name)
        return -1;
    long pos = confSectPos(store, name);
    if (pos >= 0) {
        store->cursor = static_cast<long>(lineEnd(*store, static_cast<size_t>(pos)));
        return store->cursor;
    }
    ensureLineStart(*store, length(*store));
    store->data += '[';
    store->data += name;
    store->data += "]\n";
    store->modified = true;
    store->cursor = static_cast<long>(length(*store));
    return store->cursor;
}

long confAddStr(ConfStore* store, const char* text, long pos, int format)
{
    if (!store || !text || pos < 0 || static_cast<size_t>(pos) > length(*store))
        return -1;
    std::string insert = format ? formatValue(*store, text) : std::string(text);
    store->data.insert(static_cast<size_t>(pos), insert);
    store->modified = true;
    store->cursor = pos + static_cast<long>(insert.size());
    return store->cursor;
}

int confDelLine(ConfStore* store, long pos)
{
    if (!store || pos < 0 || static_cast<size_t>(pos) >= length(*store))
        return 0;
    size_t start = static_cast<size_t>(pos);
    store->data.erase(start, lineEnd(*store, start) - start);
    store->modified = true;
    store->cursor = pos;
    return 1;
}

int confDelSect(ConfStore* store, const char* name)
{
    if (!store)
        return 0;
    if (!name || !*name)
        return 1;
    long header = confSectPos(store, name);
    if (header < 0)
        return 1;
    // The section ends at the next logical line that begins with '['; one
    // erase instead of a line at a time keeps large sections linear.
    size_t start = static_cast<size_t>(header);
    size_t end = lineEnd(*store, start);
    while (end < length(*store) && store->data[end] != '[')
        end = lineEnd(*store, end);
    store->data.erase(start, end - start);
    store->modified = true;
    store->cursor = header;
    return 1;
}

int confDelToEnd(ConfStore* store, long pos)
{
    if (!store || pos < 0 || static_cast<size_t>(pos) > length(*store))
        return 0;
    store->data.resize(static_cast<size_t>(pos));
    store->modified = true;
    store->cursor = pos;
    return 1;
}

int confAppend(ConfStore* store, char sep, const char* section, int count, const char* const* fields)
{
    int n = startLine(store, sep, section, count, fields);
    if (n == 0)
        return 0;
    insertAtCursor(store, joinFields(*store, sep, n, fields, /*padComment=*/false));
    return 1;
}

int confWrite(ConfStore* store, char sep, const char* section, int count, const char* const* fields)
{
    int n = startLine(store, sep, section, count, fields);
    if (n == 0)
        return 0;

    std::string line, field;
    size_t pos = static_cast<size_t>(store->cursor);
    while (pos < length(*store)) {
        if (store->data[pos] == '[')
            break;  // the next section: the new line goes before it
        size_t next = readLine(*store, pos, 0, line);
        if (holdsFields(line, sep) && Ureadarg(line.c_str(), field, 0, sep) && field == fields[0]) {
            store->data.erase(pos, next - pos);
            break;
        }
        pos = next;
    }
    store->cursor = static_cast<long>(pos);

    insertAtCursor(store, joinFields(*store, sep, n, fields, /*padComment=*/true));
    return 1;
}

}  // namespace vantor
