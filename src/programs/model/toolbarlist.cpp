/*
 * Keeps the toolbar's programs in a list keyed by command and moves them to and from the setup
 * file. A list node carries a TbarEntry whose texts are heap copies owned by that entry;
 * tbarListMake and tbarListDest create and free it on behalf of the chain functions. tbarReadAll
 * makes the list head first, then reads the options, the entries and the window's place;
 * tbarSaveAll writes those parts back. The toolbar window is reached only through tbarListHooks,
 * and a hook left null is skipped. tbarListRelease leaves the list and the icon path null, so
 * tbarListInit can start again.
 */
#include "programs/model/toolbarlist.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/datadir.h"
#include "foundation/strutil.h"

namespace vantor {

TbarListHooks tbarListHooks;
Udch* toolbarList = nullptr;
// Heap text owned here: null until tbarListInit or tbarRead sets it, replaced through StrReplace
// and freed by tbarListRelease.
char* toolbarIconPath = nullptr;
int toolbarViewStyle = kTbarVertical;
int xTbarV = -1;
int yTbarV = -1;

namespace {

TbarEntry* entryOf(Udch* node)
{
    return node ? static_cast<TbarEntry*>(node->item) : nullptr;
}

const char* text(const char* s)
{
    return s ? s : "";
}

// The text may be the field's own (a reader handing back what it got):
// copy before the old one goes.
void setOwned(char*& field, const char* t)
{
    char* copy = StrReplace(nullptr, t);
    std::free(field);
    field = copy;
}

// The usual X picture directories do not exist on today's systems; the
// program's own pictures (installed, or the source tree's in a build)
// follow them so the built-in buttons have icons.
const std::string& defaultPath()
{
    // Built once, on the first call, and kept until the program ends, so the pointer
    // tbarDefaultIconPath hands out stays valid. With one data directory "/d" the text ends in
    // ":/d/pixmaps".
    static const std::string path = [] {
        std::string p = "/usr/include/X11/pixmaps:/usr/include/X11/bitmaps";
        for (const std::string& dir : dataDirs())
            p += ":" + dir + "/pixmaps";
        return p;
    }();
    return path;
}

// The members stand in the order addFields expects, which is also the order of a "Toolbar" line
// after its number.
struct Builtin {
    const char* exec;
    const char* label;
    const char* icon;
    const char* mode;
    const char* description;
};

// Programs a present-day Debian ships, in the roles of the classic set.
const Builtin kBuiltins[] = {
    {"gv", "PS Viewer", "psviewer.xpm", "bg", "Postscript Viewer"},
    {"sensible-browser", "Browser", "browser.xpm", "bg", "Internet"},
    {"display", "Image Viewer", "imageviewer.xpm", "bg", "Image Viewer and Editor"},
    {"emacs", "Emacs", "emacs.xpm", "bg", "Multifunctional Editor"},
    {"xkill", "Kill", "bomb.xpm", "bg", "Kill X Application"},
    {"xterm", "XTerminal", "xterm.xpm", "bg", "Xterminal"},
};

// Adds one entry from its fields; fields[0] is the command. Fields past
// `count` keep the new entry's defaults.
void addFields(Udch* list, const std::string* fields, int count)
{
    Udch* node = tbarListAdd(list, fields[0].c_str());
    // A command the list already holds gives no node, so the first entry stays as it was and the
    // later one's label, icon, mode and description are dropped with it.
    if (!node)
        return;
    if (count > 1) tbarListSaveLabel(node, fields[1].c_str());
    if (count > 2) tbarListSaveIcon(node, fields[2].c_str());
    if (count > 3) tbarListSaveMode(node, fields[3].c_str());
    if (count > 4) tbarListSaveDescr(node, fields[4].c_str());
}

}  // namespace

const char* tbarDefaultIconPath()
{
    return defaultPath().c_str();
}

void* tbarListMake(const void* key)
{
    // The entry itself comes from new and its texts from StrReplace, which is why tbarListDest
    // pairs delete with free. Unset texts become allocated empty strings rather than null.
    auto* e = new TbarEntry;
    e->exec = StrReplace(nullptr, static_cast<const char*>(key) ? static_cast<const char*>(key) : "");
    e->label = StrReplace(nullptr, "");
    e->description = StrReplace(nullptr, "");
    e->icon = StrReplace(nullptr, "");
    e->mode = kTbarTerminal;
    return e;
}

int tbarListDest(void* item)
{
    auto* e = static_cast<TbarEntry*>(item);
    if (!e)
        return 1;
    // The hook runs before anything is cleared, because it needs the pixmap and button values to
    // free what they stand for.
    if (tbarListHooks.releaseEntry)
        tbarListHooks.releaseEntry(e);
    e->pixmap = 0;
    e->button = nullptr;
    std::free(e->exec);
    std::free(e->label);
    std::free(e->description);
    std::free(e->icon);
    delete e;
    return 1;
}

int tbarListComp(const void* item, const void* key)
{
    const auto* e = static_cast<const TbarEntry*>(item);
    // Plain byte order, in which "XTerm" sorts before "emacs". A missing entry, command or key
    // compares as the empty string.
    return std::strcmp(e && e->exec ? e->exec : "", key ? static_cast<const char*>(key) : "");
}

static void reportOnStderr(const char* line)
{
    std::fputs(line, stderr);
}
TbarReportFn tbarDuplicateReport = reportOnStderr;

// Null means either a missing argument or a command that is already listed; only the second is
// reported, and a null tbarDuplicateReport silences that too.
Udch* tbarListAdd(Udch* list, const char* command)
{
    if (!list || !command)
        return nullptr;
    if (UdchItemExists(list, command, tbarListComp)) {
        if (tbarDuplicateReport) {
            const std::string line =
                std::string("tbarListAdd: Program [") + command + "] already available\n";
            tbarDuplicateReport(line.c_str());
        }
        return nullptr;
    }
    return UdchAdd(list, command, tbarListMake, tbarListComp);
}

const char* tbarListExec(Udch* node)
{
    TbarEntry* e = entryOf(node);
    return e ? text(e->exec) : "";
}

const char* tbarListLabel(Udch* node)
{
    TbarEntry* e = entryOf(node);
    return e ? text(e->label) : "";
}

const char* tbarListIcon(Udch* node)
{
    TbarEntry* e = entryOf(node);
    return e ? text(e->icon) : "";
}

const char* tbarListMode(Udch* node)
{
    TbarEntry* e = entryOf(node);
    // Any mode other than background reads as "xterm", and so does a null node, in agreement with
    // tbarExecMode's default.
    return e && e->mode == kTbarBackground ? "bg" : "xterm";
}

const char* tbarListDescr(Udch* node)
{
    TbarEntry* e = entryOf(node);
    return e ? text(e->description) : "";
}

int tbarExecMode(Udch* node)
{
    TbarEntry* e = entryOf(node);
    return e ? e->mode : kTbarTerminal;
}

int tbarListSaveLabel(Udch* node, const char* t)
{
    TbarEntry* e = entryOf(node);
    if (!e || !t)
        return 0;
    setOwned(e->label, t);
    return 1;
}

int tbarListSaveIcon(Udch* node, const char* t)
{
    TbarEntry* e = entryOf(node);
    if (!e || !t)
        return 0;
    // Only a changed name reaches the hook, so saving the same text again does not reload the
    // picture. The new name is stored first, since the hook gets just the node and has to find the
    // name there.
    if (std::strcmp(text(e->icon), t) != 0) {
        setOwned(e->icon, t);
        if (tbarListHooks.loadIcon)
            tbarListHooks.loadIcon(node);
    }
    return 1;
}

int tbarListSaveMode(Udch* node, const char* t)
{
    TbarEntry* e = entryOf(node);
    if (!e)
        return 0;
    // The match is exact: "bg" and "Bg" mean background, while "BG", an empty text and null all
    // select the terminal. No text is refused; 0 comes back only for a node without an entry.
    bool bg = t && (std::strcmp(t, "bg") == 0 || std::strcmp(t, "Bg") == 0);
    e->mode = bg ? kTbarBackground : kTbarTerminal;
    return 1;
}

int tbarListSaveDescr(Udch* node, const char* t)
{
    TbarEntry* e = entryOf(node);
    if (!e)
        return 0;
    // Null clears the description here, whereas the label and icon writers refuse it.
    setOwned(e->description, text(t));
    return 1;
}

int tbarListChng(Udch* node, const void* command)
{
    TbarEntry* e = entryOf(node);
    const char* t = static_cast<const char*>(command);
    // An empty command is refused like a null one, so an entry cannot lose its key text this way.
    if (!e || !t || !*t)
        return 0;
    setOwned(e->exec, t);
    return 1;
}

bool tbarListHas(Udch* list, const Udch* node)
{
    if (!list || !node)
        return false;
    // Only addresses are compared and `node` is never looked into, so a caller may ask about one
    // that has possibly left the list. The head does not count as a member.
    for (const Udch* n = list->next; n; n = n->next)
        if (n == node)
            return true;
    return false;
}

std::string tbarIconFilter(const char* iconPath)
{
    std::string dir = iconPath ? iconPath : "";
    dir = dir.substr(0, dir.find(':'));
    if (dir.empty())
        return "*";
    if (dir.back() != '/')
        dir += '/';
    return dir + "*";
}

void tbarListBuiltins(Udch* list)
{
    for (const Builtin& b : kBuiltins) {
        const std::string fields[] = {b.exec, b.label, b.icon, b.mode, b.description};
        addFields(list, fields, 5);
    }
}

int tbarSave(Udch* list, ConfStore* store)
{
    // toolbarList must exist whichever list is passed: before tbarListInit or after
    // tbarListRelease nothing is written.
    if (!list || !store || !toolbarList)
        return 0;
    const char* path = toolbarIconPath ? toolbarIconPath : tbarDefaultIconPath();
    const char* iconPath[] = {"IconPath", path};
    confWrite(store, '=', "Options", 2, iconPath);
    const char* style[] = {"ToolbarViewStyle",
                           toolbarViewStyle == kTbarHorizontal ? "horizontal" : "vertical"};
    confWrite(store, '=', "Options", 2, style);

    // Each line goes directly under the header: the last entry ends up
    // first, which the reader does not mind (it sorts by command).
    confDelSect(store, "Toolbar");
    // The running number is the first field of the line and so keeps the lines apart; tbarRead
    // skips it and takes the command from the field after it.
    int index = 0;
    for (Udch* n = list->next; n; n = n->next, ++index) {
        std::string number = std::to_string(index);
        const char* fields[] = {number.c_str(), tbarListExec(n), tbarListLabel(n),
                                tbarListIcon(n), tbarListMode(n), tbarListDescr(n)};
        confAppend(store, '=', "Toolbar", 6, fields);
    }

    int x = 0, y = 0;
    if (tbarListHooks.windowPosition && tbarListHooks.windowPosition(&x, &y)) {
        // One toolbar line at most: a saved one of an earlier place is
        // replaced rather than joined by a second.
        std::string sx = std::to_string(x), sy = std::to_string(y);
        const char* fields[] = {"toolbar", "-1", sx.c_str(), sy.c_str()};
        confWrite(store, ':', "Windows", 4, fields);
    }
    return 1;
}

int tbarRead(Udch* list, ConfStore* store)
{
    if (!list || !store)
        return 0;
    std::string field;
    // The path is settled before any entry is added, because adding one with an icon calls the
    // loadIcon hook, which then sees the new toolbarIconPath.
    if (const char* line = confRead(store, '=', "Options", "IconPath"); line &&
        Ureadarg(line, field, 1, '='))
        toolbarIconPath = StrReplace(toolbarIconPath, field.c_str());
    else
        toolbarIconPath = StrReplace(toolbarIconPath, tbarDefaultIconPath());

    toolbarViewStyle = kTbarVertical;
    if (const char* line = confRead(store, '=', "Options", "ToolbarViewStyle"); line &&
        Ureadarg(line, field, 1, '=') && field == "horizontal")
        toolbarViewStyle = kTbarHorizontal;

    if (confSectPos(store, "Toolbar") >= 0) {
        confReLine(store, 0);  // the header
        while (const char* line = confReLine(store, 0)) {
            if (line[0] == '[')
                break;
            // The line buffer is shared with every store read: split it
            // whole before anything else reads.
            std::string fields[5];
            int count = 0;
            // Field 0 is the number, so fields[0] comes from field 1. Splitting stops at the first
            // field that is absent: a line holding only a number and a command gives count 1, and
            // the entry keeps its default label, icon, mode and description.
            while (count < 5 && Ureadarg(line, fields[count], count + 1, '='))
                ++count;
            if (count == 0 || fields[0].empty())
                continue;
            addFields(list, fields, count);
        }
    }
    // Tests the list rather than the section, so a "Toolbar" section without usable lines also
    // brings the built-in programs, while a list that already had entries does not get them.
    if (list->next == nullptr)
        tbarListBuiltins(list);

    if (const char* line = confRead(store, ':', "Windows", "toolbar")) {
        std::string x, y;
        Ureadarg(line, x, 2, ':');
        Ureadarg(line, y, 3, ':');
        // Both coordinates are stored before the show hook is called, so the window can open at
        // its remembered place. A field that is not a number reads as 0.
        xTbarV = std::atoi(x.c_str());
        yTbarV = std::atoi(y.c_str());
        if (tbarListHooks.show)
            tbarListHooks.show();
    }
    return 1;
}

int tbarSaveAll(ConfStore* store)
{
    return tbarSave(toolbarList, store);
}

int tbarReadAll(ConfStore* store)
{
    // tbarRead returns 0 for a null list, so the head has to be made first. Repeating the call is
    // harmless, as existing values are kept.
    tbarListInit();
    return tbarRead(toolbarList, store);
}

void tbarListInit()
{
    // The head is made with tbarListMake too and so carries an entry of its own, with "TOP" as its
    // command; loops over the programs therefore begin at list->next.
    if (!toolbarList)
        toolbarList = UdchMake("TOP", tbarListMake);
    if (!toolbarIconPath)
        toolbarIconPath = StrReplace(nullptr, tbarDefaultIconPath());
}

void tbarListRelease()
{
    // Freeing goes through tbarListDest and thus through the releaseEntry hook, so the hook must
    // still be able to work when this is called.
    if (toolbarList)
        UdchEmptyAndDel(toolbarList, tbarListDest);
    toolbarList = nullptr;
    std::free(toolbarIconPath);
    toolbarIconPath = nullptr;
}

}  // namespace vantor
