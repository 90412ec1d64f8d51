#include "foundation/datadir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#ifndef VANTOR_INSTALL_DATADIR
#define VANTOR_INSTALL_DATADIR "/usr/local/share/vantor"
#endif
#ifndef VANTOR_BIN_TO_DATADIR
#define VANTOR_BIN_TO_DATADIR "../share/vantor"
#endif
#ifndef VANTOR_SOURCE_DATADIR
#define VANTOR_SOURCE_DATADIR ""
#endif
#ifndef VANTOR_BINARY_DIR
#define VANTOR_BINARY_DIR ""
#endif

namespace vantor {
namespace datadir {

namespace {

// Lexical clean-up of an absolute path: "." and empty components go, ".."
// takes the previous one away. Only used on paths whose directories are
// already free of links (the kernel's answer for the program's path).
std::string normalise(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void addOnce(std::vector<std::string>& dirs, const std::string& dir) {
    if (dir.empty()) return;
    for (const auto& d : dirs)
        if (d == dir) return;
    dirs.push_back(dir);
}

// The program's own path with every link resolved, or "" when the system
// does not say.
std::string selfPath() {
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", &buf[0], buf.size());
        if (n < 0) return "";
        if (static_cast<size_t>(n) < buf.size()) {
            buf.resize(static_cast<size_t>(n));
            return buf;
        }
        if (buf.size() > 65536) return "";
        buf.resize(buf.size() * 2);
    }
}

// The build directory as the kernel would name it (it may have been
// configured through a link).
std::string resolved(const char* path) {
    if (!path || !*path) return "";
    std::unique_ptr<char, decltype(&free)> real(realpath(path, nullptr), &free);
    return real ? std::string(real.get()) : std::string(path);
}

}  // namespace

bool inside(const std::string& path, const std::string& dir) {
    if (dir.empty() || path.size() < dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
    return path.size() == dir.size() || dir.back() == '/' || path[dir.size()] == '/';
}

std::vector<std::string> dirsFor(const std::string& exe, const std::string& binToData,
                                 const std::string& installDir, const std::string& sourceDir,
                                 const std::string& buildDir) {
    std::vector<std::string> dirs;
    bool inBuild = !exe.empty() && exe[0] == '/' && inside(dirOf(exe), buildDir);
    if (!inBuild && !exe.empty() && exe[0] == '/' && !binToData.empty()) {
        addOnce(dirs, binToData[0] == '/' ? normalise(binToData) : normalise(dirOf(exe) + "/" + binToData));
    }
    addOnce(dirs, installDir);
    if (inBuild) addOnce(dirs, sourceDir);
    return dirs;
}

std::string firstFile(const std::vector<std::string>& dirs, const char* name) {
    if (!name || !*name) return "";
    for (const auto& d : dirs) {
        std::string path = d + (d.back() == '/' ? "" : "/") + name;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return "";
}

}  // namespace datadir

std::vector<std::string> dataDirs() {
    // The answer cannot change while the program runs.
    static const std::vector<std::string> dirs =
        datadir::dirsFor(datadir::selfPath(), VANTOR_BIN_TO_DATADIR, VANTOR_INSTALL_DATADIR,
                         VANTOR_SOURCE_DATADIR, datadir::resolved(VANTOR_BINARY_DIR));
    return dirs;
}

std::string dataFile(const char* name) { return datadir::firstFile(dataDirs(), name); }

}  // namespace vantor
