#include "console/program_folder.hpp"

#include <filesystem>
#include <system_error>

namespace kova::console {

bool enter_program_folder(std::string& error) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) std::filesystem::current_path(exe.parent_path(), ec);
  if (ec) error = ec.message();
  return !ec;
}

}  // namespace kova::console
