// Another program at the other end of a drag, for the end-to-end tests:
// plain Xlib, its own URI coding (so that a fault shared by both sides of
// the program's own coding cannot hide), every wait a poll of the
// connection under a deadline.
//
//   xdndpeer target OUTFILE
//       Shows a window titled "xdndpeer target" that takes drags of
//       text/uri-list; prints "ready" once it is shown, and for every drop
//       writes the decoded paths to OUTFILE, each ended by a NUL byte, and
//       prints "dropped N". Runs until killed.
//   xdndpeer source WINDOW X Y PATH...
//       Drags the paths onto (X, Y) of WINDOW (a window id) as a program
//       would that the user drags from: prints the target's status
//       ("status accept=A"), drops when accepted, and prints
//       "finished accepted=A". Exit 0 when the target took the drop, 1 when
//       it refused, 2 when it failed to answer in time.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both ends of a drag run over this one connection, which main opens before anything else since
// the helpers use it without checking it. The target side loops over events, remembers which
// window entered and whether it offered a file list, and answers that window alone. The source
// side finds the aware window under a point, owns the drag selection and then lets the target's
// replies drive it: a status leads to a drop or a leave, a selection request is served with the
// encoded paths, and the finished message ends the run. Both get events through nextEvent and send
// protocol messages through sendMsg.
Display* dpy = nullptr;
Atom a(const char* n) { return XInternAtom(dpy, n, False); }

// The monotonic clock keeps deadlines right when the system time is set during a test.
long long nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The next event, or false when none came before the deadline.
bool nextEvent(XEvent* ev, long long deadline) {
    for (;;) {
        // XPending also flushes the output buffer, so buffered requests reach the server before
        // the wait below. It comes before the deadline test, so an event that has already arrived
        // is returned even when time is up.
        if (XPending(dpy)) {
            XNextEvent(dpy, ev);
            return true;
        }
        const long long left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        // A wait lasts 200 ms at most, after which the queue and the deadline are looked at again.
        // The cap also keeps the value within an int for the target's hour-long deadline.
        poll(&p, 1, static_cast<int>(left > 200 ? 200 : left));
    }
}

void sendMsg(Window to, const char* type, long l0, long l1, long l2, long l3, long l4) {
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = to;
    ev.xclient.message_type = a(type);
    ev.xclient.format = 32;
    long l[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = l[i];
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(dpy, to, False, NoEventMask, &ev);
    // runSource returns right after sending XdndLeave and main does not close the display, so
    // without this flush that message could stay in the buffer when the process ends.
    XFlush(dpy);
}

std::string encode(const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& p : paths) {
        out += "file://";
        // The unsigned type matters: a byte from 0x80 up would be negative as a signed char, which
        // isalnum does not accept, and %02X would print more than two digits.
        for (unsigned char c : p) {
            if (isalnum(c) || std::strchr("/-._~", c)) {
                out += static_cast<char>(c);
            } else {
                char hex[4];
                snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            }
        }
        out += "\r\n";
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each line must be "file://" + an optional host + an absolute path;
// anything else is reported and dropped.
std::vector<std::string> decode(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            fprintf(stderr, "xdndpeer: a line without CR LF\n");
            end = text.size();
        }
        std::string line = text.substr(pos, end - pos);
        // For a last line without CR LF, end is the text's size, so pos lands past it and the loop
        // stops.
        pos = end + 2;
        if (line.empty() || line[0] == '#') continue;
        if (line.compare(0, 7, "file://") != 0) {
            fprintf(stderr, "xdndpeer: not a file URI: %s\n", line.c_str());
            continue;
        }
        const size_t slash = line.find('/', 7);
        std::string p;
        for (size_t i = slash; i != std::string::npos && i < line.size(); ++i) {
            const unsigned char c = line[i];
            if (c == '%' && i + 2 < line.size() && hexDigit(line[i + 1]) >= 0 &&
                hexDigit(line[i + 2]) >= 0) {
                // "%20" gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits
                // after it falls through to the report below and is kept as it stands.
                p += static_cast<char>(hexDigit(line[i + 1]) * 16 + hexDigit(line[i + 2]));
                i += 2;
            } else if (isalnum(c) || std::strchr("/-._~", c)) {
                p += static_cast<char>(c);
            } else {
                fprintf(stderr, "xdndpeer: an unencoded byte %d\n", c);
                // The byte is kept although reported, so the rest of the path still comes out.
                p += static_cast<char>(c);
            }
        }
        out.push_back(p);
    }
    return out;
}

