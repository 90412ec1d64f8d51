/*
 * Picks the help file and moves a help list between it and memory. Loading takes the path from
 * hlpReadPath and leaves the parsing to hlpReadFile; storing makes the user's directory first and
 * then calls hlpWriteFile. Both hand back the chosen path before anything can fail, so a caller
 * can name the file either way. HOME is looked up again on each call.
 */
#include "help/model/helpfile.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/strutil.h"
#include "help/model/helplist.h"

#if __has_include("foundation/datadir.h")
#include "foundation/datadir.h"
#else
namespace vantor {
// The first existing `dir/name` of the shipped data directories, or "".
std::string dataFile(const char* name);
}  // namespace vantor
#endif

namespace vantor {

static std::string userDir() {
    const char* home = std::getenv("HOME");
    // A relative HOME would make the path depend on the working directory, so it counts as unset.
    if (!home || home[0] != '/') return std::string();
    std::string dir = home;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // "/home/a//" gives "/home/a/.vantor"; the root is apart because joining would give
    // "//.vantor".
    return dir == "/" ? "/.vantor" : dir + "/.vantor";
}

std::string hlpUserFile() {
    std::string dir = userDir();
    return dir.empty() ? dir : dir + "/" + kHelpFileName;
}

std::string hlpReadPath() {
    std::string user = hlpUserFile();
    struct stat st;
    if (!user.empty() && stat(user.c_str(), &st) == 0) return user;
    return dataFile(kHelpFileName);
}

int hlpLoad(Udch* list, std::string* readFrom) {
    std::string path = hlpReadPath();
    if (readFrom) *readFrom = path;
    if (path.empty()) {
        std::fprintf(stderr, "hlpOpen: no help file (neither %s nor a shipped %s): no help texts\n",
                     hlpUserFile().empty() ? "~/.vantor/mirren.hlp" : hlpUserFile().c_str(), kHelpFileName);
        return 0;
    }
    int before = UdchCount(list);
    // Cleared so that a failure which sets no errno is not explained by an earlier call's error.
    errno = 0;
    int sections = hlpReadFile(list, path.c_str());
    if (sections < 0) {
        std::fprintf(stderr, "hlpOpen: cannot read %s (%s): no help texts\n", path.c_str(),
                     errno ? std::strerror(errno) : "not a regular file");
        return 0;
    }
    // Counted by growth of the list: duplicate and refused sections are in `sections` but add no
    // entry.
    int read = UdchCount(list) - before;
    if (read <= 0) {
        std::fprintf(stderr, "hlpOpen: %s holds no help entries: no help texts\n", path.c_str());
        return 0;
    }
    return read;
}

int hlpStore(Udch* list, std::string* savedTo) {
    std::string dir = userDir();
    std::string path = hlpUserFile();
    if (savedTo) *savedTo = path;
    if (path.empty()) {
        std::fprintf(stderr, "hlpSave: HOME is not set: the help texts cannot be saved\n");
        return 0;
    }
    // EEXIST is the normal case from the second save on.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "hlpSave: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
        return 0;
    }
    return hlpWriteFile(list, path.c_str());
}

}  // namespace vantor
