// Owned strings, path helpers, file tests and the field reader.
#include "foundation/strutil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/chain.h"

namespace vantor {

// Start-up overwrites these; taking the real ids here keeps the permission
// tests honest for code (and tests) that runs before start-up.
uid_t UserId = geteuid();
gid_t GroupId = getegid();

// ---------------------------------------------------------------------------
// Owned strings and text

char* StrReplace(char* old, const char* text)
{
    if (old)
        std::free(old);
    if (!text)
        return nullptr;
    size_t len = std::strlen(text);
    char* copy = static_cast<char*>(GMalloc(len + 1));
    std::memcpy(copy, text, len + 1);
    return copy;
}

char* StrAppend(char* str, const char* text)
{
    if (!text)
        return str;
    size_t oldLen = str ? std::strlen(str) : 0;
    size_t addLen = std::strlen(text);
    char* grown = static_cast<char*>(std::realloc(str, oldLen + addLen + 1));
    if (!grown)
        return nullptr;  // like realloc, the old block is still the caller's
    std::memcpy(grown + oldLen, text, addLen + 1);
    return grown;
}

int StringBegins(const char* text, const char* prefix)
{
    if (!text || !prefix)
        return text == prefix ? 0 : (text ? 1 : -1);
    size_t plen = std::strlen(prefix);
    if (std::strncmp(text, prefix, plen) == 0)
        return 0;
    return std::strcmp(text, prefix);
}

namespace {

// Knuth-Morris-Pratt failure table: fail[i] is the length of the longest
// proper border of pattern[0..i].
void F(const char* pattern, size_t patLen, size_t* fail)
{
    fail[0] = 0;
    size_t k = 0;
    for (size_t i = 1; i < patLen; ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = fail[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        fail[i] = k;
    }
}

}  // namespace

int StringFindNStr(const char* text, const char* pattern, size_t textLen, size_t patLen)
{
    if (!text || !pattern || patLen == 0 || patLen > textLen)
        return 0;
    size_t* fail = static_cast<size_t*>(GMalloc(sizeof(size_t) * (patLen < 2 ? 2 : patLen)));
    F(pattern, patLen, fail);
    int found = 0;
    size_t k = 0;
    for (size_t i = 0; i < textLen; ++i) {
        while (k > 0 && text[i] != pattern[k])
            k = fail[k - 1];
        if (text[i] == pattern[k])
            ++k;
        if (k == patLen) {
            found = static_cast<int>(i + 2 - patLen);
            break;
        }
    }
    std::free(fail);
    return found;
}

int StringFindStr(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return 0;
    return StringFindNStr(text, pattern, std::strlen(text), std::strlen(pattern));
}

int StrChrIndex(const char* text, int c)
{
    if (!text)
        return -1;
    for (int i = 0; text[i]; ++i)
        if (text[i] == static_cast<char>(c))
            return i;
    return -1;
}

int StrShellSpecialCnt(const char* text)
{
    if (!text)
        return 0;
    int count = 0;
    for (; *text; ++text)
        if (std::strchr("\\\"'`$&", *text))
            ++count;
    return count;
}

// ---------------------------------------------------------------------------
// Paths
//
// Every helper builds its result in a std::string first and only then
// copies it into its own buffer: the arguments may point into that very
// buffer (UPathAppend(UPathAppend(a, b), c)), and a result that would not
// fit is refused as a whole instead of being cut into a wrong path.

namespace {

const char* storeResult(char* buf, const std::string& value)
{
    if (value.size() > kPathMax)
        return nullptr;
    std::memcpy(buf, value.c_str(), value.size() + 1);
    return buf;
}

bool tooLong(const char* path)
{
    return std::strlen(path) > kPathMax;
}

}  // namespace

const char* UPathAppend(const char* dir, const char* name)
{
    static char buf[kPathMax + 1];
    if (!name)
        return nullptr;
    if (name[0] == '/')
        return storeResult(buf, name);
    if (!dir)
        dir = "";
    size_t dlen = std::strlen(dir);
    while (dlen > 0 && dir[dlen - 1] == '/')
        --dlen;
    std::string joined(dir, dlen);
    joined += '/';
    joined += name;
    return storeResult(buf, joined);
}

const char* UDirName(const char* path)
{
    static char buf[kPathMax + 1];
    if (!path || tooLong(path))
        return nullptr;
    size_t n = std::strlen(path);
    bool any = n > 0;
    while (n > 0 && path[n - 1] == '/')
        --n;
    if (n == 0)
        return storeResult(buf, any ? "/" : ".");
    while (n > 0 && path[n - 1] != '/')
        --n;
    if (n == 0)
        return storeResult(buf, ".");
    return storeResult(buf, std::string(path, n));
}

const char* dirname(const char* path)
{
    static char buf[kPathMax + 2];
    if (!path || tooLong(path))
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    if (!slash)
        return storeResult(buf, ".");
    if (slash == path)
        return storeResult(buf, "/");
    return storeResult(buf, std::string(path, static_cast<size_t>(slash - path)));
}

const char* basename(const char* path)
{
    static char buf[kPathMax + 2];
    if (!path || tooLong(path))
        return nullptr;
    const char* slash = std::strrchr(path, '/');
    return storeResult(buf, slash ? slash + 1 : path);
}

const char* FileGetWithPath(const char* dirList, const char* name)
{
    static char buf[kPathMax + 1];
    if (!name || tooLong(name))
        return nullptr;
    if (!UFileExists(name) && dirList) {
        const char* p = dirList;
        for (;;) {
            const char* colon = std::strchr(p, ':');
            std::string dir = colon ? std::string(p, static_cast<size_t>(colon - p)) : std::string(p);
            const char* candidate = UPathAppend(dir.c_str(), name);
            if (candidate && UFileExists(candidate))
                return storeResult(buf, candidate);
            if (!colon)
                break;
            p = colon + 1;
        }
    }
    return storeResult(buf, name);
}

// ---------------------------------------------------------------------------
// File tests

namespace {

bool lstatOk(const char* path, struct stat* st)
{
    return path && ::lstat(path, st) == 0;
}

}  // namespace

int UFileExists(const char* path)
{
    struct stat st;
    return lstatOk(path, &st);
}

int UFileIsDir(const char* path)
{
    struct stat st;
    return lstatOk(path, &st) && S_ISDIR(st.st_mode);
}

int UFileIsFile(const char* path)
{
    struct stat st;
    return lstatOk(path, &st) && S_ISREG(st.st_mode);
}

int UFileCanRead(const char* path)
{
    struct stat st;
    if (!lstatOk(path, &st))
        return 0;
    return C_R(st.st_uid, st.st_gid, st.st_mode);
}

int C_R(uid_t owner, gid_t group, mode_t mode)
{
    return ((mode & S_IRUSR) && owner == UserId) || ((mode & S_IRGRP) && group == GroupId) ||
           (mode & S_IROTH) || UserId == 0;
}

int C_X(uid_t owner, gid_t group, mode_t mode)
{
    if ((mode & S_IXUSR) && owner == UserId)
        return 1;
    if ((mode & S_IXGRP) && group == GroupId)
        return 1;
    if (mode & S_IXOTH)
        return 1;
    return UserId == 0 && ((mode & (S_IXUSR | S_IXGRP | S_IXOTH)) || S_ISDIR(mode));
}

namespace {

// Sums the regular files below an open directory.  The walk descends with
// openat(O_NOFOLLOW) relative to the parent's descriptor, so a directory
// swapped for a link during the walk is never followed and no path buffer
// limits the depth.  The names of subdirectories are gathered first and the
// directory stream closed before descending: a deep tree then holds one
// descriptor per level instead of a whole stream buffer.
int64_t sizeBelow(int fd, long* files, long* dirs)
{
    int streamFd = ::dup(fd);
    DIR* dir = streamFd >= 0 ? ::fdopendir(streamFd) : nullptr;
    if (!dir) {
        if (streamFd >= 0)
            ::close(streamFd);
        ::close(fd);
        return 0;
    }
    if (dirs)
        ++*dirs;
    int64_t total = 0;
    std::vector<std::string> subdirs;
    while (struct dirent* ent = ::readdir(dir)) {
        const char* name = ent->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // The entry type from the directory spares a status read for
        // everything that is neither a file nor a directory.
        unsigned char type = ent->d_type;
        if (type == DT_DIR) {
            subdirs.emplace_back(name);
            continue;
        }
        if (type != DT_REG && type != DT_UNKNOWN)
            continue;
        struct stat st;
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode)) {
            total += st.st_size;
            if (files)
                ++*files;
        } else if (S_ISDIR(st.st_mode)) {
            subdirs.emplace_back(name);
        }
    }
    ::closedir(dir);
    for (const std::string& name : subdirs) {
        int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0)
            total += sizeBelow(sub, files, dirs);
    }
    ::close(fd);
    return total;
}

}  // namespace

