// The help keys the sources name, and the shipped help file read the way the
// program reads it, so that a control added without a text (or a text that
// the store would cut or drop) is found without starting any window.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace vantor::helpcheck {

struct KeyUse {
    std::string key;
    std::string file;
    int line = 0;
};

// Help keys named in one C++ source text. Two nets, so that neither a new
// table shape nor an odd key spelling slips through:
//  - every string literal shaped like a key (upper-case word, underscore,
//    more: "MWIN_NEW", "HLP_txtHelp"), wherever it stands (tables, arrays,
//    lambdas), except inside calls that take names of another kind (atoms,
//    environment variables);
//  - whatever literal is passed where a help key is expected (defMesgArea,
//    txtCreate, comCreate, radCreate, dlgMakeButtons, hlpView, or assigned
//    to a helpKey member), whatever its shape.
// Comments are skipped; macros count like code.
std::vector<KeyUse> scanHelpKeys(const std::string& source, const std::string& file);

// Every help key named under a source directory (*.cpp, *.h), by key.
std::map<std::string, std::vector<KeyUse>> scanSourceTree(const std::string& dir);

struct HelpEntry {
    std::string title, status, help;
    bool hasTitle = false, hasStatus = false, hasHelp = false;
};

struct HelpFile {
    bool readable = false;
    std::map<std::string, HelpEntry> entries;
    // Lines the program would read differently from what the author meant:
    // a value cut at an unescaped '=' or '#', an unknown or repeated field, a
    // repeated section, text outside any section.
    std::vector<std::string> problems;
};

// Reads the file through the configuration store and the field reader, as
// the help system does.
HelpFile readHelpFile(const std::string& path);

// What is wrong with one entry's texts ("" when nothing): empty, a
// placeholder, too long for the message line, a help text too thin to help.
std::string entryFault(const HelpEntry& e);

}  // namespace vantor::helpcheck
