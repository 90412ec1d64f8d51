// Drag and drop with other programs over the X drag protocol (XDND,
// version 5), in X11 alone. Only file names travel, as text/uri-list.
//
// Target: a shell made aware (xdndMakeAware) takes drags from other
// programs. The kit speaks the protocol; what lies under the pointer and
// what a drop does is asked of xdndHooks, which the layer above fills.
// The names are fetched through the event loop (Xt's selection request,
// which gives up after the selection timeout), never by a blocking read.
//
// Source: an internal drag whose pointer is over no window of this process
// asks xdndSourceMotion at every motion; over another program's aware
// window the drag is offered to it, and the release drops it there.
#pragma once
#include <X11/Intrinsic.h>

#include <string>
#include <vector>

#include "foundation/hooks.h"

namespace vantor {

// What the other side of a drag answers.
enum XdndReply {
    xdndNoPeer = -1,  // the pointer is over no other program's aware window
    xdndRefused = 0,  // it is, and refuses (or has not answered yet)
    xdndCopy = 1,     // it takes a copy
    xdndMove = 2,     // it takes the files by moving them
};

struct XdndHooks {
    // Target. `owner` is what the shell was made aware with; `win` is the
    // deepest window of the shell at the pointer and (x, y) the pointer
    // in it. Every call comes after `offer` gave the drag's names.
    void (*offer)(const std::vector<std::string>& paths) = nullptr;
    // Would a drop here be taken? 1 yes, 0 no (marks may move).
    int (*position)(void* owner, Window win, int x, int y) = nullptr;
    // Takes the drop; 1 when something took it.
    int (*drop)(void* owner, Window win, int x, int y) = nullptr;
    // The drag left the window or ended there: marks go.
    void (*leave)(void* owner) = nullptr;
    // The names of a drop could not be read; `reason` says why.
    void (*failed)(void* owner, const std::string& reason) = nullptr;

    // Source: the dragged names (full paths) when another program asks.
    std::vector<std::string> (*paths)() = nullptr;
    // The peer's answer changed during the drag started from `owner`.
    void (*sourceReply)(void* owner, int reply) = nullptr;
};
extern XdndHooks xdndHooks;

// Every member, for the start-up check.
inline constexpr HookMember<XdndHooks> xdndHookMembers[] = {
    VANTOR_HOOK(XdndHooks, offer),
    VANTOR_HOOK(XdndHooks, position),
    VANTOR_HOOK(XdndHooks, drop),
    VANTOR_HOOK(XdndHooks, leave),
    VANTOR_HOOK(XdndHooks, failed),
    VANTOR_HOOK(XdndHooks, paths),
    VANTOR_HOOK(XdndHooks, sourceReply),
};
static_assert(hookListComplete(xdndHookMembers), "xdndHookMembers lists each member of XdndHooks once");

// Marks the shell (once realized) as taking drags; `owner` comes back in
// the target hooks. Nothing happens while xdndHooks.position is unset.
void xdndMakeAware(Widget shell, void* owner);

// The window of another program that would take a drag at the pointer:
// the first window with XdndAware on the way down from the root to the
// pointer, with its protocol version in *version. None when the pointer is
// over a window of this process or over no aware window.
Window xdndForeignTargetAtPointer(int* version, int* rootX, int* rootY);

// An internal drag moved (time of the motion event) in a drag started in
// the aware shell `from` with owner `owner`: offers the drag to the other
// program under the pointer, or takes it back from the last one. The
// current reply (XdndReply).
int xdndSourceMotion(Widget from, void* owner, Time time);
// The button went up: drops on the peer when it took the drag (1: the
// drop is the peer's, the internal one must not run), else leaves it (0).
int xdndSourceRelease(Time time);
// The drag ends without a drop (the pointer went back to this program's
// windows): leaves the peer, if any.
void xdndSourceLeave();

// The atoms of the protocol, for helpers and tests.
Atom xdndAtom(const char* name);

}  // namespace vantor
