// The defaults live here rather than in an app-defaults file so that the
// program works from its build directory without installing anything.
#include "app/fallback.h"

namespace vantor {

String fallbackres[] = {
    // A window-manager style line for the toolbar window; it has no colon,
    // so the resource manager skips it.
    "Style \"vantor@Programs\"  NoTitle, Sticky, WindowListSkip",

    // Menu accelerators; the paths rely on the widget names that the menu
    // tables give ("menubar", menu names, item labels).
    "vantor.vantor.menubar*File.New.accelerator: Ctrl<Key>N",
    "vantor.vantor.menubar*File.New.acceleratorText: Ctrl-N",
    "vantor.vantor.menubar*File.New Directory.accelerator: <Key>F3",
    "vantor.vantor.menubar*File.New Directory.acceleratorText: F3",
    "vantor.vantor.menubar*File.Open.accelerator: Ctrl<Key>O",
    "vantor.vantor.menubar*File.Open.acceleratorText: Ctrl-O",
    "vantor.vantor.menubar*File.Find.accelerator: Ctrl<Key>F",
    "vantor.vantor.menubar*File.Find.acceleratorText: Ctrl-F",
    "vantor.vantor.menubar*File.Program Starter.accelerator: Ctrl<Key>X",
    "vantor.vantor.menubar*File.Program Starter.acceleratorText: Ctrl-X",
    "vantor.vantor.menubar*File.Close.accelerator: Ctrl<Key>E",
    "vantor.vantor.menubar*File.Close.acceleratorText: Ctrl-E",
    "vantor.vantor.menubar*File.Exit.accelerator: Ctrl<Key>Q",
    "vantor.vantor.menubar*File.Exit.acceleratorText: Ctrl-Q",
    "vantor.vantor.menubar*Edit*Copy.accelerator: Ctrl<Key>C",
    "vantor.vantor.menubar*Edit*Copy.acceleratorText: Ctrl-C",
    "vantor.vantor.menubar*Edit*Move.accelerator: <Key>F4",
    "vantor.vantor.menubar*Edit*Move.acceleratorText: F4",
    "vantor.vantor.menubar*Edit*Link.accelerator: <Key>F5",
    "vantor.vantor.menubar*Edit*Link.acceleratorText: F5",
    "vantor.vantor.menubar*Edit*Delete.accelerator: Ctrl<Key>R",
    "vantor.vantor.menubar*Edit*Delete.acceleratorText: Ctrl-R",
    "vantor.vantor.menubar*Edit*Select All.accelerator: Ctrl<Key>A",
    "vantor.vantor.menubar*Edit*Select All.acceleratorText: Ctrl-A",
    "vantor.vantor.menubar*Edit*Select Some.accelerator: Ctrl<Key>S",
    "vantor.vantor.menubar*Edit*Select Some.acceleratorText: Ctrl-S",
    "vantor.vantor.menubar*Edit*Unselect All.accelerator: Ctrl<Key>U",
    "vantor.vantor.menubar*Edit*Unselect All.acceleratorText: Ctrl-U",
    "vantor.vantor.menubar*Edit*Properities.accelerator: Ctrl<Key>P",
    "vantor.vantor.menubar*Edit*Properities.acceleratorText: Ctrl-P",
    "vantor.vantor.menubar*View*Large Icons.accelerator: <Key>F6",
    "vantor.vantor.menubar*View*Large Icons.acceleratorText: F6",
    "vantor.vantor.menubar*View*Smale Icons.accelerator: <Key>F7",
    "vantor.vantor.menubar*View*Smale Icons.acceleratorText: F7",
    "vantor.vantor.menubar*View*Details.accelerator: <Key>F8",
    "vantor.vantor.menubar*View*Details.acceleratorText: F8",
    "vantor.vantor.menubar*View*Filter.accelerator: <Key>F9",
    "vantor.vantor.menubar*View*Filter.acceleratorText: F9",
    "vantor.vantor.menubar*History*Home.accelerator: <Key>F2",
    "vantor.vantor.menubar*History*Home.acceleratorText: F2",
    "vantor.Find.menubar*Start.accelerator: <Key>Return",
    "vantor.Find.menubar*Start.acceleratorText: Return",
    "vantor.Find.menubar*Delete Selected.accelerator: Ctrl<Key>R",
    "vantor.Find.menubar*Delete Selected.acceleratorText: Ctrl-R",
    "vantor.Find.menubar*GoTo.accelerator: <Key>F5",
    "vantor.Find.menubar*GoTo.acceleratorText: F5",
    "vantor.Find.menubar*Select All.accelerator: Ctrl<Key>A",
    "vantor.Find.menubar*Select All.acceleratorText: Ctrl-A",
    "vantor.Find.menubar*Unselect All.accelerator: Ctrl<Key>U",
    "vantor.Find.menubar*Unselect All.acceleratorText: Ctrl-U",
    "vantor.Find.menubar*Close.accelerator: <Key>Escape",
    "vantor.Find.menubar*Close.acceleratorText: Esc",
    "vantor.Program Starter.menubar*Run.accelerator: <Key>Return",
    "vantor.Program Starter.menubar*Run.acceleratorText: Return",
    "vantor.Program Starter.menubar*Close.accelerator: <Key>Escape",
    "vantor.Program Starter.menubar*Close.acceleratorText: Esc",
    "*Copy - Move.menubar*Copy.accelerator: <Key>Return",
    "*Copy - Move.menubar*Copy.acceleratorText: Return",
    "*Copy - Move.menubar*Close.accelerator: <Key>Escape",
    "*Copy - Move.menubar*Close.acceleratorText: Esc",
    // Escape closes the Remove dialog as it closes every other dialog; its
    // Start stays on the default button (Return), never on a menu key.
    "*Remove.menubar*Close.accelerator: <Key>Escape",
    "*Remove.menubar*Close.acceleratorText: Esc",
    "*Properities.menubar*Start.accelerator: <Key>Return",
    "*Properities.menubar*Start.acceleratorText: Return",
    "*Properities.menubar*Close.accelerator: <Key>Escape",
    "*Properities.menubar*Close.acceleratorText: Esc",

    // Start and end of the line in every field, as in other X programs and
    // shells; without these Ctrl+A and Ctrl+E would type their control
    // characters (which the fields drop, kit/keyboard.h). While a field has
    // the keyboard they win over a window's menu accelerator on the same key
    // (kit/keyboard.cpp hands them to the field first): editing keys typed
    // in a field edit it. So Find's Ctrl+A, "select every hit", moves to the
    // start of the line when typed in one of its fields, and selects the
    // hits when typed anywhere else in the window (the list, a button).
    "*XmTextField.translations: #override\\n"
    "Ctrl<Key>a: beginning-of-line()\\nCtrl<Key>e: end-of-line()",
    "*XmText.translations: #override\\n"
    "Ctrl<Key>a: beginning-of-line()\\nCtrl<Key>e: end-of-line()",
    // The prompt, command and file selection boxes bind Home and End in their
    // field to the first and last item of their list, which a prompt does not
    // show; so Home and End did nothing there. Up, Down and the restore keys
    // keep moving through the list (the Program Starter's history).
    "*textAccelerators: #override\\n"
    ":<Key>osfUp: SelectionBoxUpOrDown(0)\\n:<Key>osfDown: SelectionBoxUpOrDown(1)\\n"
    ":<Key>osfRestore: SelectionBoxRestore()\\ns c ~m ~a <Key>space: SelectionBoxRestore()",

    "*RadioRights.labelString: Permessions",
    "*RadioRights.titleString: Permessions",
    "*ProperityFlaggs.labelString: Options",
    "vantor*foreground: black",
    "vantor*background: lightgray",
    "*XmList.ScrollBarDisplayPolicy: as_needed",
    "vantor.Find.menubar*GoTo.labelString: Go to first selected item",
    "*About*OK*labelType: Pixmap",
    "*About*OK*labelPixmap: About_OK_icon",
    "*About.dialogTitle: vantor",
    "*About*messageAlignment: alignment_center",
    "*About.messageString: vantor\\nVersion 1.0\\nFilemanager for X11 Applikations\\n \\n"
    "vantor 1.0, a graphical file manager\\nfor the X Window System, built on Motif.\\n \\n"
    "Free software under the GPL-3.0-or-later licence:\\n"
    "you may share and change it under its terms.\\n"
    "Written by the vantor developers.",
    "*RemoveAsk*messageAlignment: alignment_center",
    "*RemoveAsk*okLabelString: Remove",
    "*RemoveAsk*cancelLabelString: Continue",
    "*RemoveAsk*helpLabelString: Cancel",
    "*RemoveAsk.dialogTitle: Remove",
    "*RemoveError*messageAlignment: alignment_center",
    "*RemoveError*okLabelString: Continue",
    "*RemoveError*cancelLabelString: Cancel",
    "*RemoveError.dialogTitle: Remove Error",
    "*RemoveBreak*okLabelString: Continue",
    "*RemoveBreak*cancelLabelString: Cancel",
    "*RemoveBreak*messageAlignment: alignment_center",
    "*RemoveBreak.messageString: Break removing process, are you sure ?",
    "*RemoveBreak.dialogTitle: Removing Process",
    "*CopyAsk*okLabelString: Copy",
    "*CopyAsk*messageAlignment: alignment_center",
    "*CopyAsk*cancelLabelString: Continue",
    "*CopyAsk*helpLabelString: Cancel",
    "*CopyAsk.dialogTitle: Copy",
    "*OverwriteAsk*messageAlignment: alignment_center",
    "*OverwriteAsk*okLabelString: Overwrite",
    "*OverwriteAsk*cancelLabelString: All",
    "*OverwriteAsk*helpLabelString: Cancel",
    "*OverwriteAsk.dialogTitle: Overwrite existing file",
    "*CopyError*messageAlignment: alignment_center",
    "*CopyError*okLabelString: Continue",
    "*CopyError*cancelLabelString: Cancel",
    "*CopyError.dialogTitle: Copy Error",
    "*CopyBreak*okLabelString: Continue",
    "*CopyBreak*cancelLabelString: Cancel",
    "*CopyBreak*messageAlignment: alignment_center",
    "*CopyBreak.messageString: Break copying process, are you sure ?",
    "*CopyBreak.dialogTitle: Copy Process",
    "*PropError*messageAlignment: alignment_center",
    "*PropError*okLabelString: Continue",
    "*PropError*cancelLabelString: Cancel",
    "*PropError.dialogTitle: Properities Error",
    "*PropAsk*okLabelString: Properities",
    "*PropAsk*messageAlignment: alignment_center",
    "*PropAsk*cancelLabelString: Continue",
    "*PropAsk*helpLabelString: Cancel",
    "*PropAsk.dialogTitle: Change",
    "*MkDirError*okLabelString: Ok",
    "*MkDirError*messageAlignment: alignment_center",
    "*MkDirError.messageString: Error by creating a new directory",
    "*MkDirError.dialogTitle: Error",
    "*mkdir.dialogTitle: Create a new directory",
    "*mkdir.selectionLabelString: the name of the new directory",
    "*FilterDialog.dialogTitle: Filter",
    "*FilterDialog.selectionLabelString: Please enter the new pattern",
    "*SelectDialog.dialogTitle: Select some entries",
    "*SelectDialog.selectionLabelString: Please enter the selection pattern",
    "*FindError*messageAlignment: alignment_center",
    "*FindError*okLabelString: Continue",
    "*FindError*cancelLabelString: Cancel",
    "*FindError.dialogTitle: Error",
    "*FindBreakDialog*messageAlignment: alignment_center",
    "*FindBreakDialog.messageString: Abort searching, are you sure ?",
    "*FindBreakDialog*okLabelString: Continue",
    "*FindBreakDialog*cancelLabelString: Cancel",
    "*FindBreakDialog.dialogTitle: Find",
    // names dropped by another program that cannot be taken
    "*DropError.dialogTitle: Drop Error",
    // The Remove dialog's "Move to Trash" starts off; a user's resource
    // "vantor*Remove*Move to Trash.set: True" turns it on.
    "*Remove*Remove Trash.Move to Trash.set: False",
    // The Link dialog, its boxes, and the overwrite question's fourth answer.
    "*Link.menubar*Link.accelerator: <Key>Return",
    "*Link.menubar*Link.acceleratorText: Return",
    "*Link.menubar*Close.accelerator: <Key>Escape",
    "*Link.menubar*Close.acceleratorText: Esc",
    "*OverwriteAsk.Rename.labelString: Rename",
    "*LinkError*messageAlignment: alignment_center",
    "*LinkError*okLabelString: Continue",
    "*LinkError*cancelLabelString: Cancel",
    "*LinkError.dialogTitle: Link Error",
    nullptr,
};

}  // namespace vantor
