/*
 * Runs both directions of the XDND drag protocol against a peer that lives in the same process but
 * has its own X connection. As a drag source the peer owns the selection, sends enter, position
 * and drop, and its answers are compared with what the hooks stored; as a target it sits under the
 * pointer while the source calls are driven by hand. Waits for peer messages service its
 * connection from inside the event pump, because each side must answer the other in turn. The
 * hooks write into one global record, reset before each test and each table row.
 */
#include "support/guitest.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/urilist.h"
#include "kit/display.h"
#include "kit/xdnd.h"

namespace vantor {
namespace {

using namespace guitest;

// Names that a careless coding breaks.
const std::vector<std::string> kHard = {"/tmp/two words", std::string("/tmp/a\nb \xe9\xff"),
                                        "/tmp/100%"};

// Another program on a connection of its own: a window, the messages it
// got, and the drag selection it owns or asks for.
struct Peer {
    Display* d = nullptr;
    Window win = None;
    bool mapped = false;
    std::vector<XClientMessageEvent> got;
    // The one target service() converts; a request for another type is answered with a refusal.
    std::string offerType = "text/uri-list";
    std::string offerText;
    // Set by any SelectionNotify, also one that reports a failed conversion; received then stays
    // empty.
    bool converted = false;
    std::string received;
    Time lastTime = CurrentTime;
    // Counts property notices, so now() recognises a fresh one even if its timestamp equals the
    // last.
    int timeNotes = 0;

    // Only a peer that is dropped on needs XdndAware; one that acts as the source passes false.
    // The window is left unmapped here, so tests that need it under the pointer map it first.
    explicit Peer(bool aware) {
        d = XOpenDisplay(DisplayString(display));
        win = XCreateSimpleWindow(d, DefaultRootWindow(d), 900, 600, 200, 150, 0, 0, 0);
        // The first mask brings MapNotify, the second the PropertyNotify that now() waits for.
        // Client messages and selection events arrive without being selected.
        XSelectInput(d, win, StructureNotifyMask | PropertyChangeMask);
        if (aware) {
            // Xlib takes format 32 data as an array of long, even where long has 64 bits, so an
            // int here would be read wrongly.
            const long v = 5;
            XChangeProperty(d, win, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&v), 1);
        }
    }
    ~Peer() {
        // Closing the connection destroys the window and gives up the selection, so the next peer
        // in a loop starts clean.
        if (d) XCloseDisplay(d);
    }
    Atom atom(const char* n) { return XInternAtom(d, n, False); }
    void send(Window to, const char* type, long l0, long l1, long l2, long l3, long l4) {
        XEvent ev;
        std::memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = to;
        ev.xclient.message_type = atom(type);
        ev.xclient.format = 32;
        const long l[5] = {l0, l1, l2, l3, l4};
        for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = l[i];
        // An empty event mask delivers the event to the client that created the window, whatever
        // that client selected.
        XSendEvent(d, to, False, NoEventMask, &ev);
        // Some tests next wait for a hook without servicing this connection; unflushed, the
        // message would stay in Xlib's buffer.
        XFlush(d);
    }
    // A server time: a property change on the own window reports it.
    Time now() {
        // Appending zero bytes leaves the property's content alone but still makes the server send
        // a PropertyNotify with its time.
        XChangeProperty(d, win, atom("PEER_TIME"), XA_STRING, 8, PropModeAppend, nullptr, 0);
        const int before = timeNotes;
        pumpUntil([&] { return service(), timeNotes != before; });
        return lastTime;
    }
    // Called before the enter message, since the target asks this owner for the names before it
    // answers the position.
    void own() { XSetSelectionOwner(d, atom("XdndSelection"), win, now()); }
    void service() {
        // XPending also flushes the output and does not block, so XNextEvent is called only when
        // an event is there.
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == MapNotify) {
                mapped = true;
            } else if (ev.type == PropertyNotify) {
                lastTime = ev.xproperty.time;
                timeNotes++;
            } else if (ev.type == ClientMessage) {
                got.push_back(ev.xclient);
            } else if (ev.type == SelectionRequest) {
                XSelectionRequestEvent& r = ev.xselectionrequest;
                XEvent reply;
                std::memset(&reply, 0, sizeof reply);
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.time = r.time;
                // For a type not on offer the property stays None from the memset, which tells the
                // requestor that the conversion was refused.
                if (r.target == atom(offerType.c_str())) {
                    // The data must be in place before the notify goes out, because the requestor
                    // reads the property as soon as it hears of it.
                    XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(offerText.data()),
                                    static_cast<int>(offerText.size()));
                    reply.xselection.property = r.property;
                }
                XSendEvent(d, r.requestor, False, NoEventMask, &reply);
                XFlush(d);
            } else if (ev.type == SelectionNotify) {
                converted = true;
                Atom type;
                int format;
                unsigned long n, after;
                unsigned char* data = nullptr;
                // Reading with delete set removes the property, as the requestor is expected to
                // do. The length counts 32-bit units, so 1 << 20 allows 4 MiB; n counts bytes only
                // because the text is format 8.
                if (ev.xselection.property != None &&
                    XGetWindowProperty(d, win, ev.xselection.property, 0, 1 << 20, True,
                                       AnyPropertyType, &type, &format, &n, &after,
                                       &data) == Success &&
                    data) {
                    received.assign(reinterpret_cast<char*>(data), n);
                    XFree(data);
                }
            }
        }
    }
    // Returns the newest message of the type, or null. The pointer goes into got, so a later
    // service(), wait() or now() can make it dangle; read the fields first.
    const XClientMessageEvent* last(const char* type) {
        const Atom a = atom(type);
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->message_type == a) return &*it;
        return nullptr;
    }
    // Counts everything received since the peer was made. A message that is already there
    // satisfies the wait at once, so waiting for a second one of a type needs count 2.
    bool wait(const char* type, size_t count = 1) {
        return pumpUntil([&] {
            service();
            size_t n = 0;
            for (const auto& m : got) n += m.message_type == atom(type);
            return n >= count;
        });
    }
};

