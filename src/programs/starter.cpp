/*
 * Shows the Program Starter window, runs what is typed there and keeps the command history. There
 * is one record, cmdHist, made by cmdMake and built into widgets by the first cmdView; closing
 * only unmaps the window, so a later cmdView brings the same one back. A command comes either from
 * the command box (enteredCB) or from the Execute button, and both pass it to run and then offer
 * it to cmdList, which is saved whenever it grows. cmdList lives apart from the record, and
 * cmdView fills the visible list from it.
 */
#include "programs/starter.h"

#include <Xm/Xm.h>
#include <Xm/Command.h>
#include <Xm/Form.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>


#include <cstdio>
#include <cstring>
#include <cwchar>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "app/registry.h"
#include "dirmodel/direntry.h"
#include "dirmodel/entrytext.h"
#include "filewin/cursors.h"
#include "filewin/icons.h"
#include "filewin/window.h"
#include "kit/controls.h"
#include "kit/keyboard.h"
#include "kit/menu.h"
#include "kit/window.h"
#include "programs/exec.h"
#include "programs/model/cmddrop.h"

namespace vantor {

CmdStarter* cmdHist = nullptr;
CmdHistory cmdList;

namespace {

bool historyLoaded = false;

constexpr int kPictureClose = 119;
constexpr int kPictureExecute = 120;
constexpr int kPictureCloseOff = 121;

CmdStarter* recOf(XtPointer p) { return static_cast<CmdStarter*>(p); }

// The chosen flag is read from the group when a command is run, so a change needs no action of its
// own.
void noChangeCB(Widget, XtPointer, XtPointer) {}
void runCB(Widget w, XtPointer p, XtPointer call) { btnCmdExecuteCB(w, p, call); }
void hideCB(Widget, XtPointer p, XtPointer) { cmdHide(recOf(p)); }

MnuItem itemCmdFlags[] = {
    {noChangeCB, "Background", 1, nullptr, nullptr},
    {noChangeCB, "In Xterm", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu mnuCmdFlaggs[] = {
    {"Command Flaggs", itemCmdFlags, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};

MnuItem itemStarter[] = {
    {runCB, "Run", 1, nullptr, nullptr},
    {nullptr, "SEPARATOR", 1, nullptr, nullptr},
    {hideCB, "Close", 1, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr},
};
MnuMenu menuStarter[] = {
    {"Starter", itemStarter, 1, nullptr, nullptr, nullptr},
    {"Window", itemWinMenuDialog, 1, nullptr, nullptr, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr},
};
// Run and Close do what the Execute and Close buttons do.
const MnuHelp menuStarterKeys[] = {
    {"Starter", "Run", "CMD_OK"},
    {"Starter", "Close", "CMD_CLOSE"},
    {nullptr, nullptr, nullptr},
};

std::string titleOf(const std::string& path) { return "Program Starter [" + path + "]"; }

Widget historyList(CmdStarter* r) {
    // Null until cmdView has made the command box; appendVisible relies on this to do nothing for
    // a starter without a window.
    return r && r->command ? XmCommandGetChild(r->command, XmDIALOG_HISTORY_LIST) : nullptr;
}

void appendVisible(CmdStarter* r, const std::string& command) {
    Widget list = historyList(r);
    if (!list) return;
    XmString s = XmStringCreateLocalized(const_cast<char*>(command.c_str()));
    // Position 0 means the end of the list. The list keeps its own copy of the string, so ours is
    // freed right after.
    XmListAddItemUnselected(list, s, 0);
    XmStringFree(s);
    int count = 0, visible = 0;
    XtVaGetValues(list, XmNitemCount, &count, XmNvisibleItemCount, &visible, nullptr);
    // Position 0 is the last item here, and False keeps the selection from calling the list's
    // callbacks.
    XmListSelectPos(list, 0, False);
    // Scrolls so that the newest line is the bottom one. Positions count from 1: with 25 items and
    // 10 rows the top is 16, showing 16 to 25; with 4 items the sum gives -5 and is raised to 1.
    int top = count - visible + 1;
    XmListSetPos(list, top < 1 ? 1 : top);
}

// The command with the busy cursor on the window, in the starter's one
// directory.
void run(CmdStarter* r, const std::string& text) {
    // These are the kCmdBackground and kCmdTerminal values; anything but a set first flag means
    // the terminal.
    int mode = radValueNum(r->flagGroup, 0) == 1 ? 1 : 2;
    if (r->shell) SetCursor(r->shell, curWatch);
    cmdExecCmd(r->path.c_str(), text.c_str(), mode);
    if (r->shell) SetCursor(r->shell, curNormal);
}

void enteredCB(Widget, XtPointer p, XtPointer call) {
    CmdStarter* r = recOf(p);
    auto* cb = static_cast<XmCommandCallbackStruct*>(call);
    if (!r || !cb || !cb->value) return;
    char* text = nullptr;
    // The box delivers a compound string. The plain text made from it is allocated by Motif, so it
    // is copied and then released with XtFree.
    if (!XmStringGetLtoR(cb->value, const_cast<char*>(XmFONTLIST_DEFAULT_TAG), &text) || !text)
        return;
    std::string command = text;
    XtFree(text);
    if (command.empty()) return;
    run(r, command);
    // The box has put the text into its visible history itself.
    if (cmdHistoryAdd(cmdList, command)) cmdSaveHist();
}

}  // namespace

// The argument is ignored and the directory is taken from CurrentPath, which must therefore
// already hold the new one.
void cmdChangeDirCB(const char*) {
    if (cmdHist) cmdViewCurrentPath(cmdHist);
}

void cmdRegisterKind() {
    winSetKindOps(kWinCmd, WinKindOps{cmdMake, cmdDest, cmdName, cmdShell});
}

void* cmdMake() {
    // A second request gets the existing record, so there is never more than one starter.
    if (cmdHist) return cmdHist;
    cmdHist = new CmdStarter;
    // The list outlives the record: a starter made again keeps it rather
    // than reading the file a second time.
    if (!historyLoaded) {
        cmdHistoryLoad(cmdList, cmdHistoryPath());
        historyLoaded = true;
    }
    return cmdHist;
}

int cmdDest(void* p) {
    CmdStarter* r = recOf(p);
    if (!r) return 0;
    // The flag group is a record of its own and is released before the shell that contains its
    // box. cmdHist is cleared only when it is this record, after which cmdMake can make a new one.
    cmdHide(r);
    radDest(r->flagGroup);
    r->flagGroup = nullptr;
    if (r->shell) XtDestroyWidget(r->shell);
    if (cmdHist == r) cmdHist = nullptr;
    delete r;
    return 1;
}

const char* cmdName(void* p) {
    // The text sits in one static buffer that the next call overwrites, so a caller that needs it
    // longer has to copy it.
    static char buf[1024];
    CmdStarter* r = recOf(p);
    const char* path = r ? dirCutPath(r->path.c_str(), 34 - 20) : "";
    std::snprintf(buf, sizeof buf, "Command Starter [%s]", path ? path : "");
    return buf;
}

Widget cmdShell(void* p) { return p ? recOf(p)->shell : nullptr; }

// Unmapping keeps the widgets with their text, history and chosen flag. A starter that was never
// shown is accepted, and the result is 1 in any case.
int cmdHide(CmdStarter* r) {
    if (r && r->shell) XtUnmapWidget(r->shell);
    return 1;
}

int cmdSetPath(CmdStarter* r, const char* dir) {
    if (!r) return 0;
    // An empty or null directory leaves the path alone but still refreshes the title, which is how
    // cmdView sets the title of a new window. Without a shell only the path is stored.
    if (dir && *dir) r->path = dir;
    if (r->shell) {
        std::string t = titleOf(r->path);
        XtVaSetValues(r->shell, XmNtitle, t.c_str(), XmNiconName, t.c_str(), nullptr);
        winBuildWinMenu(nullptr, nullptr);
    }
    return 1;
}

int cmdViewCurrentPath(CmdStarter* r) { return r ? cmdSetPath(r, CurrentPath) : 0; }

int cmdView(Widget, CmdStarter* r) {
    if (!r) {
        if (display) XBell(display, 0);
        return 0;
    }
    // A window built earlier is only brought back. XtWindow gives a usable window only for a
    // realized widget, hence the test before raising it.
    if (r->shell) {
        XtMapWidget(r->shell);
        if (XtIsRealized(r->shell)) XRaiseWindow(XtDisplay(r->shell), XtWindow(r->shell));
        winTakeFocus(r->shell);
        return 1;
    }
    if (!winCreate("Program Starter", &r->shell, &r->mainWindow, &r->form, 6, r, hideCB, 0)) {
        // A null shell marks the window as not built, so the next call tries again instead of
        // mapping something incomplete.
        r->shell = nullptr;
        return 0;
    }
    mnuMake(r->mainWindow, menuStarter, r);
    mnuHelpKeys(menuStarter, menuStarterKeys);
    mnuHelpKeys(menuStarter, winMenuDialogKeys);
    Widget form = r->form;
    XtVaSetValues(form, XmNmarginWidth, 5, XmNmarginHeight, 5, nullptr);

    // The window is built from the bottom up: the flag group attaches to the Execute button and
    // the command box to the group, so each must exist before the one above it. The two buttons
    // are managed only at the end.
    r->close = XtVaCreateWidget(
        "Close", xmPushButtonWidgetClass, form, XmNleftAttachment, XmATTACH_POSITION,
        XmNleftPosition, 4, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 5,
        XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5, XmNlabelType, XmPIXMAP_AND_STRING,
        nullptr);
    XtAddCallback(r->close, XmNactivateCallback, btnCmdCloseCB, r);
    defMesgArea(r->close, "CMD_CLOSE", kMesgButton);
    tabStop(r->close);
    mwinSetPixmapToWidget(r->close, kPictureClose, kSetLabelPixmap);
    mwinSetPixmapToWidget(r->close, kPictureCloseOff, kSetInsensitivePixmap);
    XtVaSetValues(r->close, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);

    r->execute = XtVaCreateWidget(
        "Execute", xmPushButtonWidgetClass, form, XmNleftAttachment, XmATTACH_POSITION,
        XmNleftPosition, 1, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 2,
        XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 5, XmNlabelType, XmPIXMAP_AND_STRING,
        nullptr);
    XtAddCallback(r->execute, XmNactivateCallback, btnCmdExecuteCB, r);
    defMesgArea(r->execute, "CMD_OK", kMesgButton);
    tabStop(r->execute);
    mwinSetPixmapToWidget(r->execute, kPictureExecute, kSetLabelPixmap);
    XtVaSetValues(r->execute, XmNlabelType, XmPIXMAP_AND_STRING, nullptr);

    r->flagGroup = radCreate(form, mnuCmdFlaggs, "CMD_FLAGGS", r, kRadRadio);
    // The group may be missing; the command box then attaches directly to the Execute button.
    if (r->flagGroup) {
        XtVaSetValues(r->flagGroup->box, XmNnumColumns, 2, XmNorientation, XmHORIZONTAL,
                      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                      XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                      XmNbottomWidget, r->execute, XmNbottomOffset, 5, nullptr);
        XtManageChild(r->flagGroup->box);
        radSetValue(r->flagGroup, 1);
    }

    // The box lays its list out once, by the count it is made with: a
    // count set later leaves a list of one row.
    Arg args[1];
    XtSetArg(args[0], XmNhistoryVisibleItemCount, 10);
    r->command = XmCreateCommand(form, const_cast<char*>("Program Starter"), args, 1);
    XtVaSetValues(r->command, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 5, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 5, XmNbottomAttachment, XmATTACH_WIDGET,
                  XmNbottomWidget, r->flagGroup ? r->flagGroup->box : r->execute,
                  XmNbottomOffset, 5, XmNwidth, 200, nullptr);
    XtAddCallback(r->command, XmNcommandEnteredCallback, enteredCB, r);
    defMesgArea(XmCommandGetChild(r->command, XmDIALOG_COMMAND_TEXT), "CMD_COMMAND", kMesgText);
    defMesgArea(XmCommandGetChild(r->command, XmDIALOG_HISTORY_LIST), "CMD_COMMAND", kMesgList);
    if (Widget list = historyList(r)) {
        // Commands entered before the window existed are in cmdList only, so they are copied into
        // the visible list now. appendVisible selects each line it adds, and the selection is
        // removed afterwards so that the window opens with none.
        for (const std::string& c : cmdList.commands) appendVisible(r, c);
        XmListDeselectAllItems(list);
    }
    XtManageChild(r->command);
    winFirstFocus(XmCommandGetChild(r->command, XmDIALOG_COMMAND_TEXT));
    XtManageChild(r->execute);
    XtManageChild(r->close);

    XtManageChild(form);
    XtManageChild(r->mainWindow);
    // Realizing comes after the children are managed, so that the first layout already takes them
    // all into account.
    XtRealizeWidget(r->shell);
    winBuildWinMenu(nullptr, nullptr);
    // Opened for a window, the starter keeps that window's directory.
    if (r->path == ".") cmdViewCurrentPath(r);
    else cmdSetPath(r, nullptr);
    return 1;
}

int cmdAddToList(void*, const char* command) {
    // winListAddCmd is expected to end in cmdMake, which sets cmdHist; the second test catches the
    // case where it did not.
    if (!cmdHist && !winListAddCmd(winList, "command")) return 0;
    if (!cmdHist) return 0;
    // The result tells that a starter exists, not that the command was added: a null, empty or
    // repeated command also gives 1.
    if (!command || !cmdHistoryAdd(cmdList, command)) return 1;
    // Does nothing while the window is not built; cmdView later shows the command from cmdList.
    appendVisible(cmdHist, command);
    cmdSaveHist();
    return 1;
}

void cmdForgetHistory() {
    // Clears the commands in memory only; the file and the visible list stay as they are. As
    // cmdMake returns early for an existing record, the file is read again only once that record
    // has been destroyed.
    cmdList = CmdHistory{};
    historyLoaded = false;
}

int cmdSaveHist() { return cmdHistorySave(cmdList, cmdHistoryPath()); }

int cmdStarterFor(FileWindow* w) {
    if (!cmdHist && !winListAddCmd(winList, "command")) return 0;
    if (!cmdHist) return 0;
    // The path is set before cmdView, which replaces it by CurrentPath only while it is still ".".
    // Without a window, or with one whose path is empty, the starter keeps its directory.
    if (w && w->path[0]) cmdSetPath(cmdHist, w->path);
    return cmdView(w ? w->shell : nullptr, cmdHist);
}

Widget cmdStarterField(void* p) {
    CmdStarter* r = recOf(p);
    return r && r->command ? XmCommandGetChild(r->command, XmDIALOG_COMMAND_TEXT) : nullptr;
}

namespace {

// The field counts characters, the command line bytes.
size_t bytesOf(const char* text, XmTextPosition chars) {
    std::mbstate_t state{};
    size_t at = 0, len = std::strlen(text);
    for (XmTextPosition c = 0; c < chars && at < len; ++c) {
        // Errors come back as the largest size_t values, so the comparison with the remaining
        // length catches both invalid and cut-off sequences. In a UTF-8 locale "éa" with chars 1
        // gives 2, as the first character takes two bytes.
        size_t n = std::mbrlen(text + at, len - at, &state);
        if (n == 0 || n > len - at) {
            n = 1;  // a broken sequence counts byte by byte
            state = std::mbstate_t{};
        }
        at += n;
    }
    return at;
}

XmTextPosition charsOf(const std::string& text, size_t bytes) {
    std::mbstate_t state{};
    XmTextPosition chars = 0;
    // The reverse of bytesOf, with the same treatment of broken sequences so that the two agree.
    // An offset inside a character counts that character whole: in UTF-8 "éa" both 1 and 2 bytes
    // give 1. An offset past the end gives the full count.
    for (size_t at = 0; at < bytes && at < text.size(); ++chars) {
        size_t n = std::mbrlen(text.data() + at, text.size() - at, &state);
        if (n == 0 || n > text.size() - at) {
            n = 1;
            state = std::mbstate_t{};
        }
        at += n;
    }
    return chars;
}

}  // namespace

int cmdStarterDrop(void* p, const std::vector<std::string>& names) {
    Widget field = cmdStarterField(p);
    if (!field || names.empty()) return 0;
    char* text = XmTextFieldGetString(field);
    const std::string line = text ? text : "";
    // cmdDropNames works on byte offsets, so the cursor is converted on the way in and the
    // position after the dropped names on the way back.
    const size_t cursor = bytesOf(line.c_str(), XmTextFieldGetInsertionPosition(field));
    XtFree(text);
    size_t after = 0;
    const std::string dropped = cmdDropNames(line, cursor, names, &after);
    XmTextFieldSetString(field, const_cast<char*>(dropped.c_str()));
    // Set after the text, because the position is counted in the new line and may lie beyond the
    // end of the old one.
    XmTextFieldSetInsertionPosition(field, charsOf(dropped, after));
    return 1;
}

void btnCmdExecuteCB(Widget, XtPointer p, XtPointer) {
    CmdStarter* r = recOf(p);
    Widget field = cmdStarterField(r);
    if (!field) return;
    char* text = XmTextFieldGetString(field);
    std::string command = text ? text : "";
    XtFree(text);
    if (command.empty()) return;
    // The command enters the history whether or not it could be started, as run gives no result.
    // The box adds a line to its visible list only for text entered in it, so here cmdAddToList
    // has to update both lists.
    run(r, command);
    cmdAddToList(r, command.c_str());
}

void btnCmdCloseCB(Widget, XtPointer p, XtPointer) { cmdHide(recOf(p)); }

}  // namespace vantor
