// The directory reader under every listing of the directory model.
#include "dirmodel/walker.h"

#include <fcntl.h>
#include <unistd.h>
#include <ctime>
#include <string>

#include "foundation/strutil.h"

namespace vantor {

// Closing can change errno, so the value is put back: a caller whose reader goes out of scope on
// an error path can still read the errno of the failure itself.
DirReader::~DirReader()
{
    if (dir_) {
        int saved = errno;
        sysCloseDir(dir_);
        errno = saved;
    }
}

bool DirReader::adopt(int fd)
{
    if (fd < 0) {
        err_ = errno;
        return false;
    }
    dir_ = sysFdOpenDir(fd);  // closes fd itself on failure
    if (!dir_) {
        err_ = errno;
        return false;
    }
    return true;
}

bool DirReader::open(int parentFd, const char* name, const struct stat* expect, bool followTop)
{
    // O_DIRECTORY makes the open fail on anything but a directory. O_NOFOLLOW guards only the last
    // component of `name`; links earlier in a longer path are still followed.
    int how = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followTop ? 0 : O_NOFOLLOW);
    Fd fd(sysOpenAt(parentFd, name, how));
    if (!fd.ok()) {
        err_ = errno;
        return false;
    }
    if (expect) {
        struct stat st;
        // The status is taken from the open descriptor, not from the name, so the directory
        // compared is the very one that will be read, even if the name is replaced meanwhile.
        if (sysFstat(fd.get(), &st) != 0) {
            err_ = errno;
            return false;
        }
        if (!sameFile(st, *expect)) {
            err_ = errno = kDirReplacedErr;
            return false;
        }
    }
    return adopt(fd.release());
}

bool DirReader::reopen(int dirFd)
{
    // Opening "." creates a new open file description with its own offset; a dup of `dirFd` would
    // share its read position.
    return adopt(sysOpenAt(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DirReader::next(const char*& name, unsigned char& type)
{
    if (!dir_)
        return false;
    for (;;) {
        struct dirent* d = sysReadDir(dir_);
        if (!d) {
            // Null stands for both the end and a failure, so the contract of error() rests on
            // errno being 0 when sysReadDir reaches the end.
            err_ = errno;
            return false;
        }
        if (isDotOrDotDot(d->d_name))
            continue;
        name = d->d_name;
        type = d->d_type;
        return true;
    }
}

unsigned char DirReader::typeOf(const char* name, unsigned char recorded) const
{
    if (recorded != DT_UNKNOWN || !dir_)
        return recorded;
    struct stat st;
    // A link is not followed and yields DT_LNK, so dirListNames does not count a link to a
    // directory as a directory.
    if (sysStatAt(dirfd(dir_), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return DT_UNKNOWN;
    return static_cast<unsigned char>(IFTODT(st.st_mode));
}

int dirListNames(DirReader& reader, const Pattern* filter, bool dirsOnly, DirNameBatch& batch,
                 size_t* dropped)
{
    bool filtering = filter && filter->active();
    const char* name;
    unsigned char type;
    while (reader.next(name, type)) {
        // only a name the filter refuses needs its type now
        if (dirsOnly || (filtering && !filter->matches(name))) {
            type = reader.typeOf(name, type);
            if (type != DT_DIR) {
                if (dropped)
                    ++*dropped;
                continue;
            }
        }
        batch.add(name, std::strlen(name), type);
    }
    return reader.error();
}

// ---- shared path pieces -------------------------------------------------------

bool joinPath(const std::string& dir, const char* name, std::string& out)
{
    out.assign(dir);
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out.append(name);
    return out.size() <= kPathMax;
}

void splitPath(const char* path, std::string& parent, std::string& base)
{
    std::string p(path ? path : "");
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p == "/") {
        parent = "/";
        base = ".";
        return;
    }
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) {
        parent = ".";
        base = p;
    } else {
        base = p.substr(slash + 1);
        // Runs of slashes collapse: "/a//b" has its last slash at 3, `end` steps back to 2 and the
        // parent is "/a". For "/b" it stays 0, which means the root.
        size_t end = slash;
        while (end > 0 && p[end - 1] == '/')
            --end;
        parent = end == 0 ? "/" : p.substr(0, end);
    }
}

Fd openParent(const char* path, std::string& base)
{
    std::string parent;
    splitPath(path, parent, base);
    return Fd(sysOpenAt(AT_FDCWD, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

long long monotonicMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The clock has no calendar meaning, so only differences count. 2 s and 345678901 ns give
    // 2345.
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace vantor
