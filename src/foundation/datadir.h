// Where the data shipped with the program (the help file, the toolbar's
// pictures) is found: the installed copy, and while the program runs from
// its build tree, the source tree's data/ as well, so a fresh build works
// without installing anything.
#pragma once
#include <string>
#include <vector>

namespace vantor {

// The directories searched, in order: the installed one next to the
// program (<prefix>/share/vantor when the program is <prefix>/bin/vantor,
// so a tree installed under any prefix or unpacked from a package finds
// its own data), the one the build was configured for, and, only when the
// program runs from inside its build directory, the source tree's data/.
// No directory appears twice.
std::vector<std::string> dataDirs();

// The first existing regular file dir/name over dataDirs(), or "".
std::string dataFile(const char* name);

namespace datadir {

// What dataDirs() computes, with every input given: the program's own path
// (resolved, as /proc/self/exe gives it), the relative way from the
// directory of the installed program to the data directory, the configured
// data directory, the source data directory and the build directory.
std::vector<std::string> dirsFor(const std::string& exe, const std::string& binToData,
                                 const std::string& installDir, const std::string& sourceDir,
                                 const std::string& buildDir);

// The first dir/name over dirs that is a regular file (followed links
// included), or "".
std::string firstFile(const std::vector<std::string>& dirs, const char* name);

// Whether path is dir itself or lies below it, component by component
// ("/a/build2" is not inside "/a/build").
bool inside(const std::string& path, const std::string& dir);

}  // namespace datadir
}  // namespace vantor
