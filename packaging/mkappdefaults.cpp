// Build step: writes the application-defaults file of the class Tolmar
// from the program's fallback resources. Usage: mkappdefaults OUTPUT
#include <cstdio>
#include <fstream>
#include <string>

#include "app/fallback.h"
#include "appdefaults.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("mkappdefaults: usage: mkappdefaults OUTPUT\n", stderr);
        return 2;
    }
    // Written beside the target and renamed over it: an interrupted build
    // never leaves half a file for the install step to pick up.
    std::string out = argv[1], tmp = out + ".tmp";
    std::string error;
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f || !vantor::appDefaultsWrite(f, vantor::fallbackres, &error) || !f.flush()) {
            fprintf(stderr, "mkappdefaults: %s\n", error.empty() ? ("cannot write " + tmp).c_str() : error.c_str());
            std::remove(tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        perror(("mkappdefaults: " + out).c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
