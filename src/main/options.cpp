/*
 * Sorts the command line into toolkit options, the program's own options and directories, without
 * opening a display. The resource manager first strips what the option table recognises from a
 * copy of the arguments, and a loop then classifies what is left. The result comes back as a value
 * that says what to do; printing the usage or version text is left to separate functions that
 * write to a stream the caller picks.
 */
#include "main/options.h"

#include <cstring>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

namespace vantor {

// The toolkit's own option table (what XtOpenDisplay consumes), parsed here
// the same way and with the same abbreviation rules, so that an option is
// either the toolkit's or ours before any connection exists.
static XrmOptionDescRec toolkitOptions[] = {
    {const_cast<char*>("+rv"), const_cast<char*>("*reverseVideo"), XrmoptionNoArg, const_cast<char*>("off")},
    {const_cast<char*>("+synchronous"), const_cast<char*>("*synchronous"), XrmoptionNoArg, const_cast<char*>("off")},
    {const_cast<char*>("-background"), const_cast<char*>("*background"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-bd"), const_cast<char*>("*borderColor"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-bg"), const_cast<char*>("*background"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-bordercolor"), const_cast<char*>("*borderColor"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-borderwidth"), const_cast<char*>(".borderWidth"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-bw"), const_cast<char*>(".borderWidth"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-display"), const_cast<char*>(".display"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-fg"), const_cast<char*>("*foreground"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-fn"), const_cast<char*>("*font"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-font"), const_cast<char*>("*font"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-foreground"), const_cast<char*>("*foreground"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-geometry"), const_cast<char*>(".geometry"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-iconic"), const_cast<char*>(".iconic"), XrmoptionNoArg, const_cast<char*>("on")},
    {const_cast<char*>("-name"), const_cast<char*>(".name"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-reverse"), const_cast<char*>("*reverseVideo"), XrmoptionNoArg, const_cast<char*>("on")},
    {const_cast<char*>("-rv"), const_cast<char*>("*reverseVideo"), XrmoptionNoArg, const_cast<char*>("on")},
    {const_cast<char*>("-selectionTimeout"), const_cast<char*>(".selectionTimeout"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-synchronous"), const_cast<char*>("*synchronous"), XrmoptionNoArg, const_cast<char*>("on")},
    {const_cast<char*>("-title"), const_cast<char*>(".title"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-xnllanguage"), const_cast<char*>(".xnlLanguage"), XrmoptionSepArg, nullptr},
    {const_cast<char*>("-xrm"), nullptr, XrmoptionResArg, nullptr},
    {const_cast<char*>("-xtsessionID"), const_cast<char*>(".sessionID"), XrmoptionSepArg, nullptr},
};

// The first deciding option ends the scan: "--help --bogus" gives kHelp, while "--bogus --help"
// gives kBadOption with "--bogus". Directories met before that point stay in dirs. With no
// arguments the action stays kRun and dirs is empty.
CommandLine mainReadCommandLine(int argc, char** argv) {
    CommandLine cl;
    // A copy: XrmParseCommand removes what it recognises from the vector.
    std::vector<char*> rest(argv, argv + (argc > 0 ? argc : 0));
    // Keeps the copy null-terminated like argv; restCount does not count this entry.
    rest.push_back(nullptr);
    int restCount = argc > 0 ? argc : 0;
    // With the program name alone there is nothing to strip, so the resource manager is not
    // started.
    if (restCount > 1) {
        XrmInitialize();
        XrmDatabase scratch = nullptr;
        // Only the removal matters here: the values land in a scratch database that is thrown
        // away. For "vantor -bg red /tmp", restCount drops from 4 to 2 and rest[1] becomes "/tmp".
        XrmParseCommand(&scratch, toolkitOptions, static_cast<int>(sizeof toolkitOptions / sizeof *toolkitOptions),
                        "Tolmar", &restCount, rest.data());
        // The database is created only once an option is stored, so it may still be null.
        if (scratch) XrmDestroyDatabase(scratch);
    }
    bool optionsEnd = false;
    for (int i = 1; i < restCount; ++i) {
        const char* arg = rest[i];
        if (!arg) continue;
        // An empty argument does not begin with '-', so it is kept as a directory entry.
        if (!optionsEnd && arg[0] == '-') {
            // Only the first "--" is swallowed. After it this branch is closed, so "-- --help"
            // yields a directory named "--help", and a second "--" is a directory too.
            if (!strcmp(arg, "--")) {
                optionsEnd = true;
            } else if (!strcmp(arg, "--help")) {
                cl.action = CommandLine::kHelp;
                return cl;
            } else if (!strcmp(arg, "--version")) {
                cl.action = CommandLine::kVersion;
                return cl;
            } else {
                cl.action = CommandLine::kBadOption;
                cl.badOption = arg;
                return cl;
            }
            continue;
        }
        cl.dirs.emplace_back(arg);
    }
    return cl;
}

// The text is written by hand, not built from the option table or the scan, so a change to either
// must be repeated here.
void mainUsage(FILE* out) {
    fputs("Usage: vantor [toolkit options] [--] [DIRECTORY...]\n"
          "Opens one file window per DIRECTORY, or one on the working directory\n"
          "when none is given.\n"
          "\n"
          "  --help       show this text and exit\n"
          "  --version    show the version and exit\n"
          "  --           the arguments after it are directories, even when they\n"
          "               begin with '-'\n"
          "\n"
          "Toolkit options: -display NAME, -geometry GEOMETRY, -xrm 'RESOURCE: VALUE',\n"
          "-name NAME, -title TITLE, -iconic, -bg COLOUR, -fg COLOUR, -fn FONT,\n"
          "-rv, +rv, -synchronous, -xnllanguage LANG and the other standard X options.\n",
          out);
}

void mainVersion(FILE* out) { fputs("vantor 1.0\n", out); }

}  // namespace vantor
