// Descriptors, compiled patterns and path pieces shared by the copy and
// remove engines and the directory walker. Internal to the directory model.
//
// Everything here closes through the system-call layer (syscalls.h), so the
// fault tests see every descriptor the engines and the walker hold.
#pragma once
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <string>

#include "dirmodel/syscalls.h"
#include "foundation/wildcard.h"

namespace vantor {

// Owns a descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd_ = other.release();
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes and tells whether the close itself succeeded.
    bool close()
    {
        if (fd_ < 0)
            return true;
        int rc = sysClose(fd_);
        fd_ = -1;
        return rc == 0;
    }
    // Closes, keeping errno as it was (for clean-up on a failure path).
    void reset()
    {
        if (fd_ >= 0) {
            int saved = errno;
            sysClose(fd_);
            errno = saved;
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

inline bool isEmptyText(const char* s)
{
    return !s || !*s;
}

inline bool isStarText(const char* s)
{
    return s && std::strcmp(s, "*") == 0;
}

inline bool isDotOrDotDot(const char* n)
{
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

// A compiled wildcard pattern, released with its owner. A pattern that does
// not compile would match every name; `compile` says so, and a caller whose
// pattern decides what is removed or copied refuses to start.
class Pattern {
public:
    Pattern() = default;
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern()
    {
        if (handle_)
            close_comp(handle_);
    }
    // False when the pattern does not compile (the handle is kept anyway,
    // matching everything, for callers that only filter what is shown).
    bool compile(const char* pattern)
    {
        if (handle_)
            close_comp(handle_);
        handle_ = open_comp(pattern);
        return handle_ && comp_ok(handle_);
    }
    bool active() const { return handle_ != nullptr; }
    bool matches(const char* name) const { return is_regex(handle_, name) != 0; }

private:
    CompiledPattern* handle_ = nullptr;
};

// A selecting pattern as the engines take it: null, empty and (where
// `starIsAll`) "*" select everything and compile nothing. False when the
// pattern does not compile.
inline bool compileSelector(Pattern& p, const char* text, bool starIsAll)
{
    if (isEmptyText(text) || (starIsAll && isStarText(text)))
        return true;
    return p.compile(text);
}

inline bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Joins a directory path and a child name the way the callbacks see it.
// False when the result would pass the path limit (`out` holds it anyway,
// for the report).
bool joinPath(const std::string& dir, const char* name, std::string& out);

// Splits a caller's path into the directory that holds the last component
// and that component. Trailing slashes go; "/" itself becomes "/" and ".".
void splitPath(const char* path, std::string& parent, std::string& base);

// Opens the directory that holds the last component of `path` for *at()
// calls (O_PATH: no read right needed on it). Links in the part the caller
// gave are followed, as the user typed them.
Fd openParent(const char* path, std::string& base);

// Milliseconds of the monotonic clock.
long long monotonicMs();

}  // namespace vantor
