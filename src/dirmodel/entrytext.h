// Text forms of directory entries: the details text (columns of the details
// view, long line of a single selection), a window's status line, and
// shortened paths for dialog titles. Each returns a buffer of its own that
// the next call of the same function overwrites.
#pragma once
#include "foundation/chain.h"

namespace vantor {

// Option bits of dirMakeChoose.
constexpr int chooseLong = 0x01;
constexpr int chooseColumns = 0x02;
constexpr int chooseName = 0x04;
constexpr int chooseLines = 0x08;
constexpr int chooseLink = 0x10;

extern const char* const month[12];  // "Jan" .. "Dec"
extern const char* const week[7];    // "Su" .. "Sa"

const char* dirMakeChoose(Udch* node, int options);
const char* dirMakeStatStr(Udch* list);
const char* dirCutPath(const char* text, int n);

}  // namespace vantor
