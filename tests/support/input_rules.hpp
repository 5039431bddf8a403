// The field rule and the line rule of the console's file input, as plain loops over the
// characters: the models against which the readers and the rotation-file reader's faster ways of
// reading records are checked (the unit tests and the fuzz harnesses share them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kova::test {

// A record or a line.
struct TextPart {
  std::string_view text;  // a part of the bytes read: neither needs a character changed
  std::size_t end;        // the offset after it and what ended it
};

// The record that starts at offset `pos` of `text` by the field rule, or nothing when only
// blanks and tabs are left: blanks and tabs before a record are skipped; a quoted record runs to
// the next quote, and whatever follows that up to the next comma or line end is dropped; any
// other runs to a comma or line end and loses its trailing blanks and tabs; a comma or a line
// end (CR, LF, CR LF, LF CR) is taken after it. `text` ends at the file's first Ctrl-Z.
inline std::optional<TextPart> field_record_at(std::string_view text, std::size_t pos) {
  const auto ends_field = [](char c) { return c == ',' || c == '\r' || c == '\n'; };
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  if (pos == text.size()) return std::nullopt;
  std::size_t start = pos, length = 0;
  if (text[pos] == '"') {
    for (start = ++pos; pos < text.size() && text[pos] != '"'; ++pos) ++length;
    while (pos < text.size() && !ends_field(text[pos])) ++pos;
  } else {
    for (; pos < text.size() && !ends_field(text[pos]); ++pos) ++length;
    while (length > 0 && (text[start + length - 1] == ' ' || text[start + length - 1] == '\t')) {
      --length;
    }
  }
  if (pos < text.size()) {
    const char end = text[pos++];
    if (end != ',' && pos < text.size() && text[pos] == (end == '\r' ? '\n' : '\r')) ++pos;
  }
  return TextPart{text.substr(start, length), pos};
}

// The line that starts at offset `pos` of `text` by the line rule, or nothing at the text's end:
// a line runs to a CR or LF, which takes an LF or CR after it. `text` ends where the caller's
// file does.
inline std::optional<TextPart> line_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
  std::size_t next = end;
  if (end < text.size()) {
    next = end + 1;
    if (next < text.size() && text[next] == (text[end] == '\r' ? '\n' : '\r')) ++next;
  }
  return TextPart{text.substr(pos, end - pos), next};
}

// The text of a file up to its first Ctrl-Z, which ends it.
inline std::string_view up_to_ctrl_z(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\x1a'));
}

// The first `count` parts of the file `bytes` by the rule `part_at` (field_record_at or
// line_at), fewer when the text ends before.
template <typename PartAt>
std::vector<TextPart> text_parts(std::string_view bytes, std::size_t count, PartAt part_at) {
  const std::string_view text = up_to_ctrl_z(bytes);
  std::vector<TextPart> parts;
  std::size_t pos = 0;
  while (parts.size() < count) {
    const auto part = part_at(text, pos);
    if (!part) break;
    parts.push_back(*part);
    pos = part->end;
  }
  return parts;
}

// The first `count` records of `bytes`, fewer when the text ends before.
inline std::vector<TextPart> field_records(std::string_view bytes, std::size_t count) {
  return text_parts(bytes, count, field_record_at);
}

}  // namespace kova::test
