// The setup file's history and window lines, without widgets.
#include "main/model/setupfile.h"

#include <cstdlib>
#include <cstring>

#include "foundation/strutil.h"

namespace vantor {

const char RessTitle[] =
    "##\n##Orvane Utilities Version 1.0\n##Setup file to restore the last configuration\n\n";

namespace {

constexpr char kSep = ':';
constexpr const char* kWindows = "Windows";
constexpr const char* kHistory = "History";

// Window fields in the order of the line, after the kind and the index.
constexpr int kFieldX = 2;
constexpr int kFieldState = 10;
constexpr int kFieldPath = 11;

// Whole-file checks: what no file this program wrote can look like.
bool fileProblem(const std::string& data, SetupProblem& problem)
{
    if (data.size() > kSetupFileMax) {
        problem.what = "larger than " + std::to_string(kSetupFileMax) + " bytes";
        return true;
    }
    size_t nul = data.find('\0');
    if (nul != std::string::npos) {
        problem.what = "binary data (a NUL byte at offset " + std::to_string(nul) + ")";
        return true;
    }
    if (!data.empty() && data.back() != '\n') {
        problem.what = "truncated (the last line has no end)";
        return true;
    }
    // Logical lines, as the store reads them: an escaped newline joins
    // the next physical line.
    size_t start = 0, lineNo = 1;
    bool escaped = false;
    for (size_t i = 0; i < data.size(); ++i) {
        char c = data[i];
        if (c == '\n' && !escaped) {
            if (i - start > kSetupLineMax) {
                problem.what = "line " + std::to_string(lineNo) + " is longer than " +
                               std::to_string(kSetupLineMax) + " bytes";
                return true;
            }
            start = i + 1;
        }
        if (c == '\n')
            ++lineNo;
        escaped = c == '\\' && !escaped;
    }
    return false;
}

// atoi as the file's numbers need it: leading blanks, a sign, digits up to
// the first other byte; saturated instead of overflowing.
long fieldNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (v < 100000000)
            v = v * 10 + (text[i] - '0');
    return negative ? -v : v;
}

int clampTo(long v, long lo, long hi)
{
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

// Puts the cursor on the first line of the section; false when the file
// has no such section.
bool enterSection(ConfStore* s, const char* name)
{
    if (confSectPos(s, name) < 0)
        return false;
    confReLine(s, 0);  // the header line
    return true;
}

// Whether the cursor stands on a line of the section: not at the end, and
// not on a line that begins with '[' (the next section's header; a value
// beginning with '[' is written escaped, so it never looks like one).
bool inSection(const ConfStore* s)
{
    return s->cursor >= 0 && static_cast<size_t>(s->cursor) < s->data.size() &&
           s->data[static_cast<size_t>(s->cursor)] != '[';
}

bool blankLine(const char* line)
{
    for (; *line; ++line)
        if (*line != ' ' && *line != '\t' && *line != '\r')
            return false;
    return true;
}

void readHistory(ConfStore* s, std::vector<std::string>& history)
{
    if (!enterSection(s, kHistory))
        return;
    while (inSection(s) && history.size() < static_cast<size_t>(kSetupHistoryMax)) {
        // Decoded whole: the line is one escaped value, so nothing in it
        // (':' included) splits it.
        const char* line = confReLine(s, 1);
        if (!line)
            break;
        // The history holds directories left, always absolute paths; a
        // blank or comment line or anything else is no entry.
        if (line[0] != '/' || std::strlen(line) > kPathMax)
            continue;
        history.emplace_back(line);
    }
}

bool readWindow(const char* line, SetupWindow& w, bool starterSeen)
{
    std::string kind;
    if (blankLine(line) || !Ureadarg(line, kind, 0, kSep))
        return false;
    if (kind == "window")
        w.kind = SetupWindow::kFileWindow;
    else if (kind == "command" && !starterSeen)
        w.kind = SetupWindow::kStarter;
    else
        return false;  // "Find" (not restored), "toolbar" (its own part), anything else

    std::string field;
    if (Ureadarg(line, field, 1, kSep))
        w.index = clampTo(fieldNumber(field), -1, 1000000);
    // Fields 2..10 in order, up to the first missing one; the rest stay 0.
    long values[kFieldState - kFieldX + 1] = {};
    int got = 0;
    const int last = w.kind == SetupWindow::kStarter ? 6 : kFieldState;
    for (int f = kFieldX; f <= last && Ureadarg(line, field, f, kSep); ++f)
        values[got++] = fieldNumber(field);
    // A line without its whole geometry gives none: the window manager
    // places the window at its natural size (all zeros would make it 50
    // pixels square in the corner).
    if (got >= 4) {
        w.x = clampTo(values[0], -32768, 65535);
        w.y = clampTo(values[1], -32768, 65535);
        // -1 is "not given" (a window saved before it had a size)
        w.width = clampTo(values[2], -1, 65535);
        w.height = clampTo(values[3], -1, 65535);
    }
    if (w.kind == SetupWindow::kStarter) {
        w.state = got >= 5 ? clampTo(values[4], 0, 65535) : 1;
        return true;
    }
    w.treeWidth = clampTo(values[4], 0, 65535);
    w.fileWidth = clampTo(values[5], 0, 65535);
    w.viewMode = clampTo(values[6], 0, 65535);
    w.layoutStyle = clampTo(values[7], 0, 65535);
    w.state = got >= 9 ? clampTo(values[8], 0, 65535) : 1;
    if (Ureadarg(line, field, kFieldPath, kSep) && !field.empty()) {
        w.hasPath = true;
        w.path = field;
    }
    return true;
}

void readWindows(ConfStore* s, std::vector<SetupWindow>& windows)
{
    if (!enterSection(s, kWindows))
        return;
    bool starterSeen = false;
    while (inSection(s)) {
        // Undecoded: each field is unescaped once, by the field reader.
        const char* line = confReLine(s, 0);
        if (!line)
            break;
        SetupWindow w;
        if (!readWindow(line, w, starterSeen))
            continue;
        if (w.kind == SetupWindow::kStarter)
            starterSeen = true;
        windows.push_back(std::move(w));
    }
}

// Every copy of the section: a file edited by hand may hold two, and the
// lines of a second would otherwise join the new ones at the next reading.
void dropSection(ConfStore* s, const char* name)
{
    while (confSectPos(s, name) >= 0)
        confDelSect(s, name);
}

std::vector<SetupSection>& sections()
{
    static std::vector<SetupSection> list;
    return list;
}

}  // namespace

int setupParse(ConfStore* store, SetupRecords& out, SetupProblem& problem)
{
    out = SetupRecords();
    problem.what.clear();
    if (!store)
        return 1;
    if (fileProblem(store->data, problem))
        return 0;
    readHistory(store, out.history);
    readWindows(store, out.windows);
    return 1;
}

void setupWrite(ConfStore* store, const SetupRecords& records)
{
    if (!store)
        return;
    // confAppend puts each line at the top of its section: the last record
    // goes in first.
    dropSection(store, kWindows);
    for (auto it = records.windows.rbegin(); it != records.windows.rend(); ++it) {
        const SetupWindow& w = *it;
        std::vector<std::string> f;
        if (w.kind == SetupWindow::kFileWindow) {
            f = {"window",
                 std::to_string(w.index),
                 std::to_string(w.x),
                 std::to_string(w.y),
                 std::to_string(w.width),
                 std::to_string(w.height),
                 std::to_string(w.treeWidth),
                 std::to_string(w.fileWidth),
                 std::to_string(w.viewMode),
                 std::to_string(w.layoutStyle),
                 std::to_string(w.state),
                 w.path};
        } else {
            f = {w.kind == SetupWindow::kStarter ? "command" : "Find",
                 "-1",
                 std::to_string(w.x),
                 std::to_string(w.y),
                 std::to_string(w.width),
                 std::to_string(w.height),
                 std::to_string(w.state)};
        }
        std::vector<const char*> fields;
        for (const std::string& s : f)
            fields.push_back(s.c_str());
        confAppend(store, kSep, kWindows, static_cast<int>(fields.size()), fields.data());
    }
    if (records.windows.empty())
        confAddSect(store, kWindows);  // an empty section still says "no windows"

    dropSection(store, kHistory);
    size_t n = records.history.size() < static_cast<size_t>(kSetupHistoryMax)
                   ? records.history.size()
                   : static_cast<size_t>(kSetupHistoryMax);
    for (size_t i = n; i-- > 0;) {
        const char* field = records.history[i].c_str();
        confAppend(store, kSep, kHistory, 1, &field);
    }
}

int setupValidMode(int value, int fallback)
{
    return value >= 1 && value <= 3 ? value : fallback;
}

std::string setupFilePath()
{
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return std::string();
    std::string path = home;
    if (path.back() != '/')
        path += '/';
    path += ".vantorrc";
    if (path.size() > kPathMax)
        return std::string();
    return path;
}

ConfStore* setupFreshStore(const char* path)
{
    ConfStore* s = new ConfStore;
    s->path = path ? path : "";
    s->data = "## Filename: " + s->path + "\n" + RessTitle;
    return s;
}

void setupAddSection(const SetupSection& section)
{
    sections().push_back(section);
}

void setupSaveSections(ConfStore* store)
{
    for (const SetupSection& s : sections())
        if (s.save)
            s.save(store);
}

void setupReadSections(ConfStore* store)
{
    for (const SetupSection& s : sections())
        if (s.read)
            s.read(store);
}

void setupClearSections()
{
    sections().clear();
}

}  // namespace vantor