int runTarget(const char* outFile) {
    Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 300, 200, 0, 0,
                                   WhitePixel(dpy, DefaultScreen(dpy)));
    XStoreName(dpy, w, "xdndpeer target");
    // Xlib takes format 32 property data as an array of long, also where long has 64 bits, hence
    // the type.
    const long version = 5;
    XChangeProperty(dpy, w, a("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
    XSelectInput(dpy, w, StructureNotifyMask | PropertyChangeMask);
    XMapWindow(dpy, w);
    Window source = None;
    bool offered = false;
    for (;;) {
        XEvent ev;
        if (!nextEvent(&ev, nowMs() + 3600 * 1000)) continue;
        if (ev.type == MapNotify) {
            // The id is printed in hex with its 0x, a form main accepts as the WINDOW argument.
            // The flush matters when stdout is a pipe, where the line would otherwise wait in the
            // buffer.
            printf("ready 0x%lx\n", w);
            fflush(stdout);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == a("XdndEnter")) {
            source = ev.xclient.data.l[0];
            offered = false;
            // Bit 0 set means the source has more than three types and lists them in a property on
            // its window; otherwise up to three are in the message itself, in l[2] to l[4].
            if (ev.xclient.data.l[1] & 1) {
                Atom type;
                int format;
                unsigned long n, after;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(dpy, source, a("XdndTypeList"), 0, 64, False, XA_ATOM, &type,
                                       &format, &n, &after, &data) == Success && data) {
                    for (unsigned long i = 0; i < n; ++i)
                        if (reinterpret_cast<Atom*>(data)[i] == a("text/uri-list")) offered = true;
                    XFree(data);
                }
            } else {
                for (int i = 2; i < 5; ++i)
                    if (static_cast<Atom>(ev.xclient.data.l[i]) == a("text/uri-list")) offered = true;
            }
            // The protocol version is in the top byte: 0x05000000 gives 5.
            printf("enter version=%ld files=%d\n", (ev.xclient.data.l[1] >> 24) & 0xff, offered);
            fflush(stdout);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == a("XdndPosition")) {
            // Messages from a window other than the one that entered last are ignored; after a
            // leave or a drop, source is None until the next enter.
            if (static_cast<Window>(ev.xclient.data.l[0]) != source) continue;
            // Bit 0 accepts the drop and bit 1 asks for further positions, so 3 accepts and 2
            // refuses. The empty rectangle names no area in which the source could stay silent.
            sendMsg(source, "XdndStatus", w, offered ? 3 : 2, 0, 0,
                    offered ? a("XdndActionCopy") : None);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == a("XdndLeave")) {
            printf("leave\n");
            fflush(stdout);
            source = None;
        } else if (ev.type == ClientMessage && ev.xclient.message_type == a("XdndDrop")) {
            if (static_cast<Window>(ev.xclient.data.l[0]) != source) continue;
            // The data is requested with the drop's own timestamp and arrives as a property on
            // this window, announced by SelectionNotify.
            XConvertSelection(dpy, a("XdndSelection"), a("text/uri-list"), a("XDNDPEER_DATA"), w,
                              ev.xclient.data.l[2]);
            XFlush(dpy);
            XEvent sel;
            bool got = false;
            const long long deadline = nowMs() + 10000;
            std::string text;
            while (nextEvent(&sel, deadline)) {
                // Other events that arrive during this wait are discarded, not kept for the outer
                // loop.
                if (sel.type != SelectionNotify) continue;
                // No property means that the owner refused the conversion; got stays false and the
                // drop is reported as failed.
                if (sel.xselection.property == None) break;
                Atom type;
                int format;
                unsigned long n, after;
                unsigned char* data = nullptr;
                // The length counts 32-bit units, so up to 64 MiB are read. Passing True deletes
                // the property once it has been read completely. Any type is let through here and
                // checked below, so a reply of another type counts as a failure.
                if (XGetWindowProperty(dpy, w, a("XDNDPEER_DATA"), 0, 1 << 24, True,
                                       AnyPropertyType, &type, &format, &n, &after,
                                       &data) == Success && data) {
                    text.assign(reinterpret_cast<char*>(data), n);
                    got = type == a("text/uri-list") && format == 8;
                    XFree(data);
                }
                break;
            }
            std::vector<std::string> paths = got ? decode(text) : std::vector<std::string>();
            FILE* f = fopen(outFile, "wb");
            if (f) {
                // The extra byte is the string's own terminator, the NUL that separates the paths;
                // a newline in a file name therefore does no harm.
                for (const std::string& p : paths) fwrite(p.c_str(), 1, p.size() + 1, f);
                fclose(f);
            }
            // The file is closed before the source and the test hear of the drop, so whoever waits
            // for either message finds it complete.
            sendMsg(source, "XdndFinished", w, got ? 1 : 0, got ? a("XdndActionCopy") : None, 0, 0);
            printf("dropped %zu\n", paths.size());
            fflush(stdout);
            source = None;
        }
    }
}

