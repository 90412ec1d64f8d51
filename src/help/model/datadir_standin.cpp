// Stands in for the shipped-data lookup until the build has one of its own
// (src/foundation/datadir.cpp): only the source tree's data directory.
#include <string>
#include <unistd.h>

namespace vantor {

std::string dataFile(const char* name) {
    std::string path = std::string(VANTOR_SOURCE_DATADIR) + "/" + (name ? name : "");
    return access(path.c_str(), F_OK) == 0 ? path : std::string();
}

}  // namespace vantor