int64_t UFileSizeCount(const char* path, long* files, long* dirs, int flags)
{
    struct stat st;
    if (!lstatOk(path, &st))
        return 0;
    if (S_ISREG(st.st_mode)) {
        if (files)
            ++*files;
        return st.st_size;
    }
    if (!S_ISDIR(st.st_mode) || !(flags & kSizeCountRecursive))
        return 0;
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    return sizeBelow(fd, files, dirs);
}

int64_t UFileSize(const char* path)
{
    return UFileSizeCount(path, nullptr, nullptr, kSizeCountRecursive);
}

int UCreateDir(const char* path, mode_t mode)
{
    if (!path)
        return -1;
    if (UFileIsDir(path))
        return 0;
    return ::mkdir(path, mode) == 0 ? 0 : -1;
}

mode_t UGetUmask(int forFiles)
{
    // There is no call that only reads the umask; set and restore at once
    // (one thread, so nothing is created in between).
    mode_t old = ::umask(0777);
    ::umask(old);
    return static_cast<mode_t>((forFiles ? 0666 : 0777) & ~old);
}

// ---------------------------------------------------------------------------
// Field reader
//
// A backslash always pairs with the byte after it, so the scans below step
// over whole escape pairs: a separator or blank is "escaped" only when an
// odd run of backslashes precedes it ('a\\:b' has an escaped backslash and
// then a real separator).

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

