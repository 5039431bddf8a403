/*
 * Finds the executable's folder by reading the /proc/self/exe link, and can make that folder the
 * working directory; failures come back as an empty result or false, with the system's message in
 * `error`.
 */
#include "console/program_folder.hpp"

#include <filesystem>
#include <system_error>

namespace kova::console {

std::string program_folder(std::string& error) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  return exe.parent_path().string();
}

bool enter_program_folder(std::string& error) {
  const std::string folder = program_folder(error);
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  if (ec) error = ec.message();
  return !ec;
}

}  // namespace kova::console
