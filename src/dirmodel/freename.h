// Names that keep both: where a new entry must not replace the one that
// holds its name, it takes the first free "name (2).ext", "name (3).ext"...
// next to it.
//
// A name is never looked at and then created: each candidate is created
// at once by the caller's exclusive call (O_EXCL, mkdirat, symlinkat), and
// a candidate that exists by then, however recently, only moves on to the
// next number. So nothing is ever replaced, even when another program
// races for the same names.
#pragma once
#include <functional>
#include <string>

namespace vantor {

// The k-th name (k >= 2) offered for `name`. The extension is the part
// after the last dot of a non-directory name that does not begin with a
// dot; the number goes before it. A name that carries a number already
// ("a (2).txt") counts on from it rather than adding a second one.
std::string dirNumberedName(const std::string& name, bool isDir, long k);

// The number the search for `name` starts at: 2, or one above the number
// the name carries.
long dirFirstFreeNumber(const std::string& name, bool isDir);

// Creates the first free numbered name for `name` with `create`, which is
// given a bare name and answers a descriptor or 0 for success, -1 with
// errno on failure. A candidate that exists (EEXIST) moves on to the next
// number; any other failure ends the search. The result is create's;
// `taken` gets the name created. After kFreeNameTries candidates, -1 with
// EEXIST.
int dirTakeFreeName(const std::string& name, bool isDir,
                    const std::function<int(const char*)>& create, std::string& taken);

constexpr long kFreeNameTries = 100000;

}  // namespace vantor