// What the target hooks were told.
struct Record {
    std::vector<std::string> offered;
    int positions = 0, drops = 0, leaves = 0, failures = 0;
    Window win = None;
    int x = -1, y = -1;
    std::string reason;
    // What the position hook answers; a test sets it to 0 to refuse the place.
    int accept = 1;
    int replies = 0, lastReply = -9;
} rec;

// This hook gets no context pointer, so it can reach the record only as a global.
void recOffer(const std::vector<std::string>& p) { rec.offered = p; }
int recPosition(void*, Window w, int x, int y) {
    rec.positions++;
    rec.win = w;
    rec.x = x;
    rec.y = y;
    return rec.accept;
}
// Counts the drop, then returns 1 to report it as taken.
int recDrop(void*, Window, int, int) { return ++rec.drops, 1; }
void recLeave(void*) { rec.leaves++; }
void recFailed(void*, const std::string& why) {
    rec.failures++;
    rec.reason = why;
}
std::vector<std::string> recPaths() { return kHard; }
void recReply(void*, int r) {
    rec.replies++;
    rec.lastReply = r;
}

class Xdnd : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // Reset before the hooks are installed, so no count from an earlier test remains.
        rec = Record();
        xdndHooks.offer = recOffer;
        xdndHooks.position = recPosition;
        xdndHooks.drop = recDrop;
        xdndHooks.leave = recLeave;
        xdndHooks.failed = recFailed;
        xdndHooks.paths = recPaths;
        xdndHooks.sourceReply = recReply;
        win = makeWindow("xdndtest");
        xdndMakeAware(win.shell, &rec);
        pump();
    }
    void TearDown() override {
        // The base teardown runs while the recording hooks are still installed; the defaults come
        // back after it.
        GuiTest::TearDown();
        xdndHooks = XdndHooks();
    }
    // A root point inside the shell's form.
    void rootPoint(int* rx, int* ry) {
        Window child;
        XTranslateCoordinates(display, XtWindow(win.form), rootWindow, 10, 12, rx, ry, &child);
    }
    // enter, position: the status the peer got
    const XClientMessageEvent* enterAndPosition(Peer& p, const char* type,
                                                const char* action = "XdndActionCopy") {
        int rx, ry;
        rootPoint(&rx, &ry);
        const Window to = XtWindow(win.shell);
        // The top byte of the second value is the protocol version. Its lowest bit is 0, meaning
        // that the types are all listed in the message itself, here just one.
        p.send(to, "XdndEnter", p.win, 5L << 24, p.atom(type), 0, 0);
        // Root coordinates share one value, x in the upper 16 bits: x 310, y 212 gives 310 * 65536
        // + 212 = 20316372. The now() argument pumps events before this message is sent.
        p.send(to, "XdndPosition", p.win, 0, (long(rx) << 16) | ry, p.now(), p.atom(action));
        // Waits for the first status, so this works once per peer; a second call could return
        // before the new answer is in.
        if (!p.wait("XdndStatus")) return nullptr;
        return p.last("XdndStatus");
    }
    Win win;
};

