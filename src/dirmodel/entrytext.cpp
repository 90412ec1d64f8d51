// Text forms of directory entries.
#include "dirmodel/entrytext.h"

#include <sys/sysmacros.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "dirmodel/direntry.h"

namespace vantor {

// Both tables are indexed straight from struct tm, where January and Sunday are 0, so their order
// is fixed.
const char* const month[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const week[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

namespace {

// printf-style append; the texts grow as needed, since a lone entry's name
// and a link target may each be a whole path.
void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...)
{
    char small[256];
    va_list ap;
    va_start(ap, fmt);
    // The first vsnprintf uses up ap, so a second pass over the same arguments needs its own copy.
    va_list again;
    va_copy(again, ap);
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
    } else {
        size_t old = out.size();
        // The extra byte is for the terminator vsnprintf writes, and is cut off afterwards: for n
        // = 300 the string grows by 301, then shrinks by 1.
        out.resize(old + static_cast<size_t>(n) + 1);
        std::vsnprintf(&out[old], static_cast<size_t>(n) + 1, fmt, again);
        out.resize(old + static_cast<size_t>(n));
    }
    va_end(again);
}

// Type character and rwx for owner, group and others; the set-id and
// sticky bits are not shown.
void modeString(Udch* node, char out[11])
{
    mode_t m = dirRights(node);
    out[0] = dirTypeChars[dirType(node)];
    const char* rwx = "rwx";
    // The mask moves from owner read (0400) down to others execute (0001), while i % 3 picks the
    // letter: 0754 gives rwxr-xr--.
    for (int i = 0; i < 9; ++i)
        out[1 + i] = (m & (0400 >> i)) ? rwx[i % 3] : '-';
    out[10] = '\0';
}

struct tm brokenDown(time_t t)
{
    struct tm tm {};
    // A time that cannot be converted becomes all zeros, which still prints, as day 0 of Jan 1900.
    if (!localtime_r(&t, &tm))
        std::memset(&tm, 0, sizeof tm);
    return tm;
}

void appendDottedDate(std::string& out, const char* s, const struct tm& tm)
{
    appendf(out, "%s%02i.%02i.%02i", s, tm.tm_mday, tm.tm_mon + 1, (tm.tm_year + 1900) % 100);
}

void appendTime(std::string& out, const char* s, const struct tm& tm)
{
    appendf(out, "%s%02i:%02i", s, tm.tm_hour, tm.tm_min);
}

}  // namespace

const char* dirMakeChoose(Udch* node, int options)
{
    static std::string text;
    static char f_mod[11];
    text.clear();
    DirEntry* e = DirEntryOf(node);
    if (!e)
        return text.c_str();
    modeString(node, f_mod);
    // Each field brings its separator in front, so chooseLines puts every field on a line of its
    // own and the order of the appends is the order of the columns.
    const char* s = (options & chooseLines) ? "\n " : " ";
    int type = dirType(node);

    if (options & chooseName)
        text += e->name ? e->name : "";
    if (options & chooseLong)
        appendf(text, ", %10s%4li", f_mod, dirLinks(node));
    // Device nodes show their major and minor numbers in the place of the size, for instance 8,1.
    if (type == dirTypeBlock || type == dirTypeChar) {
        dev_t rdev = dirRDevice(node);
        appendf(text, "%s%u,%u", s, major(rdev), minor(rdev));
    } else {
        appendf(text, "%s%" PRId64, s, dirSize(node));
    }
    // The long form wins when both chooseLong and chooseColumns are set.
    if (options & chooseLong) {
        struct tm tm = brokenDown(dirModTime(node));
        // The widths are minimums: a longer user or group name is shown whole and pushes the rest
        // to the right. The remainders keep the table indexes within bounds.
        appendf(text, "%s%7s %7s %2s %3s %2i %4i %02i:%02i i%5lu", s, dirUserName(node),
                dirGrpName(node), week[tm.tm_wday % 7], month[tm.tm_mon % 12], tm.tm_mday,
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                static_cast<unsigned long>(dirINode(node)));
    } else if (options & chooseColumns) {
        // Skips the type character, leaving the nine permission letters.
        appendf(text, "%s%s", s, f_mod + 1);
        appendf(text, "%s%s", s, dirUserName(node));
        appendf(text, "%s%s", s, dirGrpName(node));
        struct tm tm = brokenDown(dirModTime(node));
        appendDottedDate(text, s, tm);
        appendTime(text, s, tm);
        appendf(text, "%si%lu", s, static_cast<unsigned long>(dirINode(node)));
        appendf(text, "%s%li", s, dirLinks(node));
        tm = brokenDown(dirCreateTime(node));
        appendDottedDate(text, s, tm);
        appendTime(text, s, tm);
        tm = brokenDown(dirAccessTime(node));
        appendDottedDate(text, s, tm);
        appendTime(text, s, tm);
    }
    if ((options & chooseLink) && type == dirTypeLink) {
        text += s;
        text += "->";
        text += s;
        text += dirRealPath(node);
    }
    text += s;
    return text.c_str();
}

const char* dirMakeStatStr(Udch* list)
{
    static std::string text;
    text.clear();
    int64_t total = 0, count = 0, selTotal = 0, selCount = 0;
    Udch* lastSelected = nullptr;
    // Starts behind the head, which is not counted as an entry. A null list gives zero totals.
    for (Udch* n = list ? list->next : nullptr; n; n = n->next) {
        int64_t size = dirSize(n);
        total += size;
        ++count;
        DirEntry* e = DirEntryOf(n);
        if (e && (e->flags & dirFlagSelected)) {
            selTotal += size;
            ++selCount;
            lastSelected = n;
        }
    }
    // A KByte is 1000 bytes here, so 1536 bytes show as 1.536.
    appendf(text, "%.3f KBytes in %" PRId64 " Files", static_cast<double>(total) / 1000.0, count);
    if (selCount > 1)
        appendf(text, ", %.3f KBytes in %" PRId64 " selected Files",
                static_cast<double>(selTotal) / 1000.0, selCount);
    else if (selCount == 1)
        text += dirMakeChoose(lastSelected, chooseLong | chooseLink);
    return text.c_str();
}

const char* dirCutPath(const char* text, int n)
{
    static char buf[1028];
    if (n < 0)
        n = 0;
    // Leaves room for the terminator in buf.
    if (n > 1027)
        n = 1027;
    if (!text) {
        buf[0] = '\0';
        return buf;
    }
    // Working from a copy allows text to be the buffer returned by an earlier call.
    char copy[1025];
    std::snprintf(copy, sizeof copy, "%s", text);
    size_t len = std::strlen(copy);
    size_t want = static_cast<size_t>(n);
    // Empty text always leaves here, so copy[0] below is a real character.
    if (want >= len) {
        std::memcpy(buf, copy, len + 1);
        return buf;
    }
    // First character, "..", then the tail; below three characters only
    // the start of the first character and the periods fits.
    std::string out;
    out += copy[0];
    out += "..";
    // With n = 8, "/home/user/docs" keeps its last 5 characters and becomes "/../docs".
    if (want >= 3)
        out.append(copy + len - (want - 3), want - 3);
    // Matters only for n below 3, where the three characters already placed are too many: n = 2
    // leaves the first character and one period.
    out.resize(want);
    std::memcpy(buf, out.c_str(), out.size() + 1);
    return buf;
}

}  // namespace vantor
