#pragma once

#include "common/GbkText.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string_view>

namespace kelsun {

// A page text written as a literal: ASCII, or GBK bytes spelled out ("\xD6\xD0").
inline GbkText operator""_gbk(const char* bytes, std::size_t size) {
    return GbkText(std::string_view(bytes, size));
}

// A failed comparison shows the bytes, escaped as gtest escapes a string.
inline void PrintTo(const GbkText& text, std::ostream* out) {
    *out << ::testing::PrintToString(text.Bytes());
}

} // namespace kelsun
