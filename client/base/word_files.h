#pragma once

#include <cstdint>

// The byte shift that scrambles the two word files ("tdoc.ylt", "cdoc.clt"). It is a build setting
// (ORVIK_WORD_FILE_SHIFT): the client's reader and the fixture writer that makes the files both take it
// from here, so a build with another value reads the files that build writes.
#ifndef ORVIK_WORD_FILE_SHIFT
#define ORVIK_WORD_FILE_SHIFT 23
#endif

inline constexpr uint8_t kWordFileShift = static_cast<uint8_t>(ORVIK_WORD_FILE_SHIFT);
