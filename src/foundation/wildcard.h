// Shell-style wildcard patterns, translated to anchored POSIX basic
// regular expressions and matched against whole names.
#pragma once
#include <string>

namespace vantor {

struct CompiledPattern;  // opaque handle from open_comp

// The expression a pattern translates to (first 1024 pattern bytes).
std::string wildcardTranslate(const char* pattern);

CompiledPattern* open_comp(const char* pattern);
int is_regex(const CompiledPattern* handle, const char* name);
int close_comp(CompiledPattern* handle);
int IsRegular(const char* pattern, const char* name);

}  // namespace vantor