TEST_F(Xdnd, ShellAnnouncesTheProtocolVersion)
{
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, XtWindow(win.shell), XInternAtom(display, "XdndAware", 0),
                                 0, 1, False, XA_ATOM, &type, &format, &n, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(*reinterpret_cast<long*>(data), 5);
    XFree(data);
}

TEST_F(Xdnd, DropFromAnotherProgramHandsOverTheNamesIntact)
{
    Peer p(false);
    ASSERT_TRUE(uriListEncode(kHard, &p.offerText));
    p.own();
    const XClientMessageEvent* st = enterAndPosition(p, "text/uri-list");
    ASSERT_NE(st, nullptr);
    // the names came before the answer, and the answer is the hooks'
    EXPECT_EQ(rec.offered, kHard);
    EXPECT_EQ(st->data.l[0], long(XtWindow(win.shell)));
    // Bit 0 of the status flags says whether a drop would be accepted.
    EXPECT_EQ(st->data.l[1] & 1, 1);
    EXPECT_EQ(Atom(st->data.l[4]), p.atom("XdndActionCopy"));
    // the point reached the hooks in the deepest window's coordinates
    int rx, ry, bx, by;
    rootPoint(&rx, &ry);
    Window child;
    ASSERT_NE(rec.win, None);
    // Translating the recorded point back to the root must give the point that was sent, whichever
    // window the hook was handed.
    XTranslateCoordinates(display, rec.win, rootWindow, rec.x, rec.y, &bx, &by, &child);
    EXPECT_EQ(bx, rx);
    EXPECT_EQ(by, ry);

    // Emptied so that the check after the drop can pass only if the names are fetched a second
    // time.
    rec.offered.clear();
    p.send(XtWindow(win.shell), "XdndDrop", p.win, 0, p.now(), 0, 0);
    ASSERT_TRUE(p.wait("XdndFinished"));
    EXPECT_EQ(p.last("XdndFinished")->data.l[1] & 1, 1);
    EXPECT_EQ(rec.drops, 1);
    EXPECT_EQ(rec.offered, kHard);  // read again at the drop
    EXPECT_EQ(rec.failures, 0);
}

