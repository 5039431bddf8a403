// Keyboard entry on the headless console, driven by scripted keys: entries one after another,
// each ended by Enter, against the entry's rule. Before every key the screen must show exactly
// what typing only the characters kept would have shown from the entry's start (refused keys
// and Backspace leave no trace, however the entry wrapped and scrolled); the entry text is
// always valid for its kind and never longer than 255 characters; the field takes its value.
//
// Depends on input_from_keyboard of console/entry.hpp.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/entry.hpp"
#include "console/headless.hpp"
#include "models/entry.hpp"
#include "support/fuzz_support.hpp"

namespace {

using kova::console::Key;
using kova::console::Screen;
using kova::fuzz::EntryKind;
using kova::fuzz::model_entry;

constexpr std::size_t kMaxLength = 255;
const std::string kQuestion = " Enter # =>";

// The screen before the entries: every row written, in colours of its own.
template <typename Print>
void fill_rows(Print&& print) {
  for (int row = 1; row <= kova::console::kRows; ++row) {
    print(row, row % 16,
          "row " + std::to_string(row) + std::string(static_cast<std::size_t>(row), '*'));
  }
}

// The entry's rule for one key: the entry text after it (a Tab feeds blanks, each taken as a
// typed character), or nothing for Enter.
std::optional<std::string> after_key(EntryKind kind, std::string text, Key key) {
  if (key.is_extended()) return text;
  const auto type = [&](char c) {
    if (text.size() < kMaxLength && model_entry(kind, text + c)) text += c;
  };
  switch (key.code) {
    case 13:
      return std::nullopt;
    case 7:  // Ctrl+G, a pause, and the codes the entry ignores
    case 10:
    case 11:
    case 12:
    case 28:
    case 29:
    case 30:
    case 31:
      break;
    case 8:
      if (!text.empty()) text.pop_back();
      break;
    case 9:
      for (std::size_t n = 8 - text.size() % 8; n > 0; --n) type(' ');
      break;
    default:
      type(static_cast<char>(key.code));
  }
  return text;
}

// What the screen shows when `text` was typed from `start`, one character at a time.
Screen typed(Screen start, std::string_view text) {
  for (const char c : text) start.print(std::string_view(&c, 1), false);
  return start;
}

}  // namespace

// Byte 0: the kind of field; bytes 1 and 2: the row and column of the first question; then the
// keys, byte 0 and the next byte giving an extended key. Enter ends the last entry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto kind = static_cast<EntryKind>(data[0] % 3);
  const int row = 1 + data[1] % kova::console::kRows;
  const int col = 1 + data[2] % kova::console::kCols;
  std::vector<Key> keys;
  for (std::size_t k = 3; k < size; ++k) {
    keys.push_back(data[k] != 0 || k + 1 == size ? Key::character(data[k])
                                                 : Key::extended(data[++k]));
  }
  if (keys.empty() || keys.back() != Key::character(13)) keys.push_back(Key::character(13));

  kova::console::HeadlessConsole h;
  for (const Key key : keys) h.host.press(key);
  Screen model;  // the screen as the rule has it
  fill_rows([&](int r, int color, const std::string& text) {
    h.con.set_color(color);
    h.con.locate_cursor(r, 1);
    h.con.print_string(text, false);
    model.set_color(color);
    model.locate(r, 1);
    model.print(text, false);
  });
  h.con.set_color(kova::console::kLightGrey);
  h.con.locate_cursor(row, col);
  model.set_color(kova::console::kLightGrey);
  model.locate(row, col);

  std::size_t next_key = 0;
  while (next_key < keys.size()) {
    h.con.print_item(kQuestion);
    model.make_room_for_item(kQuestion);
    model.print(kQuestion, false);
    model.print("? ", false);
    const Screen start = model;

    std::int16_t int16 = -1;
    float single = -1;
    std::string text_field = "unchanged";
    const auto out = kova::fuzz::run(h.con, [&] {
      switch (kind) {
        case EntryKind::kInt16:
          kova::console::input_from_keyboard(h.con, int16);
          break;
        case EntryKind::kSingle:
          kova::console::input_from_keyboard(h.con, single);
          break;
        case EntryKind::kText:
          kova::console::input_from_keyboard(h.con, text_field);
          break;
      }
    });
    KOVA_FUZZ_CHECK(!out.ended && !out.error, "the entry ended the program or failed (%d)",
                    out.error.value_or(0));

    std::string text;
    for (;;) {
      KOVA_FUZZ_CHECK(next_key < h.host.frames().size(), "the entry took %zu keys, not %zu",
                      h.host.frames().size(), next_key + 1);
      const auto& frame = h.host.frames()[next_key];
      KOVA_FUZZ_CHECK(frame.screen == typed(start, text) && frame.text_cursor,
                      "before key %zu the screen is not the one of the entry text \"%s\" typed "
                      "from the entry's start (row %d, column %d), or the text cursor is hidden",
                      next_key, kova::fuzz::printable(text).c_str(), start.cursor().row,
                      start.cursor().col);
      const auto after = after_key(kind, text, keys[next_key++]);
      if (!after) break;
      text = *after;
    }
    model = typed(start, text);
    model.print("", true);
    KOVA_FUZZ_CHECK(h.con.snapshot() == model && !h.host.text_cursor_visible(),
                    "after the entry \"%s\" the screen is not its text and one line end, or the "
                    "text cursor still shows",
                    kova::fuzz::printable(text).c_str());

    const auto value = model_entry(kind, text);
    KOVA_FUZZ_CHECK(value, "the rule refuses the entry text \"%s\" it kept",
                    kova::fuzz::printable(text).c_str());
    switch (kind) {
      case EntryKind::kInt16:
        KOVA_FUZZ_CHECK(int16 == value->int16, "\"%s\" stored %d, the rule gives %d",
                        kova::fuzz::printable(text).c_str(), int16, value->int16);
        break;
      case EntryKind::kSingle:
        KOVA_FUZZ_CHECK(!value->single || single == *value->single,
                        "\"%s\" stored %.9g, the rule gives %.9g",
                        kova::fuzz::printable(text).c_str(), static_cast<double>(single),
                        static_cast<double>(value->single.value_or(0)));
        break;
      case EntryKind::kText:
        KOVA_FUZZ_CHECK(text_field == value->text && text_field.size() <= kMaxLength,
                        "\"%s\" stored \"%s\"", kova::fuzz::printable(text).c_str(),
                        kova::fuzz::printable(text_field).c_str());
        break;
    }
  }
  return 0;
}