int runSource(Window into, int x, int y, const std::vector<std::string>& paths) {
    const Window root = DefaultRootWindow(dpy);
    int rx = 0, ry = 0;
    Window child;
    // Fails when the two windows are on different screens.
    if (!XTranslateCoordinates(dpy, into, root, x, y, &rx, &ry, &child)) return 2;
    // the aware window on the way down from the root, as a dragging program finds it
    Window target = None, cur = root;
    long version = 0;
    while (cur != None && target == None) {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        // The root itself is never taken. Each step down goes to the child containing the point,
        // so the aware window nearest the root wins, and it need not be the window given on the
        // command line.
        if (cur != root && XGetWindowProperty(dpy, cur, a("XdndAware"), 0, 1, False, XA_ATOM,
                                              &type, &format, &n, &after, &data) == Success &&
            data && n == 1) {
            target = cur;
            version = *reinterpret_cast<long*>(data);
        }
        if (data) XFree(data);
        int cx, cy;
        Window sub = None;
        XTranslateCoordinates(dpy, root, cur, rx, ry, &cx, &cy, &sub);
        cur = sub;
    }
    if (!target) {
        fprintf(stderr, "xdndpeer: no aware window at %d,%d\n", rx, ry);
        return 2;
    }
    Window me = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, me, PropertyChangeMask);
    // Appending nothing changes no data but still raises a PropertyNotify, which carries the
    // server's time. PropertyChangeMask has to be selected before this; if no event comes, t stays
    // CurrentTime.
    XChangeProperty(dpy, me, a("XDNDPEER_TIME"), XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent ev;
    Time t = CurrentTime;
    while (nextEvent(&ev, nowMs() + 5000))
        if (ev.type == PropertyNotify) {
            t = ev.xproperty.time;
            break;
        }
    // Ownership comes before the first message, because a target may ask for the data as soon as
    // it knows of the drag.
    XSetSelectionOwner(dpy, a("XdndSelection"), me, t);
    const std::string text = encode(paths);
    // The lower of both versions is spoken: a target of version 4 gets 4, one of version 6 gets 5.
    const long v = version < 5 ? version : 5;
    // Bit 0 of the second value stays clear, as the only type fits in the message and no type list
    // is needed.
    sendMsg(target, "XdndEnter", me, v << 24, a("text/uri-list"), 0, 0);
    // Root coordinates share one value, x in the upper 16 bits: (100, 50) gives 6553650.
    sendMsg(target, "XdndPosition", me, 0, (static_cast<long>(rx) << 16) | ry, t,
            a("XdndActionCopy"));
    // One deadline covers status, data transfer and finish together; events do not extend it.
    const long long deadline = nowMs() + 15000;
    bool dropped = false;
    while (nextEvent(&ev, deadline)) {
        if (ev.type == SelectionRequest) {
            XSelectionRequestEvent& r = ev.xselectionrequest;
            XEvent reply;
            std::memset(&reply, 0, sizeof reply);
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.time = r.time;
            // The reply starts as a refusal and names a property only once the data is stored
            // there, so requests for other targets are still answered and the requestor need not
            // wait in vain.
            reply.xselection.property = None;
            if (r.target == a("text/uri-list") && r.property != None) {
                XChangeProperty(dpy, r.requestor, r.property, a("text/uri-list"), 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
                reply.xselection.property = r.property;
            }
            XSendEvent(dpy, r.requestor, False, NoEventMask, &reply);
            XFlush(dpy);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == a("XdndStatus")) {
            const bool accept = ev.xclient.data.l[1] & 1;
            printf("status accept=%d\n", accept ? 1 : 0);
            fflush(stdout);
            // A target may send more statuses after the drop; they are printed but must not cause
            // a second drop or a leave.
            if (dropped) continue;
            if (!accept) {
                sendMsg(target, "XdndLeave", me, 0, 0, 0, 0);
                return 1;
            }
            // The loop goes on after the drop, since the target fetches the data only now and its
            // SelectionRequest has to be served before it can finish.
            dropped = true;
            sendMsg(target, "XdndDrop", me, 0, t, 0, 0);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == a("XdndFinished")) {
            const bool accepted = ev.xclient.data.l[1] & 1;
            printf("finished accepted=%d\n", accepted ? 1 : 0);
            fflush(stdout);
            return accepted ? 0 : 1;
        }
    }
    fprintf(stderr, "xdndpeer: no answer in time\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        fprintf(stderr, "xdndpeer: no display\n");
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "target") == 0) return runTarget(argv[2]);
    // At least one path is required, and the paths start at argv[5].
    if (argc >= 6 && std::strcmp(argv[1], "source") == 0) {
        std::vector<std::string> paths(argv + 5, argv + argc);
        // Base 0 lets the window id be given in decimal or as hex with 0x.
        return runSource(std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), std::atoi(argv[4]),
                         paths);
    }
    fprintf(stderr, "usage: xdndpeer target OUTFILE | xdndpeer source WINDOW X Y PATH...\n");
    return 2;
}