// A move is taken as a copy: the source must never be told its files were
// moved while the dialog that would move them may still be closed unrun.
TEST_F(Xdnd, MoveIsTakenAsACopyAndOtherActionsAreRefused)
{
    struct Case {
        const char* action;
        bool accepted;
    };
    const Case cases[] = {{"XdndActionMove", true}, {"XdndActionLink", false},
                          {"XdndActionAsk", false}};
    for (const Case& c : cases) {
        // Counters would otherwise add up over the rows; the new peer likewise starts with no
        // messages, so each wait sees this row's answers.
        rec = Record();
        Peer p(false);
        ASSERT_TRUE(uriListEncode({"/tmp/x"}, &p.offerText));
        p.own();
        const XClientMessageEvent* st = enterAndPosition(p, "text/uri-list", c.action);
        ASSERT_NE(st, nullptr) << c.action;
        EXPECT_EQ((st->data.l[1] & 1) != 0, c.accepted) << c.action;
        if (c.accepted) {
            EXPECT_EQ(Atom(st->data.l[4]), p.atom("XdndActionCopy")) << c.action;
        }
        // Sent for refused actions too: the target must still finish the drag, but unaccepted and
        // without calling the drop hook.
        p.send(XtWindow(win.shell), "XdndDrop", p.win, 0, p.now(), 0, 0);
        ASSERT_TRUE(p.wait("XdndFinished")) << c.action;
        const XClientMessageEvent* fin = p.last("XdndFinished");
        EXPECT_EQ((fin->data.l[1] & 1) != 0, c.accepted) << c.action;
        // The third value of XdndFinished names the action done; a source that reads a move there
        // may delete its files.
        EXPECT_NE(Atom(fin->data.l[2]), p.atom("XdndActionMove")) << c.action;
        EXPECT_EQ(rec.drops, c.accepted ? 1 : 0) << c.action;
    }
}

TEST_F(Xdnd, RefusedPlaceIsRefusedToThePeer)
{
    Peer p(false);
    ASSERT_TRUE(uriListEncode({"/tmp/x"}, &p.offerText));
    p.own();
    rec.accept = 0;
    const XClientMessageEvent* st = enterAndPosition(p, "text/uri-list");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->data.l[1] & 1, 0);
    p.send(XtWindow(win.shell), "XdndLeave", p.win, 0, 0, 0, 0);
    EXPECT_TRUE(pumpUntil([] { return rec.leaves == 1; }));
    EXPECT_EQ(rec.drops, 0);
}

// A source that drops whatever the answer was still hears that nothing
// was taken, and the user hears why.
TEST_F(Xdnd, DropsThatCannotBeTakenFinishUnacceptedWithAReason)
{
    struct Case {
        const char* type;
        const char* text;
        const char* reason;
    };
    // One row per way to fail: a scheme that is not file, a file on another host, and a type
    // without file names. The reason need only contain the given words.
    const Case cases[] = {
        {"text/uri-list", "http://example.org/page\r\n", "not a file URI"},
        {"text/uri-list", "file://faraway/etc/passwd\r\n", "another host"},
        {"text/plain", "/tmp/x", "offers no file names"},
    };
    for (const Case& c : cases) {
        rec = Record();
        Peer p(false);
        p.offerType = c.type;
        p.offerText = c.text;
        p.own();
        const XClientMessageEvent* st = enterAndPosition(p, c.type);
        ASSERT_NE(st, nullptr) << c.text;
        EXPECT_EQ(st->data.l[1] & 1, 0) << c.text;
        EXPECT_EQ(rec.positions, 0) << c.text;  // no place is asked about
        p.send(XtWindow(win.shell), "XdndDrop", p.win, 0, p.now(), 0, 0);
        ASSERT_TRUE(p.wait("XdndFinished")) << c.text;
        EXPECT_EQ(p.last("XdndFinished")->data.l[1] & 1, 0) << c.text;
        EXPECT_EQ(rec.drops, 0) << c.text;
        // Waited for separately, as the failure hook may run after XdndFinished has reached the
        // peer.
        EXPECT_TRUE(pumpUntil([] { return rec.failures == 1; })) << c.text;
        EXPECT_NE(rec.reason.find(c.reason), std::string::npos) << c.text << ": " << rec.reason;
    }
}

