/*
 * Makes one symbolic link through a descriptor of the link's directory, so creating, checking and
 * renaming all refer to the same open directory. A plain symlinkat comes first, and only EEXIST
 * leads on to comparing the entry with the source, asking the caller, and then taking a free name
 * or renaming a temporary link into place. The paths are worked out as text beforehand. Failures
 * end in one helper that records them in the caller's flag word.
 */
#include "dirmodel/linkengine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dirmodel/copyengine.h"
#include "dirmodel/fdutil.h"
#include "dirmodel/freename.h"
#include "dirmodel/syscalls.h"

namespace vantor {

namespace {

// "/a/./b/../c" gives "a" and "c". A ".." with nothing left to drop is ignored, which keeps the
// path at the root.
std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos)
            j = path.size();
        std::string c = path.substr(i, j - i);
        if (c == "..") {
            if (!out.empty())
                out.pop_back();
        } else if (!c.empty() && c != ".") {
            out.push_back(c);
        }
        i = j + 1;
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts, size_t from = 0)
{
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (!out.empty())
            out += '/';
        out += parts[i];
    }
    return out;
}

// A name for the link that will replace an entry; a collision only costs
// another try, since symlinkat never replaces.
std::string tempLinkName(unsigned long attempt)
{
    // The attempt number is part of the mix, so a retry within the same millisecond still starts
    // from another value.
    unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761UL ^
                        static_cast<unsigned long>(monotonicMs()) * 40503UL ^
                        (attempt + 1) * 0x9E3779B9UL;
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".vantor~";
    for (int i = 0; i < 8; ++i) {
        name.push_back(digits[mix % 36]);
        mix /= 36;
    }
    return name;
}

// The callback gets only the path, so errno is set just before it runs. Its answer is ORed in,
// which lets copyAbort reach the caller beside copyFailed.
uint32_t report(LinkParams* p, const std::string& path, int err)
{
    p->flags |= copyFailed;
    if (p->onError) {
        errno = err;
        p->flags |= p->onError(path.c_str(), p->userData);
    }
    return p->flags;
}

}  // namespace

std::string lnkNormalPath(const std::string& path)
{
    return "/" + joined(components(path));
}

std::string lnkRelativePath(const std::string& target, const std::string& fromDir)
{
    std::vector<std::string> t = components(target), f = components(fromDir);
    size_t common = 0;
    // Whole components are compared, so "/ab" and "/a" share nothing. For target "/a/b/c" from
    // "/a/x/y" one component is common, two remain to climb, and the result is "../../b/c".
    while (common < t.size() && common < f.size() && t[common] == f[common])
        ++common;
    std::string out;
    for (size_t i = common; i < f.size(); ++i)
        out += out.empty() ? ".." : "/..";
    std::string rest = joined(t, common);
    if (!rest.empty())
        out += (out.empty() ? "" : "/") + rest;
    return out.empty() ? "." : out;
}

uint32_t MakeLink(const std::string& source, const std::string& linkPath, bool relative,
                  LinkParams* p, std::string* made)
{
    // Cleared before the first return, so a failed call cannot leave an earlier path in it.
    if (made)
        made->clear();
    if (!p)
        return copyFailed;
    std::string src = lnkNormalPath(source);
    std::string link = lnkNormalPath(linkPath);
    // The root has no last component, so there would be no name to create.
    if (link == "/")
        return report(p, link, EEXIST);
    size_t slash = link.rfind('/');
    std::string dir = slash == 0 ? "/" : link.substr(0, slash);
    std::string base = link.substr(slash + 1);
    std::string text = relative ? lnkRelativePath(src, dir) : src;

    Fd dirFd(sysOpenAt(AT_FDCWD, dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.ok())
        return report(p, link, errno);
    if (sysSymlinkAt(text.c_str(), dirFd.get(), base.c_str()) == 0) {
        if (made)
            *made = link;
        return p->flags;
    }
    if (errno != EEXIST)
        return report(p, link, errno);

    struct stat there, st;
    // The entry itself is examined, not what it points to, so a link to a directory can still be
    // replaced while a real directory is refused below.
    if (sysStatAt(dirFd.get(), base.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return report(p, link, errno);
    // The source itself, or what it leads to: the link would lead to
    // itself and what was there would be gone.
    if ((sysStatAt(AT_FDCWD, src.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, there)) ||
        (sysStatAt(AT_FDCWD, src.c_str(), &st, 0) == 0 && sameFile(st, there)))
        return report(p, link, EINVAL);
    if (S_ISDIR(there.st_mode))
        return report(p, link, EISDIR);

    // An "All" already in the flags stands as the answer and skips the question.
    uint32_t answer = copyOverwrite;
    if (!(p->flags & copyOverwrite)) {
        if (!p->confirmOverwrite)
            return report(p, link, EEXIST);
        answer = p->confirmOverwrite(link.c_str(), src.c_str(), p->userData);
    }
    // Tested first, so an abort wins over other bits in the answer. It is not counted as a
    // failure.
    if (answer & copyAbort) {
        p->flags |= copyAbort;
        return p->flags;
    }
    if (answer & copyRename) {
        std::string taken;
        if (dirTakeFreeName(base, false, [&](const char* name) {
                // symlinkat answers 0 or -1 with errno, just what the search expects, and a taken
                // name gives EEXIST and moves it on.
                return sysSymlinkAt(text.c_str(), dirFd.get(), name);
            }, taken) != 0)
            return report(p, link, errno);
        if (made)
            *made = (dir == "/" ? "" : dir) + "/" + taken;
        return p->flags;
    }
    // An answer with none of the known bits, such as 0, leaves the entry alone and is reported as
    // EEXIST.
    if (!(answer & (copyYes | copyOverwrite)))
        return report(p, link, EEXIST);
    // Kept in the caller's params, so the next call with them no longer asks.
    if (answer & copyOverwrite)
        p->flags |= copyOverwrite;

    std::string tmp;
    int rc = -1;
    for (unsigned long attempt = 0; attempt < 100; ++attempt) {
        tmp = tempLinkName(attempt);
        rc = sysSymlinkAt(text.c_str(), dirFd.get(), tmp.c_str());
        // Only a name collision is worth another try; any other error would come back for each
        // name.
        if (rc == 0 || errno != EEXIST)
            break;
    }
    if (rc != 0)
        return report(p, link, errno);
    if (sysRenameAt(dirFd.get(), tmp.c_str(), dirFd.get(), base.c_str()) != 0) {
        // Saved because removing the temporary link may change errno.
        int err = errno;
        sysUnlinkAt(dirFd.get(), tmp.c_str(), 0);
        return report(p, link, err);
    }
    if (made)
        *made = link;
    return p->flags;
}

}  // namespace vantor
