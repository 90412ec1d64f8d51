// The setup file's own content as plain records: the directory history and
// the "Windows" section (file windows, the Program Starter, Find dialogs),
// read from and written into a configuration store without any widget.
// setup.h makes windows of the records and records of the windows; keeping
// the two apart lets the reader be tested and fuzzed without a display.
//
// Every value is written escaped by the store and read back through the
// field reader, so a path may hold ":", "#", "[" or a newline and still
// comes back exactly, never starting a line (or a section) of its own.
//
// The other parts that keep data in the same file (associations, toolbar)
// register a section here; they are saved after the history and read after
// the windows, in registration order.
#pragma once
#include <string>
#include <vector>

#include "foundation/confstore.h"

namespace vantor {

// Header text of a newly created setup file.
extern const char RessTitle[];

constexpr int kSetupHistoryMax = 20;

// One line of the "Windows" section.
struct SetupWindow {
    enum Kind { kFileWindow, kStarter, kFind };
    Kind kind = kFileWindow;
    int index = 0;                        // place in the registry walk at saving
    int x = -1, y = -1;                   // -1 with width/height: geometry not given
    int width = -1, height = -1;
    int treeWidth = 0, fileWidth = 0;     // written for the record; never applied
    int viewMode = 0, layoutStyle = 0;    // 0 (or any value outside 1..3): the default
    int state = 1;                        // registry state at saving; 2 iconified
    bool hasPath = false;                 // no path: the working directory
    std::string path;
};

struct SetupRecords {
    std::vector<std::string> history;   // slot 0 first, at most kSetupHistoryMax
    std::vector<SetupWindow> windows;   // in file order: the oldest window first
};

// What reading found wrong with a whole file. A file that fails these checks
// is not used at all (see setupParse).
struct SetupProblem {
    std::string what;  // one line, no newline; empty when the file is fine
};

// Reads history and windows from the store. 0, with `problem` set and
// `out` left empty, when the file as a whole cannot be trusted: it holds a
// NUL byte (binary data), a logical line longer than kSetupLineMax, more
// than kSetupFileMax bytes, or ends inside a line (truncated: every file
// this program writes ends with a newline). Otherwise 1; single lines that
// make no sense (unknown kinds, a second Program Starter, relative paths in
// the history, Find dialogs) are passed over.
constexpr size_t kSetupLineMax = 64 * 1024;
constexpr size_t kSetupFileMax = 16 * 1024 * 1024;
int setupParse(ConfStore* store, SetupRecords& out, SetupProblem& problem);

// Replaces the "Windows" and "History" sections of the store by the records
// (windows oldest first, history slot 0 first, as they are read back).
void setupWrite(ConfStore* store, const SetupRecords& records);

// A value read for viewMode or layoutStyle, or `fallback` when it is not
// one of the three valid ones.
int setupValidMode(int value, int fallback);

// The setup file's path, "$HOME/.vantorrc"; empty when HOME is unset, empty
// or too long for a path.
std::string setupFilePath();

// A store holding what a new setup file holds (the file name line and the
// header), as confOpen gives for a missing file: the start of a save that
// replaces a file which could not be read.
ConfStore* setupFreshStore(const char* path);

// Sections kept in the setup file by other parts.
struct SetupSection {
    const char* name;
    int (*save)(ConfStore*);
    int (*read)(ConfStore*);
};
void setupAddSection(const SetupSection& section);
void setupSaveSections(ConfStore* store);
void setupReadSections(ConfStore* store);
// Forgets every registered section (tests).
void setupClearSections();

}  // namespace vantor
