// Placeholders for the parts that are built above the file windows and are
// not there yet: each rings the bell and leaves one line on standard error
// that names the operation. A part that exists registers its own entry in
// mwinHooks at start-up; this file then loses the placeholder.
#include <X11/Xlib.h>
#include <cstdio>

#include "app/globals.h"
#include "filewin/dialogops.h"

namespace vantor {

void mwinPending(const char* operation, const char* what) {
    if (display) XBell(display, 0);
    std::fprintf(stderr, "%s: %s is not built yet\n", operation, what);
    std::fflush(stderr);
}

namespace {

void pending(const char* operation, const char* what) { mwinPending(operation, what); }

// The names and destination a dialog was asked for, for the line; a drag
// of thousands of names names the first few.
std::string describe(const NameList& names, const char* destination) {
    constexpr size_t kShown = 8;
    std::string s = std::to_string(names.size()) + (names.size() == 1 ? " name" : " names");
    for (size_t i = 0; i < names.size() && i < kShown; ++i) s += " [" + names[i] + "]";
    if (names.size() > kShown) s += " ...";
    if (destination) s += std::string(" to [") + destination + "]";
    return s;
}

int copyMovePending(FileWindow*, const NameList& sources, const char* destination, int move) {
    const char* dialog = move == 1   ? "the Move dialog"
                         : move == 0 ? "the Copy dialog"
                                     : "the Copy/Move dialog";
    std::string what = std::string(dialog) + " for " + describe(sources, destination);
    pending("mwinCopyMove", what.c_str());
    return 0;
}

int linkPending(FileWindow*, const NameList& sources, const char* destination) {
    pending("mwinLink", ("the Link dialog for " + describe(sources, destination)).c_str());
    return 0;
}

int removePending(FileWindow*, const NameList& names, int) {
    pending("mwinDel", ("the Remove dialog for " + describe(names, nullptr)).c_str());
    return 0;
}

int propertiesPending(FileWindow*, const NameList& names) {
    pending("mwinProp", ("the Properties dialog for " + describe(names, nullptr)).c_str());
    return 0;
}

int findPending(FileWindow*) {
    pending("mwinFind", "the Find dialog");
    return 0;
}
int makeDirPending(FileWindow*) {
    pending("mwinMkDir", "the New-directory dialog");
    return 0;
}
int filterPending(FileWindow*) {
    pending("fltrView", "the Filter dialog");
    return 0;
}
int selectSomePending(FileWindow*) {
    pending("slctView", "the Select dialog");
    return 0;
}

int execPending(const char*, const char* argument, int mode) {
    std::string what = "command execution (mode " + std::to_string(mode) + ", [" +
                       (argument ? argument : "") + "])";
    pending("cmdExecCmd", what.c_str());
    return 0;
}

int starterPending(FileWindow*) {
    pending("cmdView", "the Program Starter");
    return 0;
}
int associationsPending(FileWindow*) {
    pending("assView", "the association list");
    return 0;
}
int iconExtensionsPending(FileWindow*) {
    pending("assView", "the icon-extension list");
    return 0;
}
int toolbarEditorPending(FileWindow*) {
    pending("tbarView", "the toolbar editor");
    return 0;
}
int toolbarTogglePending(FileWindow*) {
    pending("tbarViewToolbar", "the toolbar");
    return 0;
}
int helpPending(FileWindow*, const char* key) {
    pending("hlpView", (std::string("the help window (") + (key ? key : "") + ")").c_str());
    return 0;
}
int aboutPending(FileWindow*) {
    pending("AboutProduct", "the About box");
    return 0;
}

// In the order of FileWindowHooks; constant, so the hooks hold their
// placeholders before any code runs.
constexpr FileWindowHooks kPlaceholders{
    copyMovePending,
    removePending,
    propertiesPending,
    findPending,
    makeDirPending,
    filterPending,
    selectSomePending,
    execPending,
    starterPending,
    nullptr,  // starterField: no Program Starter, no field to drop into
    nullptr,  // starterDrop
    associationsPending,
    iconExtensionsPending,
    nullptr,  // iconExtensionMatch: no name has a picture of its own
    toolbarEditorPending,
    toolbarTogglePending,
    helpPending,
    aboutPending,
    nullptr,  // saveSetup: nothing to save until the setup file exists
    nullptr,  // releaseAtExit
    linkPending,
};

}  // namespace

FileWindowHooks mwinPlaceholderHooks() { return kPlaceholders; }

FileWindowHooks mwinHooks = kPlaceholders;

}  // namespace vantor
