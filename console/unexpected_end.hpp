// What a front end tells the user when the program thread, or the front end itself, stops on an
// exception that is none of the program's own ends. Nothing on the way from the failure to the
// message and the exit allocates: running out of memory is the likeliest such end.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace kova::console {

// An unexpected end, taken inside the `catch` that stopped it and kept without the exception:
// fixed texts, and an unknown error's own description copied into the object. A library that
// reports its failure by an error code, not an exception, has its end made without one.
class UnexpectedEnd {
 public:
  UnexpectedEnd() = default;  // none: the program ended by itself

  // The exception being handled; call it inside a `catch`. Running out of memory, or of the
  // resources to start a thread, is one end; anything else keeps its own description.
  static UnexpectedEnd of_current_exception() noexcept;
  // An end that the front end names itself: the parts, one after the other, are the whole text
  // of its line ("kova: <parts>"), cut to the object's size.
  static UnexpectedEnd in_words(std::initializer_list<std::string_view> parts) noexcept;
  // Running out of memory, said where no exception could be made for it.
  static UnexpectedEnd out_of_memory() noexcept;

  explicit operator bool() const { return kind_ != Kind::kNone; }

  // The line said on stderr, "<front end>: <text>\n", laid out in `buffer`: "kova-tty: the
  // program ran out of memory and stopped". Cut to the buffer's size.
  std::string_view line(std::string_view front_end, std::span<char> buffer) const;

 private:
  enum class Kind { kNone, kOutOfMemory, kError, kInWords };
  Kind kind_ = Kind::kNone;
  char description_[160] = {};
};

// How a front end ends: with the program's own exit code, or after an unexpected end with 1, its
// line said on stderr under the front end's name.
int end_code(std::string_view front_end, int own_code, const UnexpectedEnd& end) noexcept;

}  // namespace kova::console
