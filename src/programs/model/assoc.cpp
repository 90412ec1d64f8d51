/*
 * Keeps two chains of file name patterns and finds the first record in a chain that matches a
 * name. assListsInit makes the chain heads, loads the built-in rows and hooks the lookup into
 * command execution; assReadAll then replaces the members from the setup file and assSaveAll
 * writes them back. Members start at list->next, after the head node. Both chains share the same
 * record type and callbacks, and the address of assList decides which section and which built-in
 * rows apply. assListsRelease undoes the hook and frees both chains.
 */
#include "programs/model/assoc.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/strutil.h"
#include "foundation/wildcard.h"
#include "programs/model/cmdline.h"

namespace vantor {

Udch* assList = nullptr;
Udch* iconExtensionList = nullptr;

// Programs Debian no longer ships are replaced by ones it does: gv for
// ghostview, display (ImageMagick) for xv, sensible-browser for netscape,
// mpv for mpeg. The archive listings name the file: without it tar and
// cpio would read the terminal.
const AssBuiltin kAssBuiltins[] = {
    {"*.ps", "gv", "bg", "Postscript file"},
    {"*.bm", "bitmap", "bg", "Bitmap Image"},
    {"*.bitm", "bitmap", "bg", "Bitmap Image"},
    {"*.pixm", "pixmap", "bg", "Pixmap Image"},
    {"*.xpm", "sxpm", "bg", "Xpm Image"},
    {"*.jpeg", "display", "bg", "JPeg Image"},
    {"*.jpg", "display", "bg", "JPeg Image"},
    {"*.bmp", "display", "bg", "BMP Image"},
    {"*.gif", "display", "bg", "GIF Image"},
    {"*.icon", "bitmap", "bg", "Bitmap Image"},
    {"*.html", "sensible-browser", "bg", "WWW Site"},
    {"*.[c|h]", "vi", "xterm", "C Program source"},
    {"*.txt", "vi", "xterm", "Text file"},
    {"[R|r]eadme", "vi", "xterm", "Readme"},
    {"README", "vi", "xterm", "Readme"},
    {"[M|m]akefile", "make -f", "xterm", "Makefile for a project"},
    {"*.tgz", "cat %f|gzip -d|tar -tvf -|less", "xterm", "Gzip Tar Archive"},
    {"*.taz", "cat %f|uncompress|tar -tvf -|less", "xterm", "Compressed Tar Archive"},
    {"*.tar.gz", "cat %f|gzip -d|tar -tvf -|less", "xterm", "Gzip Tar Archive"},
    {"*.tar", "tar -tvf %f|less", "xterm", "Gzip Tar Archive"},
    {"*.cpio", "cpio -itv -I %f|less", "xterm", "CPIO Archive"},
    {"*.mpg", "mpv", "bg", "MPEG Video film"},
    {"*.mpeg", "mpv", "bg", "MPEG Video film"},
    {"*.avi", "mpv", "bg", "AVI Video film"},
};
// Computed here because the header declares the array without its size.
const int kAssBuiltinCount = sizeof kAssBuiltins / sizeof kAssBuiltins[0];

// Command and mode are fillers in these rows. Passed through fillFrom, "*" is stored as the
// command, and as a mode it becomes terminal, since it is neither "bg" nor "Bg".
const AssBuiltin kIconExtBuiltins[] = {
    {"*.xpm", "*", "*", "Xpm Bitmap"},  {"*.pixm", "*", "*", "Xpm Bitmap"},
    {"*.icon", "*", "*", "Bitmap"},     {"*.xbm", "*", "*", "X11 Bitmap"},
    {"*.bitm", "*", "*", "X11 Bitmap"}, {"*.bm", "*", "*", "X11 Bitmap"},
    {"xm_*", "*", "*", "X11 Bitmap"},
};
const int kIconExtBuiltinCount = sizeof kIconExtBuiltins / sizeof kIconExtBuiltins[0];

namespace {

// Lets the getters below answer a null node, or a node without a record, with a default instead of
// following a null pointer.
AssRecord* recordOf(Udch* node) { return node ? static_cast<AssRecord*>(node->item) : nullptr; }

// The pointer is cleared as well as closed, so the next assMatch compiles the current pattern
// again.
void forgetCompiled(AssRecord* r) {
    if (r->compiled) close_comp(r->compiled);
    r->compiled = nullptr;
}

// Fills a node from the text fields of one row, as the setup file's lines
// and the built-in rows both give them; absent fields keep the defaults.
void fillFrom(Udch* node, const char* exec, const char* mode, const char* description) {
    // An empty command is refused by the setter, which leaves the echo text from assListMake in
    // place.
    if (exec) assListSaveExec(node, exec);
    if (mode) assListSaveMode(node, mode);
    if (description) assListSaveDescr(node, description);
}

// Adapts assMatch to the hook of command execution. Without a match *found is left untouched, and
// found may be null when just the yes or no matters.
bool assLookup(const char* name, CmdAssociation* found) {
    Udch* node = assMatch(assList, name);
    if (!node) return false;
    if (found) *found = {assListExec(node), assListMode(node)};
    return true;
}

}  // namespace

void* assListMake(const void* key) {
    auto* r = new AssRecord;
    r->pattern = key ? static_cast<const char*>(key) : "*.c";
    r->exec = "echo no program assocciated with this pattern";
    r->mode = kAssTerminal;
    return r;
}

// The compiled pattern is a raw pointer owned by the record, so it has to be closed before the
// record is deleted.
int assListDest(void* item) {
    auto* r = static_cast<AssRecord*>(item);
    if (r) forgetCompiled(r);
    delete r;
    return 1;
}

// Byte order puts "*" before capitals and capitals before "[". With the built-in rows "README"
// therefore sorts ahead of "[R|r]eadme" and is tried first. A null item or key compares as equal.
int assListComp(const void* item, const void* key) {
    if (!item || !key) return 0;
    return std::strcmp(static_cast<const AssRecord*>(item)->pattern.c_str(),
                       static_cast<const char*>(key));
}

static void reportOnStderr(const char* line) { std::fputs(line, stderr); }
// A null pointer here silences the report; assListAdd still refuses the duplicate.
AssReportFn assDuplicateReport = reportOnStderr;

// Looks for the pattern before adding, which keeps it unique. While a section is read, the first
// line with a pattern wins and later ones are skipped.
Udch* assListAdd(Udch* list, const char* pattern) {
    if (!list || !pattern) return nullptr;
    if (UdchItemExists(list, pattern, assListComp)) {
        if (assDuplicateReport) {
            const std::string line =
                std::string("assListAdd: Pattern [") + pattern + "] already available\n";
            assDuplicateReport(line.c_str());
        }
        return nullptr;
    }
    return UdchAdd(list, pattern, assListMake, assListComp);
}

// The text belongs to the record: the pointer holds until the pattern changes or the node is
// destroyed. The same goes for the command and the description.
const char* assListPattern(Udch* node) {
    AssRecord* r = recordOf(node);
    return r ? r->pattern.c_str() : "";
}

const char* assListExec(Udch* node) {
    AssRecord* r = recordOf(node);
    return r ? r->exec.c_str() : "";
}

const char* assListMode(Udch* node) {
    AssRecord* r = recordOf(node);
    return r && r->mode == kAssTerminal ? "xterm" : "bg";
}

const char* assListDescr(Udch* node) {
    AssRecord* r = recordOf(node);
    return r ? r->description.c_str() : "";
}

int assListSaveExec(Udch* node, const char* text) {
    AssRecord* r = recordOf(node);
    if (!r || !text || !*text) return 0;
    r->exec = text;
    return 1;
}

int assListSaveMode(Udch* node, const char* text) {
    AssRecord* r = recordOf(node);
    if (!r) return 0;
    bool bg = text && (!std::strcmp(text, "bg") || !std::strcmp(text, "Bg"));
    r->mode = bg ? kAssBackground : kAssTerminal;
    return 1;
}

int assListSaveDescr(Udch* node, const char* text) {
    AssRecord* r = recordOf(node);
    if (!r) return 0;
    r->description = text ? text : "";
    return 1;
}

// Changes just the record. The node keeps its place in the chain and no duplicate is looked for,
// so sorting and uniqueness are the caller's concern.
int assListChng(Udch* node, const void* text) {
    AssRecord* r = recordOf(node);
    const char* t = static_cast<const char*>(text);
    if (!r || !t || !*t) return 0;
    r->pattern = t;
    forgetCompiled(r);
    return 1;
}

// Chain order is the priority: when several patterns match, the member nearest the head wins.
Udch* assMatch(Udch* list, const char* name) {
    if (!list || !name) return nullptr;
    for (Udch* n = list->next; n; n = n->next) {
        AssRecord* r = recordOf(n);
        if (!r) continue;
        // Compiled once per pattern: the file pane asks for every file it
        // shows, and translating and compiling each time would cost more
        // than drawing.
        if (!r->compiled) r->compiled = open_comp(r->pattern.c_str());
        // A compiled pattern that failed comp_ok stays cached, so it is not compiled again on each
        // call; its member is simply passed over.
        if (r->compiled && comp_ok(r->compiled) && is_regex(r->compiled, name)) return n;
    }
    return nullptr;
}

const char* assSection(const Udch* list) {
    return list && list == assList ? "Association" : "IconExtension";
}

// Deleting the section first makes removed members disappear from the store. The fields are
// number, pattern, command, mode and description, for example 0, "*.txt", "vi", "xterm", "Text
// file". assRead picks them by position, so both must change together.
int assSave(Udch* list, ConfStore* store) {
    if (!list || !store) return 0;
    const char* section = assSection(list);
    confDelSect(store, section);
    // Each line goes directly under the header, so the section ends up
    // listing the members from the last to the first.
    int index = 0;
    for (Udch* n = list->next; n; n = n->next, index++) {
        std::string number = std::to_string(index);
        const char* fields[] = {number.c_str(), assListPattern(n), assListExec(n), assListMode(n),
                                assListDescr(n)};
        confAppend(store, '=', section, 5, fields);
    }
    return 1;
}

int assRead(Udch* list, ConfStore* store) {
    if (!list || !store) return 0;
    // What the file holds replaces what the list held (its built-in rows
    // from start-up), so reading never merges two versions of a list.
    UdchEmpty(list, assListDest);
    // The section is present; the lines after its header belong to it until the next "[" or the
    // end. assListAdd sorts them in, so the reversed order in the file and the leading number have
    // no effect.
    if (confSectPos(store, assSection(list)) >= 0) {
        confReLine(store, 0);  // the header
        std::string pattern, exec, mode, description;
        for (const char* line; (line = confReLine(store, 0)) != nullptr && line[0] != '[';) {
            // the store's line buffer is overwritten by the next read
            std::string text = line;
            if (!Ureadarg(text.c_str(), pattern, 1, '=') || pattern.empty()) continue;
            Udch* node = assListAdd(list, pattern.c_str());
            if (!node) continue;
            // The strings are shared by the whole loop, so the results decide whether a field
            // counts. A missing one is passed on as null and keeps its default.
            bool hasExec = Ureadarg(text.c_str(), exec, 2, '=');
            bool hasMode = Ureadarg(text.c_str(), mode, 3, '=');
            bool hasDescr = Ureadarg(text.c_str(), description, 4, '=');
            fillFrom(node, hasExec ? exec.c_str() : nullptr, hasMode ? mode.c_str() : nullptr,
                     hasDescr ? description.c_str() : nullptr);
        }
    }
    // Covers a missing section and one that gave no usable line. A list saved empty therefore
    // comes back with its built-in rows.
    if (UdchCount(list) == 0) {
        const bool assoc = list == assList;
        const AssBuiltin* rows = assoc ? kAssBuiltins : kIconExtBuiltins;
        const int count = assoc ? kAssBuiltinCount : kIconExtBuiltinCount;
        for (int i = 0; i < count; i++) {
            Udch* node = assListAdd(list, rows[i].pattern);
            if (node) fillFrom(node, rows[i].exec, rows[i].mode, rows[i].description);
        }
    }
    return 1;
}

// Both calls run before the results are combined, so a failure of the first does not skip the
// second.
int assSaveAll(ConfStore* store) {
    int a = assSave(assList, store);
    int b = assSave(iconExtensionList, store);
    return a && b;
}

int assReadAll(ConfStore* store) {
    int a = assRead(assList, store);
    int b = assRead(iconExtensionList, store);
    return a && b;
}

void assListsInit() {
    // Until the setup file is read (and when it cannot be), the lists hold
    // their built-in rows.
    ConfStore none;
    // The global must be set before assRead, which compares its argument with assList to choose
    // the rows. The empty store has no section, so the built-in rows are loaded. A list that
    // already exists is left as it is.
    if (!assList) {
        assList = UdchAdd(nullptr, "TOP", assListMake, assListComp);
        assRead(assList, &none);
    }
    if (!iconExtensionList) {
        iconExtensionList = UdchAdd(nullptr, "TOP", assListMake, assListComp);
        assRead(iconExtensionList, &none);
    }
    cmdAssocLookup = assLookup;
}

// The hook is put back before the list it searches is freed, and just when it is still the one set
// here.
void assListsRelease() {
    if (cmdAssocLookup == assLookup) cmdAssocLookup = cmdBuiltinAssociation;
    UdchEmptyAndDel(assList, assListDest);
    UdchEmptyAndDel(iconExtensionList, assListDest);
    assList = iconExtensionList = nullptr;
}

// Before assListsInit the list is null and the answer is 0.
int assIconExtensionMatch(const char* name) {
    return assMatch(iconExtensionList, name) != nullptr;
}

}  // namespace vantor
