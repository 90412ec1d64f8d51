// The small composite controls the dialogs and editors are built from: a
// labelled text field with per-character validation, operations over Motif
// lists, a list box, a combo box with a drop-down list, radio and check-box
// groups from item tables, and the file selection dialog. Each record holds
// the widgets of one control; the widgets die with their window, the
// destroy calls free only the records.
//
// Text passes through unchanged: blanks, newlines and bytes that are not
// UTF-8 are kept byte for byte in list items and text fields (list items are
// made with XmStringCreateLocalized and read back segment by segment, so a
// newline stays a character of the item, never a line break). How such bytes
// look is up to the locale's font: under the C locale each byte shows as the
// font's glyph for it.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "kit/menu.h"

namespace vantor {

// The text segments of a compound string joined, separators as "\n" (what a
// label shows, as a user reads it).
std::string xmToString(XmString xs);

// ---- Text fields -------------------------------------------------------

// Offered each inserted character (as unsigned char) and its index within
// the inserted text; 0 drops the character.
using TxtCharTest = int (*)(int ch, int index);

int IsDescrFrm(int ch, int index);  // a-z A-Z 0-9 _ -
int IsDigitFrm(int ch, int index);  // 0-9
int IsRealFrm(int ch, int index);   // 0-9 .
int IsPathFrm(int ch, int index);   // IsDescrFrm . /
int IsFileFrm(int ch, int index);   // IsDescrFrm .
int IsVarFrm(int ch, int index);    // IsDescrFrm $
int IsInfoFrm(int ch, int index);   // everything
int IsCondFrm(int ch, int index);   // everything
int IsCommFrm(int ch, int index);   // everything

struct Txt {
    Widget form = nullptr;
    Widget caption = nullptr;
    Widget text = nullptr;
};

// A form holding a caption and a text field, all named `name`. maxLength > 0
// limits the field; an insertion that would pass the limit is cut to what
// fits (with the bell) instead of being refused whole. `test`, when given,
// filters every typed or pasted character. The field shows the help line of
// helpKey while it has the focus.
Txt* txtCreate(Widget parent, const char* name, int maxLength, TxtCharTest test, const char* helpKey);
void txtDest(Txt* t);
// Inserts at the insertion point, moves the point behind the text and
// focuses the field; 0 for a null field or a null or empty string.
int txtInsString(Widget textField, const char* s);

// ---- List operations (any Motif list; positions 1-based, 0 = after the last)

constexpr int kListSorted = 1;  // insert before the first item >= the text (strcmp)
constexpr int kListSelect = 4;  // select the new item (notifying) and scroll to it

// The item at a position (1-based) as text; "" when out of range.
std::string listItemText(Widget list, int position);

int listAddItem(Widget list, const char* text, int flags);
// Inserts at min(position, count + 1); 0 (and nothing done) for a null
// list or text or a negative position.
int listAddPos(Widget list, const char* text, int position, int flags);
int listCount(Widget list);
// Deletes min(n, count - position + 1) items (at least 1) from position;
// 0 and nothing done for n == 0 or a position outside 1..count.
int listDelPos(Widget list, int position, int n);
// Selects the item (notifying) and makes it the top item; 0 when absent.
int listSelItem(Widget list, const char* text);
// A managed scrolled list named by row->name ("List" without a row).
Widget listCreate(Widget parent, MnuMenu* row, int visibleItems);
// Appends the row's item labels; each item's callback becomes a
// browseSelectionCallback with the item's index as client data, the row's
// callback one with the number of items.
int listAddTo(Widget list, MnuMenu* row);

// ---- List boxes --------------------------------------------------------

struct Lbx;
using LbxSelectFn = void (*)(Lbx* box, void* userData);

struct Lbx {
    Widget form = nullptr;
    Widget text = nullptr;
    Widget list = nullptr;
    std::string name;
    LbxSelectFn onSelect = nullptr;
    void* userData = nullptr;
    short visibleItems = 10;
};

Lbx* lbxCreate(Widget parent, const char* name, LbxSelectFn onSelect, void* userData);
int lbxAddItem(Lbx* box, const char* text, int flags);
int lbxChngItem(Lbx* box, const char* oldText, const char* newText);
int lbxDelItem(Lbx* box, const char* text);
int lbxDelPos(Lbx* box, int position, int n);
int lbxDispItem(Lbx* box, const char* text);
int lbxDisable(Lbx* box);
int enableListBox(Lbx* box);
int lbxViewList(Lbx* box);
int lbxDest(Lbx* box);

// ---- Combo boxes -------------------------------------------------------

constexpr int kComCaptionLeft = 1;  // comCreate layout: caption left of the field (else above)

struct Com {
    Widget form = nullptr;
    Widget caption = nullptr;
    Widget arrow = nullptr;
    Widget text = nullptr;
    Widget list = nullptr;       // the drop-down list, made when first needed
    MnuMenu* itemRow = nullptr;  // name of the list, its items, callback(text field, userData)
    std::string helpKey;
    void* userData = nullptr;
    short visibleItems = 10;
    short listHidden = 1;
};

Com* comCreate(Widget parent, const char* name, MnuMenu* row, const char* helpKey, void* userData,
               int layout);
int comCrList(Com* c);
int comAddItem(Com* c, const char* text, int flags);
int comChng(Com* c, const char* oldText, const char* newText);
int comDelItem(Com* c, const char* text);
int comDelPos(Com* c, int position, int n);
int comDisp(Com* c, const char* text);
int comSelItem(Com* c, const char* text);
int comSelPos(Com* c, int position);
int comViewList(Com* c);
int comDisable(Com* c);
int comEnable(Com* c);
void comDest(Com* c);

// ---- Radio and check-box groups ----------------------------------------

constexpr int kRadRadio = 1;  // one of many (also style 0)
constexpr int kRadCheck = 2;  // independent check boxes (alone)

struct Rad {
    Widget box = nullptr;
    std::vector<Widget> toggles;
    int count = 0;
};

Rad* radCreate(Widget parent, MnuMenu* row, const char* helpKey, XtPointer userData, int style);
int radSetValue(Rad* r, int index);
int radValue(Rad* r);
int radValueNum(Rad* r, int index);
void radDest(Rad* r);

// ---- File selection ----------------------------------------------------

constexpr int kFileOpen = 1;
constexpr int kFileSave = 2;
constexpr int kFileSaveAs = 4;
constexpr int kFileNew = 8;
constexpr int kDirOpen = 16;
constexpr int kDirSave = 32;
constexpr int kDirSaveAs = 64;
constexpr int kDirNew = 128;

// The class of the last FileOperation (0 when it made no dialog).
extern short FileClass;

// A modal file selection dialog for the lowest class bit set; the callbacks
// get clientData (and the dialog's XmFileSelectionBoxCallbackStruct); a
// missing one closes the dialog. A filter text is searched at once.
void FileOperation(Widget parent, XtCallbackProc okCallback, XtCallbackProc cancelCallback,
                   XtPointer clientData, const char* filter, int classFlags);
// Destroys the dialog (the selection box or its shell).
void CloseFileSelection(Widget dialog);

}  // namespace vantor
