// The names of the temporary files the program writes before it renames
// them onto their real names (the setup file, a copy): "<stem><pid>.XXXXXX",
// six random letters and digits at the end. The pid in the name tells a
// leftover of a killed run from a file another run is still writing.
#pragma once
#include <sys/types.h>

#include <string>

namespace vantor {

// The random part's length.
constexpr size_t kTempRandom = 6;

// "<stem><our pid>.XXXXXX", a fresh random part each call; a collision only
// costs another try, since the caller creates it exclusively.
std::string tempNameFor(const std::string& stem);

// The pid in what follows the stem of a temporary name, or 0 when the rest
// is not "<pid>.XXXXXX" exactly.
pid_t tempOwnerPid(const char* rest);

// Whether the run that named a temporary `pid` is gone from this machine:
// not ourselves, and no such process (one of another user's counts as
// alive). A reused pid only postpones a removal.
bool tempOwnerGone(pid_t pid);

}  // namespace vantor
