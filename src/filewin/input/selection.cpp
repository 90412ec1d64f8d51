// The answers to selection requests come from a copy of the text taken at
// the claim: the window may change directory or close meanwhile, and what
// was offered stays what is pasted.
#include "filewin/input/selection.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xmu/Atoms.h>
#include <X11/Xmu/StdSel.h>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "filewin/loading.h"

namespace vantor {

namespace {

std::string SelectedFiles;  // what is offered; SelectedLen is its size()
// The selections claimed: the primary one.
const char* SelectionNames[] = {"PRIMARY"};
constexpr Cardinal SelectionCount = 1;
Atom SelectionAtoms[SelectionCount];
Time SelectionTime = CurrentTime;

// Blocks handed to the toolkit by a conversion, freed by the done
// procedure of the same target. With a done procedure the toolkit frees
// nothing itself, and the text is our own buffer, so every other block
// would be lost without this list.
std::vector<std::pair<Atom, XtPointer>> handedOut;

void trace(const char* line) { std::fprintf(stderr, "%s\n", line); }

XtPointer handOut(Atom target, XtPointer block) {
    handedOut.emplace_back(target, block);
    return block;
}

long* integerBlock(Atom target, long value) {
    long* v = reinterpret_cast<long*>(XtMalloc(sizeof(long)));
    *v = value;
    handOut(target, v);
    return v;
}

// The widget that owns the selection: one hidden shell for the whole run.
// The toolkit routes the requestor's property events of a transfer still in
// progress to the owner widget; a file window closed meanwhile would leave
// it routing them to a destroyed widget.
Widget selectionOwner() {
    static Widget owner = nullptr;
    if (!owner && display) {
        owner = XtVaAppCreateShell("vantorSelection", "Tolmar", applicationShellWidgetClass,
                                   display, XtNmappedWhenManaged, False, XtNwidth, 1, XtNheight, 1,
                                   nullptr);
        XtRealizeWidget(owner);
    }
    return owner;
}

}  // namespace

const std::string& mwinSelectionText() { return SelectedFiles; }

Widget mwinSelectionOwner() { return selectionOwner(); }

int mwinOwnSelection(FileWindow* w) {
    if (!w || !w->shell || !display) return 0;
    char* text = nullptr;
    mwinGetSelectedFiles(w, &text);
    SelectedFiles = text ? text : "";
    std::free(text);
    if (SelectedFiles.empty()) return 0;
    trace("mwinOwnSelection");
    XmuInternStrings(display, const_cast<String*>(SelectionNames), SelectionCount, SelectionAtoms);
    // The server's current time: a Copy always takes the selection over,
    // whatever client held it and whenever it claimed it.
    SelectionTime = CurrentTime;
    int owned = 0;
    for (Cardinal i = 0; i < SelectionCount; ++i) {
        trace("mwinOwnSelection: XtOwnSelection");
        owned |= XtOwnSelection(selectionOwner(), SelectionAtoms[i], SelectionTime,
                                mwinConvertSelection, mwinLoseSelection, mwinSelectionDone)
                     ? 1
                     : 0;
    }
    trace("mwinOwnSelection: end");
    return owned;
}

Boolean mwinConvertSelection(Widget w, Atom* selection, Atom* target, Atom* type,
                             XtPointer* value, unsigned long* length, int* format) {
    trace("mwinIwnSelection:");
    if (SelectedFiles.empty()) return False;
    Display* d = XtDisplay(w);
    const Atom utf8 = XA_UTF8_STRING(d);
    if (*target == XA_TARGETS(d)) {
        trace("mwinIwnSelection: XA_TARGETS");
        Atom* standard = nullptr;
        unsigned long standardCount = 0;
        Atom standardType = 0;
        int standardFormat = 0;
        XmuConvertStandardSelection(w, SelectionTime, selection, target, &standardType,
                                    reinterpret_cast<XPointer*>(&standard), &standardCount,
                                    &standardFormat);
        // Own targets first; UTF8_STRING after the five of old, for the
        // clients that ask for it first (file names are mostly UTF-8).
        const Atom own[] = {XA_STRING,     XA_TEXT(d),        XA_COMPOUND_TEXT(d),
                            XA_LENGTH(d),  XA_LIST_LENGTH(d), utf8};
        const size_t ownCount = sizeof own / sizeof own[0];
        Atom* list = reinterpret_cast<Atom*>(XtMalloc(
            static_cast<Cardinal>((ownCount + standardCount) * sizeof(Atom))));
        std::memcpy(list, own, sizeof own);
        if (standard) {
            std::memcpy(list + ownCount, standard, standardCount * sizeof(Atom));
            XtFree(reinterpret_cast<char*>(standard));
        }
        *value = handOut(*target, list);
        *length = ownCount + standardCount;
        *type = XA_ATOM;
        *format = 32;
        return True;
    }
    if (*target == XA_STRING || *target == XA_TEXT(d) || *target == XA_COMPOUND_TEXT(d) ||
        *target == utf8) {
        trace("mwinIwnSelection: XA_STRING");
        // plain text is valid compound text; our own buffer, not freed
        *type = *target == XA_TEXT(d) ? XA_STRING : *target;
        *value = const_cast<char*>(SelectedFiles.data());
        *length = SelectedFiles.size();
        *format = 8;
        return True;
    }
    if (*target == XA_LIST_LENGTH(d)) {
        trace("mwinIwnSelection: XA_LIST");
        *value = integerBlock(*target, 1);
        *type = XA_INTEGER;
        *length = 1;
        *format = 32;
        return True;
    }
    if (*target == XA_LENGTH(d)) {
        trace("mwinIwnSelection: XA_LEN");
        *value = integerBlock(*target, static_cast<long>(SelectedFiles.size()));
        *type = XA_INTEGER;
        *length = 1;
        *format = 32;
        return True;
    }
    XPointer standardValue = nullptr;
    if (XmuConvertStandardSelection(w, SelectionTime, selection, target, type, &standardValue,
                                    length, format)) {
        trace("mwinIwnSelection: XmuConvertSta");
        *value = handOut(*target, standardValue);
        return True;
    }
    trace("mwinIwnSelection: Error !");
    return False;
}

void mwinLoseSelection(Widget, Atom*) {
    trace("mwinLoseSelection:");
    trace("mwinLoseSelection: end");
}

void mwinSelectionDone(Widget, Atom*, Atom* target) {
    for (auto it = handedOut.begin(); it != handedOut.end(); ++it) {
        if (it->first == *target) {
            XtFree(static_cast<char*>(it->second));
            handedOut.erase(it);
            break;
        }
    }
    trace("mwinSelectionDone: end");
}

}  // namespace vantor
