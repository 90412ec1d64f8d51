// Test support: what the end-to-end scripts and the benchmarks read from a
// running program, compiled in only when CMake's VANTOR_PROBE option asks
// for it (tools/test.sh, tools/sanitize.sh and the benchmark scripts do;
// the installed program and the Debian package never). Without the option
// every entry point here is an empty inline function: the call sites cost
// nothing and the program carries none of it.
//
// With the option, the environment variable VANTOR_TRACE turns it on at run
// time. Then every window of the program (a top-level shell: not menus,
// message boxes or prompts) names its controls in the property
//   _VANTOR_CONTROLS "name x y" per line
// of its shell window: each managed control (buttons, toggles, fields,
// lists, arrows; plain labels, separators, the toolkit's scroll bars and
// sashes and the menu bar left out) by its widget name, blanks written as
// "_", and its middle in the shell window's coordinates, in the order of the
// widget tree; a name met again in the same window is written "name#2",
// "name#3" and so on. It is published whenever the shell is mapped or the
// window manager configures it (a size the program sets itself is taken by
// the toolkit before any dispatcher sees it). Every message area mirrors
// what it shows in _VANTOR_MESSAGE.
#pragma once
#include <X11/Intrinsic.h>

#include <string>

namespace vantor {
namespace probe {

#ifdef VANTOR_PROBE

// VANTOR_TRACE is set; mode() is its value (nullptr when unset).
bool on();
const char* mode();
// Once, after the kit has opened the display: the control publisher and
// the message-area mirror.
void install();
// A property of the shell window that holds `w`, once it is realized.
void property(Widget w, const char* name, const std::string& value);
// "vantor: <text>" on standard error, flushed.
void line(const std::string& text);

#else

constexpr bool on() { return false; }
constexpr const char* mode() { return nullptr; }
inline void install() {}
inline void property(Widget, const char*, const std::string&) {}
inline void line(const std::string&) {}

#endif

}  // namespace probe
}  // namespace vantor
