#include "console/unexpected_end.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

namespace kova::console {

namespace {

constexpr std::string_view kOutOfMemory = "the program ran out of memory and stopped";
constexpr std::string_view kError = "the program stopped on an unexpected error: ";
constexpr std::string_view kNoDescription = "(no description)";

// Appends as much of `text` as fits.
void append(std::span<char> buffer, std::size_t& used, std::string_view text) {
  const std::size_t n = std::min(text.size(), buffer.size() - used);
  std::copy_n(text.data(), n, buffer.data() + used);
  used += n;
}

}  // namespace

UnexpectedEnd UnexpectedEnd::of_current_exception() noexcept {
  UnexpectedEnd end;
  end.kind_ = Kind::kError;
  const auto describe = [&end](std::string_view text) {
    text.copy(end.description_, sizeof end.description_ - 1);
  };
  // Rethrown, the exception being handled is caught by its type; unlike
  // std::rethrow_exception, this makes no copy of it.
  try {
    throw;
  } catch (const std::bad_alloc&) {
    end.kind_ = Kind::kOutOfMemory;
  } catch (const std::system_error& e) {
    // A thread that cannot be started: EAGAIN when the system lacks the resources.
    if (e.code() == std::errc::resource_unavailable_try_again ||
        e.code() == std::errc::not_enough_memory) {
      end.kind_ = Kind::kOutOfMemory;
    } else {
      describe(e.what());
    }
  } catch (const std::exception& e) {
    describe(e.what());
  } catch (...) {
    describe(kNoDescription);
  }
  return end;
}

UnexpectedEnd UnexpectedEnd::out_of_memory() noexcept {
  UnexpectedEnd end;
  end.kind_ = Kind::kOutOfMemory;
  return end;
}

UnexpectedEnd UnexpectedEnd::in_words(std::initializer_list<std::string_view> parts) noexcept {
  UnexpectedEnd end;
  end.kind_ = Kind::kInWords;
  std::size_t used = 0;
  for (const std::string_view part : parts) {
    append({end.description_, sizeof end.description_ - 1}, used, part);
  }
  return end;
}

std::string_view UnexpectedEnd::line(std::string_view front_end, std::span<char> buffer) const {
  if (buffer.empty()) return {};
  const std::span<char> text = buffer.first(buffer.size() - 1);  // the line end always fits
  std::size_t used = 0;
  append(text, used, front_end);
  append(text, used, ": ");
  if (kind_ == Kind::kOutOfMemory) {
    append(text, used, kOutOfMemory);
  } else if (kind_ == Kind::kInWords) {
    append(text, used, description_);
  } else {
    append(text, used, kError);
    append(text, used, description_);
  }
  buffer[used++] = '\n';
  return {buffer.data(), used};
}

int end_code(std::string_view front_end, int own_code, const UnexpectedEnd& end) noexcept {
  if (!end) return own_code;
  char buffer[256];
  const std::string_view line = end.line(front_end, buffer);
  // One write of a buffer on the stack: stdio could want memory of its own.
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return 1;
}

}  // namespace kova::console
