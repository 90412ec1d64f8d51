// The trash of the freedesktop desktops: entries are moved, never copied,
// into the trash of their own file system, each with a ".trashinfo" record
// that other desktops read, and can be moved back to where they were.
//
// A trash directory holds `files/` (the entries) and `info/` (one record
// per entry, named after it with ".trashinfo" added). The home trash
// ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash) takes the entries of
// its own file system; an entry of another file system goes to the trash
// at the top of that file system: "$top/.Trash/$uid" when "$top/.Trash" is
// a sticky directory (not a link), else "$top/.Trash-$uid" (made 0700).
//
// Moving writes the record first (O_EXCL: two entries of one name get
// "name", "name.2", "name.3" ...), then renames the entry; a failed rename
// takes the record back. A move that would cross file systems is refused:
// nothing is ever copied and deleted behind the user's back.
//
// Restoring refuses to replace anything at the old place and does not make
// missing directories again: a folder that is gone is reported, and the
// entry stays in the trash until the user has made the folder.
//
// Every call goes through the system-call layer, *at() relative to open
// directories, and no link inside a trash is followed.
#pragma once
#include <sys/types.h>
#include <ctime>
#include <string>

namespace vantor {

// What a move or a restore did. `err` 0 means done; otherwise `message`
// is the text for the user's box and nothing was changed.
struct TrashResult {
    int err = 0;
    std::string message;
    std::string trashDir;   // the trash used (holds files/ and info/)
    std::string trashName;  // the entry's name in files/ (and of its record)
    std::string restoredTo; // after a restore: the entry's path again
};

// The contents of a record.
struct TrashInfo {
    std::string path;          // decoded; relative paths are taken in the volume's top
    std::string deletionDate;  // "YYYY-MM-DDThh:mm:ss", as written (may be empty)
};

// Where the trash lives; the defaults are read from the environment.
struct TrashPlaces {
    std::string homeTrash;  // empty: no home trash (no HOME and no XDG_DATA_HOME)
    uid_t uid = 0;
};
TrashPlaces trashDefaultPlaces();

// Moves `path` (absolute; the links in its directories are followed as
// typed, the entry itself never) into the trash of its file system.
TrashResult trashMove(const std::string& path, const TrashPlaces& places,
                      time_t now = std::time(nullptr));
inline TrashResult trashMove(const std::string& path)
{
    return trashMove(path, trashDefaultPlaces());
}

// Moves the entry `name` of the trash `trashDir`'s files/ back to the place
// its record names and removes the record.
TrashResult trashRestore(const std::string& trashDir, const std::string& name);

// When `dir` is the files/ directory of a trash (the home trash, a
// ".Trash-N" or a ".Trash/N" directory, with an info/ beside it), its
// trash directory; else empty.
std::string trashOfFilesDir(const std::string& dir, const TrashPlaces& places);

// The record's text and its parsing. Parsing is strict: the first group
// must be "[Trash Info]", its Path must be present once, decode cleanly,
// be free of NUL, empty, "." and ".." parts; a DeletionDate, when present,
// must have the form above. False (with `why`) otherwise.
std::string trashInfoText(const std::string& path, time_t when);
bool trashParseInfo(const std::string& text, TrashInfo& out, std::string* why = nullptr);
std::string trashEncodePath(const std::string& path);
bool trashDecodePath(const std::string& encoded, std::string& out);

// The largest record read; longer ones are refused as broken.
constexpr size_t kTrashInfoMax = 64 * 1024;

}  // namespace vantor