TEST_F(Xdnd, DragOutIsOfferedToTheProgramUnderThePointer)
{
    Peer p(true);
    XMapRaised(p.d, p.win);
    ASSERT_TRUE(pumpUntil([&] { return p.service(), p.mapped; }));
    // The point 60, 50 lies well inside the 200 by 150 window, and XSync makes the server handle
    // the warp before the pointer is queried.
    XWarpPointer(display, None, p.win, 0, 0, 0, 0, 60, 50);
    XSync(display, False);
    int version = 0;
    ASSERT_TRUE(pumpUntil([&] { return xdndForeignTargetAtPointer(&version, nullptr, nullptr) == p.win; }));
    EXPECT_EQ(version, 5);

    const Time t = p.now();
    // This first motion sends enter and position, but reports a refusal until the peer's status
    // has come in.
    EXPECT_EQ(xdndSourceMotion(win.shell, &rec, t), xdndRefused);  // no answer yet
    ASSERT_TRUE(p.wait("XdndPosition"));
    const XClientMessageEvent* enter = p.last("XdndEnter");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ((enter->data.l[1] >> 24) & 0xff, 5);
    EXPECT_EQ(Atom(enter->data.l[2]), p.atom("text/uri-list"));
    // The first value of the enter message is the source's window, where status and finished must
    // be sent.
    const Window from = Window(enter->data.l[0]);
    p.send(from, "XdndStatus", p.win, 1, 0, 0, p.atom("XdndActionCopy"));
    // Release is tried only after the acceptance has been handled; a source that has no acceptance
    // yet has no ground to send a drop.
    EXPECT_TRUE(pumpUntil([] { return rec.lastReply == xdndCopy; }));

    EXPECT_EQ(xdndSourceRelease(p.now()), 1);
    ASSERT_TRUE(p.wait("XdndDrop"));
    // The conversion uses the timestamp carried by the drop message, and the source answers it
    // while events are pumped below.
    XConvertSelection(p.d, p.atom("XdndSelection"), p.atom("text/uri-list"), p.atom("PEER_DATA"),
                      p.win, Time(p.last("XdndDrop")->data.l[2]));
    XFlush(p.d);
    ASSERT_TRUE(pumpUntil([&] { return p.service(), p.converted; }));
    std::vector<std::string> back;
    std::string why;
    ASSERT_TRUE(uriListDecode(p.received, &back, &why)) << why << ": " << p.received;
    EXPECT_EQ(back, kHard);
    p.send(from, "XdndFinished", p.win, 1, p.atom("XdndActionCopy"), 0, 0);
    // The source keeps the selection until it hears XdndFinished, since the peer may read the
    // names up to then.
    EXPECT_TRUE(pumpUntil([] {
        return XGetSelectionOwner(display, XInternAtom(display, "XdndSelection", 0)) == None;
    }));
}

TEST_F(Xdnd, DragComingBackLeavesThePeer)
{
    Peer p(true);
    XMapRaised(p.d, p.win);
    ASSERT_TRUE(pumpUntil([&] { return p.service(), p.mapped; }));
    XWarpPointer(display, None, p.win, 0, 0, 0, 0, 60, 50);
    XSync(display, False);
    ASSERT_TRUE(pumpUntil([&] { return xdndForeignTargetAtPointer(nullptr, nullptr, nullptr) == p.win; }));
    xdndSourceMotion(win.shell, &rec, p.now());
    ASSERT_TRUE(p.wait("XdndEnter"));
    pointerTo(win.form, 10, 10);
    ASSERT_TRUE(pumpUntil([&] { return xdndForeignTargetAtPointer(nullptr, nullptr, nullptr) == None; }));
    // Back over the own window there is no peer any more: this motion sends the leave, and the
    // release after it returns 0.
    EXPECT_EQ(xdndSourceMotion(win.shell, &rec, p.now()), xdndNoPeer);
    ASSERT_TRUE(p.wait("XdndLeave"));
    EXPECT_EQ(xdndSourceRelease(p.now()), 0);
    EXPECT_FALSE(p.last("XdndDrop"));
}

}  // namespace
}  // namespace vantor
