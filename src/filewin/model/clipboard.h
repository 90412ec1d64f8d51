// The internal clipboard: how a drag hands the dragged names to the drop
// target inside this process. Unrelated to the X selection and to the
// Motif clipboard.
//
// The store keeps every name with its terminating NUL, one after another,
// so a name may hold any byte but NUL (blanks, newlines, anything a file
// name can hold) and still arrives as one name: read it with
// GetNamesFromClipboard. GetDataFromClipboard joins the names with blanks
// for showing them, where they cannot be told apart any more.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vantor {

using ClipHandle = void*;

// Empties the store; the handle is accepted and ignored by the writers.
ClipHandle OpenClipboard();
// Appends count bytes. Writers add each name with its NUL (length + 1
// bytes); bytes added without one run into the next name. 1; 0 when the
// store would grow past what an int can count.
int AddToClipboard(ClipHandle h, const void* bytes, size_t count);
// Appends one name with its terminating NUL; 1 (0 as AddToClipboard).
int AddNameToClipboard(ClipHandle h, const char* name);
int CloseClipboard(ClipHandle h);

// The stored names, in the order they were added. Reading leaves the store
// as it is, so every target of one drag reads the same names.
std::vector<std::string> GetNamesFromClipboard();

// How many names the store holds, and the first of them in *first (may be
// null), without copying the others: asked at every pointer motion of a
// drag, which may carry a million names. 0 when empty.
size_t ClipboardNameCount(std::string* first);

// For display only: the names joined by single blanks in a new heap string
// (GMalloc; the caller frees it) stored in *out. Returns the number of
// stored bytes (the string's length plus one when the last name ended with
// its NUL), or 0 when the store is empty, leaving *out untouched.
int GetDataFromClipboard(char** out);

}  // namespace vantor
