/*
 * Speaks both ends of the XDND drag-and-drop protocol for file names. As a target, client messages
 * reach clientMessageCB, targetMessage fetches the source's list through the XdndSelection
 * selection, and the answer and the drop wait until namesArrived has it. As a source,
 * xdndSourceMotion finds an XDND window of another program under the pointer, owns that selection
 * and sends positions, while sourceMessage takes the replies back. Each side keeps one drag at a
 * time, in the globals target and source. The position hook must be set before xdndMakeAware, or
 * the shell is not registered.
 */
#include "kit/xdnd.h"

#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "foundation/urilist.h"
#include "kit/display.h"

namespace vantor {

// Each hook is tested for null before it is called, so a record that is only partly filled works;
// what an absent hook would have done is skipped.
XdndHooks xdndHooks;

namespace {

constexpr long kVersion = 5;
constexpr const char* kUriList = "text/uri-list";

// The peer can vanish between two messages (its window closed during the
// drag): a failed request is an answer, never a reason to die.
bool xFailed = false;
int noteXError(Display*, XErrorEvent*) {
    xFailed = true;
    return 0;
}
// Swaps in noteXError for the life of the object and puts the previous handler back afterwards, so
// traps may nest. The flag xFailed is shared, though: an inner trap clears it when it starts, so a
// result must be read before another trap is opened.
struct ErrorTrap {
    XErrorHandler old;
    ErrorTrap() : old(XSetErrorHandler(noteXError)) { xFailed = false; }
    ~ErrorTrap() { XSetErrorHandler(old); }
    // after a request without a reply (its error comes later)
    bool failed() {
        // XSendEvent is only buffered and has no reply. The round trip forces the server to
        // process it, so an error has reached noteXError before the flag is read.
        XSync(display, False);
        return xFailed;
    }
    // after requests with a reply: their errors have come with it
    bool failedNow() const { return xFailed; }
};

// Sends one 32-bit client message with its five data items; nothing is sent without a display or a
// window. A failed delivery is printed and not returned, so callers carry on as if it had been
// sent.
void send(Window to, const char* type, long l0, long l1, long l2, long l3, long l4) {
    if (!display || !to) return;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.display = display;
    ev.xclient.window = to;
    ev.xclient.message_type = xdndAtom(type);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    ErrorTrap trap;
    // With no event mask the event goes to the client that created the window, whatever events
    // that client has selected.
    XSendEvent(display, to, False, NoEventMask, &ev);
    if (trap.failed()) fprintf(stderr, "xdnd: %s to window 0x%lx failed\n", type, to);
}

// A window property of 32-bit items, or nothing.
std::vector<long> longProperty(Window win, Atom property, Atom type) {
    std::vector<long> out;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ErrorTrap trap;
    // Reads at most 1024 items. A property of another type comes back with a count of 0, so the
    // result is empty just as for a missing property.
    if (XGetWindowProperty(display, win, property, 0, 1024, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands out format-32 data as an array of C long, even where long has 64 bits, so the
        // items must not be read as 32-bit integers.
        const long* items = reinterpret_cast<const long*>(data);
        out.assign(items, items + count);
    }
    if (data) XFree(data);
    if (trap.failedNow()) out.clear();
    return out;
}

// The deepest window of `top` at the root point, with the point in it.
Window deepestAt(Window top, int rootX, int rootY, int* x, int* y) {
    Window cur = top;
    ErrorTrap trap;
    for (int depth = 0; depth < 256; ++depth) {
        Window sub = None;
        if (!XTranslateCoordinates(display, rootWindow, cur, rootX, rootY, x, y, &sub)) break;
        if (sub == None) break;
        cur = sub;
    }
    if (trap.failedNow()) return None;
    return cur;
}

// ---- target ---------------------------------------------------------------------

enum NamesState { namesNone, namesAsked, namesHere, namesFailed };

// The drag now over one of our shells; source None means there is none. names goes from namesNone
// to namesAsked and then to namesHere or namesFailed, and a drop starts it again at namesAsked.
struct TargetDrag {
    Window source = None;
    Widget shell = nullptr;
    void* owner = nullptr;
    long version = 0;
    bool offersFiles = false;
    NamesState names = namesNone;
    std::string failure;
    unsigned long serial = 0;  // tells replies of an older drag apart
    int rootX = 0, rootY = 0;
    Atom action = None;
    bool positionWaits = false;  // a position is unanswered until names come
    bool dropWaits = false;      // a drop waits for its names
};
TargetDrag target;
unsigned long targetSerial = 0;

// Also sets the serial back to 0. Live drags count from 1, so a reply still under way cannot match
// the emptied record.
void endTarget() {
    target = TargetDrag();
}

// A drop only opens the Copy/Move dialog, which the user may close without
// running: a source told "moved" could delete its files. So a move is
// taken as a copy, and the user chooses Move in the dialog.
Atom acceptedAction() { return xdndAtom("XdndActionCopy"); }

bool actionTaken(Atom a) {
    // a version-0/1 source names no action: copy is meant
    return a == None || a == xdndAtom("XdndActionCopy") || a == xdndAtom("XdndActionMove");
}

// Asks the hooks whether the point takes the drop.
int askPosition(Window* winOut, int* xOut, int* yOut) {
    if (!target.shell || !XtIsRealized(target.shell) || !xdndHooks.position) return 0;
    int x = 0, y = 0;
    Window win = deepestAt(XtWindow(target.shell), target.rootX, target.rootY, &x, &y);
    if (!win) return 0;
    if (winOut) *winOut = win;
    if (xOut) *xOut = x;
    if (yOut) *yOut = y;
    return xdndHooks.position(target.owner, win, x, y);
}

// Bit 0 says the drop is accepted, bit 1 asks for positions all the time: 3 when accepting, 2 when
// refusing.
void sendStatus(bool accept) {
    if (!target.shell || !XtIsRealized(target.shell)) return;
    // no rectangle: every motion is to be reported
    send(target.source, "XdndStatus", static_cast<long>(XtWindow(target.shell)),
         (accept ? 1 : 0) | 2, 0, 0, accept ? static_cast<long>(acceptedAction()) : None);
}

void sendFinished(bool accepted) {
    if (!target.shell || !XtIsRealized(target.shell)) return;
    send(target.source, "XdndFinished", static_cast<long>(XtWindow(target.shell)),
         accepted ? 1 : 0, accepted ? static_cast<long>(acceptedAction()) : None, 0, 0);
}

void answerPosition() {
    target.positionWaits = false;
    // The hook comes last in the chain, so it is asked about a point only after the names have
    // been decoded and given to the offer hook.
    const bool ok = target.offersFiles && target.names == namesHere && actionTaken(target.action) &&
                    askPosition(nullptr, nullptr, nullptr);
    sendStatus(ok);
}

// Ends the drag in one of two ways. Without names the source is told no, then the leave and failed
// hooks run; with names the point is asked once more, and either the drop or the leave hook runs.
void carryOutDrop() {
    target.dropWaits = false;
    if (target.names != namesHere) {
        const std::string why = target.failure.empty() ? "no file names came" : target.failure;
        // Copied because endTarget clears the record while the hooks still need the owner.
        // sendFinished has to come before endTarget for the same reason: it reads the source and
        // the shell.
        void* owner = target.owner;
        sendFinished(false);
        if (xdndHooks.leave) xdndHooks.leave(owner);
        endTarget();
        if (xdndHooks.failed) xdndHooks.failed(owner, why);
        return;
    }
    Window win = None;
    int x = 0, y = 0;
    const bool ok = actionTaken(target.action) && askPosition(&win, &x, &y);
    // the source hears at once: the dialog the drop opens may stay up long
    sendFinished(ok);
    void* owner = target.owner;
    // Cleared before the hook runs, so a new XdndEnter handled while the hook is still busy does
    // not find the finished drag.
    endTarget();
    if (ok && xdndHooks.drop)
        xdndHooks.drop(owner, win, x, y);
    else if (xdndHooks.leave)
        xdndHooks.leave(owner);
}

// Xt's answer to askNames. The closure carries the serial of the request, not a pointer, so a
// reply that outlives its drag refers to nothing that is gone.
void namesArrived(Widget, XtPointer closure, Atom*, Atom* type, XtPointer value,
                  unsigned long* length, int* format) {
    const unsigned long serial = reinterpret_cast<unsigned long>(closure);
    std::string text;
    const bool came = value && type && *type != XT_CONVERT_FAIL && *type != None && format &&
                      *format == 8 && length;
    if (came) text.assign(static_cast<const char*>(value), *length);
    // Freed before the serial is checked: the value belongs to the requester, and a reply that is
    // then ignored would leak otherwise.
    if (value) XtFree(static_cast<char*>(value));
    if (serial != target.serial || target.names != namesAsked) return;  // an older drag's
    std::vector<std::string> paths;
    std::string why;
    // The array is zeroed and one byte is held back, so a host name that gets cut off still ends
    // in a null byte.
    char host[256] = {0};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    if (!came) {
        target.names = namesFailed;
        target.failure = "the other program sent no file names";
    } else if (!uriListDecode(text, &paths, &why, host)) {
        target.names = namesFailed;
        target.failure = why;
    } else {
        target.names = namesHere;
        if (xdndHooks.offer) xdndHooks.offer(paths);
    }
    // The drop goes first: once the button is released the source waits for XdndFinished, and a
    // position still unanswered no longer matters.
    if (target.dropWaits)
        carryOutDrop();
    else if (target.positionWaits)
        answerPosition();
}

// The serial must be set before this call, since it travels with the request. The time comes from
// the source's message, or is CurrentTime for a version-0 source, which sends none.
void askNames(Time time) {
    target.names = namesAsked;
    target.failure.clear();
    XtGetSelectionValue(target.shell, xdndAtom("XdndSelection"), xdndAtom(kUriList), namesArrived,
                        reinterpret_cast<XtPointer>(target.serial), time);
}

bool offersFiles(const XClientMessageEvent& m) {
    const Atom uri = xdndAtom(kUriList);
    // Bit 0 set means the source has more than three types and lists them in a property on its
    // window; otherwise up to three stand in the message itself, in items 2 to 4.
    if (m.data.l[1] & 1) {
        for (long a : longProperty(m.data.l[0], xdndAtom("XdndTypeList"), XA_ATOM))
            if (static_cast<Atom>(a) == uri) return true;
        return false;
    }
    for (int i = 2; i < 5; ++i)
        if (static_cast<Atom>(m.data.l[i]) == uri) return true;
    return false;
}

void targetMessage(Widget shell, void* owner, const XClientMessageEvent& m) {
    const Atom type = m.message_type;
    const Window source = static_cast<Window>(m.data.l[0]);
    if (type == xdndAtom("XdndEnter")) {
        // A new entry while a drag is still recorded means its end was never seen, so its owner is
        // told that it left before the record is reused.
        if (target.source && xdndHooks.leave) xdndHooks.leave(target.owner);
        endTarget();
        target.source = source;
        target.shell = shell;
        target.owner = owner;
        // The version is the top byte: 0x05000000 gives 5. A source newer than kVersion counts as
        // offering no files, so its positions are refused and its drop fails.
        target.version = (static_cast<unsigned long>(m.data.l[1]) >> 24) & 0xff;
        target.offersFiles = target.version <= kVersion && offersFiles(m);
        target.serial = ++targetSerial;
        return;
    }
    // Position, leave and drop count only from the source that entered and on the shell it
    // entered; stray messages of another drag are dropped here.
    if (source != target.source || shell != target.shell) return;
    if (type == xdndAtom("XdndPosition")) {
        // Root x is in the upper 16 bits and y in the lower: 0x012C00C8 is x 300, y 200.
        const unsigned long xy = static_cast<unsigned long>(m.data.l[2]);
        target.rootX = static_cast<int>((xy >> 16) & 0xffff);
        target.rootY = static_cast<int>(xy & 0xffff);
        target.action = target.version >= 2 ? static_cast<Atom>(m.data.l[4]) : None;
        if (!target.offersFiles) {
            sendStatus(false);
            return;
        }
        if (target.names == namesNone)
            askNames(target.version >= 1 ? static_cast<Time>(m.data.l[3]) : CurrentTime);
        // Further positions that come during the wait just overwrite the point and the action, so
        // the single status sent later answers the newest one.
        if (target.names == namesAsked)
            target.positionWaits = true;  // answered when the names come
        else
            answerPosition();
    } else if (type == xdndAtom("XdndLeave")) {
        void* o = target.owner;
        endTarget();
        if (xdndHooks.leave) xdndHooks.leave(o);
    } else if (type == xdndAtom("XdndDrop")) {
        if (!target.offersFiles) {
            // Marked as failed so that carryOutDrop takes its refusing path: the source still gets
            // its XdndFinished and the user gets a reason.
            target.names = namesFailed;
            target.failure = "the other program offers no file names";
            carryOutDrop();
            return;
        }
        // the names as they are at the drop, not as they were at the entry
        target.serial = ++targetSerial;
        askNames(target.version >= 1 ? static_cast<Time>(m.data.l[2]) : CurrentTime);
        target.dropWaits = true;
    }
}

// ---- source ---------------------------------------------------------------------

struct SourceDrag {
    Widget from = nullptr;
    void* owner = nullptr;
    Window peer = None;
    long version = 0;
    int reply = xdndRefused;
    bool statusWaits = false;  // a position is out, its status not back
    bool moveWaits = false;    // the pointer moved again meanwhile
    int rootX = 0, rootY = 0;
    Time time = CurrentTime;
    bool dropped = false;  // waits for XdndFinished
};
SourceDrag source;
XtIntervalId finishTimer = 0;

// Ends the drag on this side: the selection goes, the next drag starts clean.
void endSource() {
    if (finishTimer) XtRemoveTimeOut(finishTimer);
    finishTimer = 0;
    if (source.peer && source.from && XtIsRealized(source.from))
        XtDisownSelection(source.from, xdndAtom("XdndSelection"), source.time);
    source = SourceDrag();
}

// A peer that never says it finished does not hold up the next drag.
constexpr unsigned long kFinishWaitMs = 10000;
void finishLateCB(XtPointer, XtIntervalId*) {
    // The timeout has fired and its id is dead, so it is cleared before endSource could try to
    // remove it.
    finishTimer = 0;
    if (source.dropped) {
        fprintf(stderr, "xdnd: the drop target did not finish in time\n");
        endSource();
    }
}

Window fromWindow() {
    return source.from && XtIsRealized(source.from) ? XtWindow(source.from) : None;
}

// Xt calls this whenever a program asks for the selection. The paths hook is asked on each
// request, so the names are those of that moment. The values come from XtMalloc because no done
// procedure is registered, which leaves it to Xt to free them with XtFree.
Boolean convertNames(Widget, Atom*, Atom* targetAtom, Atom* type, XtPointer* value,
                     unsigned long* length, int* format) {
    if (*targetAtom == xdndAtom("TARGETS")) {
        Atom* list = reinterpret_cast<Atom*>(XtMalloc(2 * sizeof(Atom)));
        list[0] = xdndAtom("TARGETS");
        list[1] = xdndAtom(kUriList);
        *type = XA_ATOM;
        *value = list;
        *length = 2;
        *format = 32;
        return True;
    }
    if (*targetAtom != xdndAtom(kUriList) || !xdndHooks.paths) return False;
    std::string text, why;
    if (!uriListEncode(xdndHooks.paths(), &text, &why)) {
        fprintf(stderr, "xdnd: cannot offer the names: %s\n", why.c_str());
        return False;
    }
    // The extra byte holds the closing null and keeps the allocation above zero for an empty text;
    // the length passed on leaves it out.
    char* data = XtMalloc(static_cast<Cardinal>(text.size() + 1));
    std::memcpy(data, text.data(), text.size() + 1);
    *type = xdndAtom(kUriList);
    *value = data;
    *length = text.size();
    *format = 8;
    return True;
}

// Nothing to release when the selection is lost, since the converted values belong to Xt.
void lostNames(Widget, Atom*) {}

// Tells the hook about changes only, so a peer repeating the same status for every motion causes
// no extra calls.
void setReply(int reply) {
    if (reply == source.reply) return;
    source.reply = reply;
    if (xdndHooks.sourceReply) xdndHooks.sourceReply(source.owner, reply);
}

// Packs the root point as targetMessage unpacks it: x 300, y 200 becomes 0x012C00C8. Copy is the
// action proposed, yet sourceMessage also takes a status that answers with move.
void sendPosition() {
    source.statusWaits = true;
    source.moveWaits = false;
    send(source.peer, "XdndPosition", static_cast<long>(fromWindow()), 0,
         (static_cast<long>(source.rootX) << 16) | (source.rootY & 0xffff),
         static_cast<long>(source.time), static_cast<long>(xdndAtom("XdndActionCopy")));
}

void leavePeer() {
    // After a drop the peer is owed no XdndLeave, for the drop itself ended the hovering.
    if (source.peer && !source.dropped)
        send(source.peer, "XdndLeave", static_cast<long>(fromWindow()), 0, 0, 0, 0);
    endSource();
}

void sourceMessage(const XClientMessageEvent& m) {
    const Window peer = static_cast<Window>(m.data.l[0]);
    if (!source.peer || peer != source.peer) return;
    if (m.message_type == xdndAtom("XdndStatus")) {
        source.statusWaits = false;
        int reply = xdndRefused;
        if (m.data.l[1] & 1)
            reply = static_cast<Atom>(m.data.l[4]) == xdndAtom("XdndActionMove") ? xdndMove
                                                                                 : xdndCopy;
        // A status that arrives after the drop changes nothing more: the reply was settled at the
        // release, and a further position must not follow XdndDrop.
        if (!source.dropped) setReply(reply);
        if (source.moveWaits && !source.dropped) sendPosition();
    } else if (m.message_type == xdndAtom("XdndFinished")) {
        endSource();
    }
}

// ---- both -----------------------------------------------------------------------

void clientMessageCB(Widget shell, XtPointer owner, XEvent* ev, Boolean*) {
    if (!ev || ev->type != ClientMessage || ev->xclient.format != 32) return;
    const Atom type = ev->xclient.message_type;
    if (type == xdndAtom("XdndStatus") || type == xdndAtom("XdndFinished"))
        sourceMessage(ev->xclient);
    else if (type == xdndAtom("XdndEnter") || type == xdndAtom("XdndPosition") ||
             type == xdndAtom("XdndLeave") || type == xdndAtom("XdndDrop"))
        targetMessage(shell, owner, ev->xclient);
}

// Other programs look for this property to learn that the window takes drops and up to which
// version. It needs a window, so an unrealized shell is passed over and gets it from mappedCB.
void setAware(Widget shell) {
    if (!XtIsRealized(shell)) return;
    // A long, because Xlib reads format-32 property data as an array of long.
    const long version = kVersion;
    XChangeProperty(display, XtWindow(shell), xdndAtom("XdndAware"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
}

void mappedCB(Widget shell, XtPointer, XEvent* ev, Boolean*) {
    if (ev && ev->type == MapNotify) setAware(shell);
}

// Clears whatever refers to the dying shell without calling hooks or sending messages, so later
// events and the timer find no dangling widget.
void shellGoneCB(Widget shell, XtPointer, XtPointer) {
    if (target.shell == shell) endTarget();
    if (source.from == shell) {
        if (finishTimer) XtRemoveTimeOut(finishTimer);
        finishTimer = 0;
        source = SourceDrag();  // the selection went with the widget
    }
}

}  // namespace

Atom xdndAtom(const char* name) {
    // a handful of names, asked at every message: interned once each
    static std::vector<std::pair<std::string, Atom>> cache;
    static Display* cachedFor = nullptr;
    // Atoms belong to one server connection, so a change of display empties the cache. That also
    // drops any None stored while there was no display.
    if (cachedFor != display) {
        cache.clear();
        cachedFor = display;
    }
    for (const auto& [n, a] : cache)
        if (n == name) return a;
    const Atom a = display ? XInternAtom(display, name, False) : None;
    cache.emplace_back(name, a);
    return a;
}

void xdndMakeAware(Widget shell, void* owner) {
    if (!shell || !xdndHooks.position) return;
    // ClientMessage events have no mask bit; Xt delivers them only to handlers registered as
    // nonmaskable, hence the True.
    XtAddEventHandler(shell, NoEventMask, True, clientMessageCB, owner);
    XtAddEventHandler(shell, StructureNotifyMask, False, mappedCB, nullptr);
    XtAddCallback(shell, XtNdestroyCallback, shellGoneCB, nullptr);
    // Covers a shell that is already realized, for which the next MapNotify may be long in coming.
    setAware(shell);
}

// Walks from the root's child under the pointer down to the first window that carries XdndAware,
// since a window manager's frame usually lies above the program's own window. The root position is
// filled in even when no target is found; the version only with one.
Window xdndForeignTargetAtPointer(int* version, int* rootX, int* rootY) {
    if (!display) return None;
    Window root = None, child = None;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, rootWindow, &root, &child, &rx, &ry, &wx, &wy, &mask)) return None;
    if (rootX) *rootX = rx;
    if (rootY) *rootY = ry;
    Window cur = child;
    ErrorTrap trap;
    for (int depth = 0; cur != None && depth < 256; ++depth) {
        if (XtWindowToWidget(display, cur)) return None;  // one of ours
        const std::vector<long> aware = longProperty(cur, xdndAtom("XdndAware"), XA_ATOM);
        if (!aware.empty() && aware[0] >= 3) {
            // Both sides must speak the same version, so the lower one counts: a peer at 4 gives
            // 4, a peer at 6 gives 5.
            if (version) *version = static_cast<int>(std::min<long>(aware[0], kVersion));
            return cur;
        }
        int x = 0, y = 0;
        Window sub = None;
        if (!XTranslateCoordinates(display, rootWindow, cur, rx, ry, &x, &y, &sub)) break;
        cur = sub;
    }
    return None;
}

// Called for each pointer motion of a drag. Returns the peer's last known answer, which is refused
// until its first status arrives, or xdndNoPeer when no foreign target can be served.
int xdndSourceMotion(Widget from, void* owner, Time time) {
    if (!display || !from || !XtIsRealized(from)) return xdndNoPeer;
    int version = 0, rx = 0, ry = 0;
    const Window peer = xdndForeignTargetAtPointer(&version, &rx, &ry);
    // Checked before the peer is compared, because leavePeer would clear the record and give up
    // the selection while the peer may still be reading the names.
    if (source.dropped) return xdndNoPeer;  // the last drop is still being finished
    if (peer != source.peer || from != source.from) {
        leavePeer();
        if (!peer) return xdndNoPeer;
        source.from = from;
        source.owner = owner;
        source.peer = peer;
        source.version = version;
        source.reply = xdndRefused;
        source.time = time;
        // Ownership comes before XdndEnter, as the peer may ask for the names as soon as it hears
        // of the drag.
        if (!XtOwnSelection(from, xdndAtom("XdndSelection"), time, convertNames, lostNames,
                            nullptr)) {
            fprintf(stderr, "xdndSourceMotion: cannot own the drag selection\n");
            // With the peer cleared, the next motion over the same window counts as a new entry
            // and tries again.
            source.peer = None;
            return xdndNoPeer;
        }
        // Bit 0 stays clear since a single type is offered, and it fits in the message; version 5
        // makes the item 0x05000000.
        send(peer, "XdndEnter", static_cast<long>(fromWindow()), static_cast<long>(version) << 24,
             static_cast<long>(xdndAtom(kUriList)), 0, 0);
    }
    source.rootX = rx;
    source.rootY = ry;
    source.time = time;
    if (source.statusWaits)
        source.moveWaits = true;  // sent when the status for the last one comes
    else
        sendPosition();
    return source.reply;
}

// Returns 1 when the drop was handed to the peer, 0 when there was none or it had not accepted.
// After a 1 the record stays until XdndFinished or the timer, because the peer fetches the names
// only now or again.
int xdndSourceRelease(Time time) {
    if (!source.peer || source.dropped) return 0;
    if (source.reply == xdndCopy || source.reply == xdndMove) {
        source.dropped = true;
        send(source.peer, "XdndDrop", static_cast<long>(fromWindow()), 0, static_cast<long>(time),
             0, 0);
        finishTimer = XtAppAddTimeOut(app_context, kFinishWaitMs, finishLateCB, nullptr);
        return 1;
    }
    leavePeer();
    return 0;
}

// Calls off a drag without dropping. A drop already sent is left alone and ends by its
// XdndFinished or the timer.
void xdndSourceLeave() {
    if (!source.peer || source.dropped) return;
    leavePeer();
}

}  // namespace vantor
