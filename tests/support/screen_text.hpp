// Helpers for reading screens in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/headless.hpp"
#include "console/screen.hpp"

namespace kova::test {

// A text without its trailing blanks.
inline std::string rtrim(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// A row's text without its trailing blanks.
inline std::string row(const console::Screen& s, int r) {
  return rtrim(s.row_text(r));
}

// The colours of a row's first n cells as hex digits ("7" light grey, "C" light red ...).
inline std::string colors(const console::Screen& s, int r, int n) {
  return s.row_colors(r).substr(0, static_cast<std::size_t>(n));
}

// The first screen at which the program waited for a key with `text` as one of its rows.
inline console::Screen first_showing(const console::HeadlessHost& host, const std::string& text) {
  for (const auto& f : host.frames()) {
    for (int r = 1; r <= console::kRows; ++r) {
      if (row(f.screen, r) == text) return f.screen;
    }
  }
  ADD_FAILURE() << "never shown: " << text;
  return {};
}

inline std::string repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

}  // namespace kova::test
