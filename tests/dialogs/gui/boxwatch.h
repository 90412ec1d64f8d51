// A dialog's message boxes answered from a timer, since the dialog waits
// for them in their own event loops where the test cannot act: every box
// that shows is noted in `seen` as "name: message", then answered with the
// script's next step when that step names it, else closed by the window
// manager (a box the script did not expect is answered with no choice).
#pragma once
#include "support/guitest.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include "app/globals.h"

namespace vantor::dlgtest {

// The button the window manager's close stands for in a script.
constexpr unsigned char kWmClose = 0;

struct Answer {
    std::string box;
    unsigned char button;
};

class BoxWatcher {
public:
    std::vector<Answer> script;
    size_t next = 0;
    std::vector<std::string> seen;
    Window handled = 0;
    // Run once as soon as the dialog is busy.
    std::function<void()> whileBusy;
    // Run when a box shows, before it is answered.
    std::function<void(const std::string& box)> onBox;

    // Looks every 10 ms for the boxes `names` below the dialog's window
    // (`shell` gives it, null while there is none).
    void startWatching(std::function<Widget()> shell, std::function<bool()> busy,
                       std::vector<const char*> names) {
        shell_ = std::move(shell);
        busy_ = std::move(busy);
        names_ = std::move(names);
        timer_ = XtAppAddTimeOut(app_context, 10, tick, this);
    }
    // The same for a dialog record with `shell` and `busy`, `dialog` giving
    // it (null while there is none).
    template <class Dialog, size_t N>
    void watchDialog(std::function<Dialog*()> dialog, const char* const (&names)[N]) {
        startWatching([dialog]() -> Widget { return dialog() ? dialog()->shell : nullptr; },
                      [dialog] { return dialog()->busy != 0; },
                      std::vector<const char*>(names, names + N));
    }
    void stopWatching() {
        if (timer_) XtRemoveTimeOut(timer_);
        timer_ = 0;
        if (poke_) XtRemoveTimeOut(poke_);
        poke_ = 0;
    }
    // Looks once more at the next dispatch, whatever the time: a test's
    // run clock calls it at every reading, so that `whileBusy` runs at the
    // run's first dispatch however fast the run goes.
    void poke() {
        if (!poke_) poke_ = XtAppAddTimeOut(app_context, 0, pokeCB, this);
    }
    ~BoxWatcher() { stopWatching(); }

private:
    std::function<Widget()> shell_;
    std::function<bool()> busy_;
    std::vector<const char*> names_;
    XtIntervalId timer_ = 0;
    XtIntervalId poke_ = 0;

    static void pokeCB(XtPointer self, XtIntervalId*) {
        auto* t = static_cast<BoxWatcher*>(self);
        t->poke_ = 0;
        t->watch();
    }
    static void tick(XtPointer self, XtIntervalId*) {
        auto* t = static_cast<BoxWatcher*>(self);
        t->timer_ = XtAppAddTimeOut(app_context, 10, tick, self);
        t->watch();
    }
    void watch() {
        Widget shell = shell_();
        if (!shell) return;
        if (busy_() && whileBusy) {
            auto f = std::move(whileBusy);
            whileBusy = nullptr;
            f();
        }
        for (const char* name : names_) {
            Widget box = guitest::findWidget(shell, (std::string("*") + name).c_str());
            if (!box || !guitest::isViewable(XtParent(box))) continue;
            Window win = XtWindow(XtParent(box));
            if (win == handled) continue;
            handled = win;
            seen.push_back(std::string(name) + ": " + guitest::xmResource(box, XmNmessageString));
            if (onBox) onBox(name);
            unsigned char button = kWmClose;
            if (next < script.size() && script[next].box == name) button = script[next++].button;
            if (button == kWmClose)
                guitest::sendDeleteWindow(XtParent(box));
            else
                guitest::press(XmMessageBoxGetChild(box, button));
            return;
        }
    }
};

}  // namespace vantor::dlgtest