int readField(const char* line, std::string& out, int index, char sep)
{
    out.clear();
    if (!line || !*line || index < 0)
        return 0;
    size_t i = 0;
    for (int counted = 0; counted < index;) {
        char c = line[i];
        if (!c)
            return 0;
        if (c == '\\') {
            i += line[i + 1] ? 2 : 1;
            continue;
        }
        if (c == sep)
            ++counted;
        ++i;
    }
    // A blank separator is a separator, not padding.
    while (isBlank(line[i]) && line[i] != sep)
        ++i;
    size_t start = i;
    if (line[start] == sep)
        return 1;

    // Find the field's end; remember where the last escape pair ended so
    // that an escaped trailing blank survives the trimming.
    size_t end = start;
    size_t keep = start;  // bytes before this index are never trimmed
    while (line[end] && line[end] != sep) {
        if (line[end] == '\\' && line[end + 1]) {
            end += 2;
            keep = end;
        } else {
            ++end;
        }
    }
    while (end > start + 1 && end > keep &&
           (isBlank(line[end - 1]) || line[end - 1] == '\n'))
        --end;

    out.reserve(end - start);
    for (size_t k = start; k < end; ++k) {
        char c = line[k];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (k + 1 >= end)
            break;  // a lone backslash at the end is dropped
        char next = line[++k];
        out += next == 'n' ? '\n' : next;
    }
    return 1;
}

}  // namespace

int Ureadarg(const char* line, std::string& dest, int index, char sep)
{
    return readField(line, dest, index, sep);
}

int Ureadarg(const char* line, char* dest, size_t destSize, int index, char sep)
{
    if (!dest || destSize == 0)
        return 0;
    static std::string field;
    int ok = readField(line, field, index, sep);
    size_t n = field.size() < destSize - 1 ? field.size() : destSize - 1;
    std::memcpy(dest, field.data(), n);
    dest[n] = '\0';
    return ok;
}

}  // namespace vantor
