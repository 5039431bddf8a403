// The field rule of the console's field input, as a plain loop over the characters: the model
// against which the rotation-file reader's faster ways of reading records are checked (the unit
// tests and the fuzz harnesses share it).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kova::test {

struct FieldRecord {
  std::string_view text;  // a part of the bytes read: a record never needs a character changed
  std::size_t end;        // the offset after the record and what ended it
};

// The record that starts at offset `pos` of `text` by the field rule, or nothing when only
// blanks and tabs are left: blanks and tabs before a record are skipped; a quoted record runs to
// the next quote, and whatever follows that up to the next comma or line end is dropped; any
// other runs to a comma or line end and loses its trailing blanks and tabs; a comma or a line
// end (CR, LF, CR LF, LF CR) is taken after it. `text` ends at the file's first Ctrl-Z.
inline std::optional<FieldRecord> field_record_at(std::string_view text, std::size_t pos) {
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
  return FieldRecord{text.substr(start, length), pos};
}

// The text of a file up to its first Ctrl-Z, which ends it.
inline std::string_view up_to_ctrl_z(std::string_view bytes) {
  return bytes.substr(0, bytes.find('\x1a'));
}

// The first `count` records of `bytes`, fewer when the text ends before.
inline std::vector<FieldRecord> field_records(std::string_view bytes, std::size_t count) {
  const std::string_view text = up_to_ctrl_z(bytes);
  std::vector<FieldRecord> records;
  std::size_t pos = 0;
  while (records.size() < count) {
    const auto record = field_record_at(text, pos);
    if (!record) break;
    records.push_back(*record);
    pos = record->end;
  }
  return records;
}

}  // namespace kova::test
