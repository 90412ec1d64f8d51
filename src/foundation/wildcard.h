// Shell-style wildcard patterns, translated to anchored POSIX basic
// regular expressions and matched against whole names.
#pragma once
#include <string>

namespace vantor {

struct CompiledPattern;  // opaque handle from open_comp

// The expression a pattern translates to (first 1024 pattern bytes).  A
// backslash makes the next character literal, whatever the matcher would
// make of the pair; a bracket expression goes over as written and ends at
// its own closing "]" (not at one first in it, nor inside "[:class:]").
std::string wildcardTranslate(const char* pattern);

CompiledPattern* open_comp(const char* pattern);
int is_regex(const CompiledPattern* handle, const char* name);
int close_comp(CompiledPattern* handle);
int IsRegular(const char* pattern, const char* name);

// A handle whose expression did not compile matches every name, which is
// right for a filter (a typo shows everything) and wrong wherever matching
// decides what is removed or copied: such callers ask first and refuse.
int comp_ok(const CompiledPattern* handle);
// 1 when the pattern translates to an expression the matcher accepts.
int wildcardCompiles(const char* pattern);

}  // namespace vantor
