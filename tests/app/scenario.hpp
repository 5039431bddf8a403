// Runs the whole program on the headless console in a folder of generated data.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/run_program.hpp"
#include "console/headless.hpp"
#include "support/clock.hpp"
#include "support/file_text.hpp"
#include "support/pattern_fixtures.hpp"
#include "support/screen_text.hpp"

namespace kova::test {

// A lossy pattern, the same gain everywhere: Avg_Gain about 0.95 with the identity rotation.
inline constexpr double kFlatGainDb = -0.22;
// Typed at the opening dialogue: T_sky 10 K, T_earth 290 K and the flat table.
inline constexpr const char* kStart = "10\r290\rflat.txt\r";

// One folder per test program: the flat table and the identity rotation file under the names
// of all 91 alphas (links to one file, so they cost nothing to write).
class ScenarioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    FarFieldTable flat;
    flat.gain_db = [](int, int) { return kFlatGainDb; };
    write_far_field_table(folder_->path() / "flat.txt", flat);
    write_rotation_file(folder_->path(), 0);
    for (int alpha = 1; alpha <= 90; ++alpha) {
      std::filesystem::create_symlink(rotation_file_name(0),
                                      folder_->path() / rotation_file_name(alpha));
    }
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override { h.host.set_local_time(local_time(2026, 3, 7, 9, 5, 3)); }

  // Runs the program in the folder with the keys typed; how it ended.
  Ended run(std::string_view keys) { return run_on(h, keys); }
  // The same on another console, for tests that run the program several times.
  static Ended run_on(console::HeadlessConsole& c, std::string_view keys) {
    return run_program(folder_->path(), c, keys);
  }

  // The screens at which a page waited for its key, in order.
  std::vector<console::Screen> pages() const {
    std::vector<console::Screen> out;
    for (const auto& f : h.host.frames()) {
      if (row(f.screen, 25) == " Press any key to continue!") out.push_back(f.screen);
    }
    return out;
  }

  // The alphas of a page's rows, read from columns 7 and 8 of rows 5 to 23.
  static std::vector<int> page_alphas(const console::Screen& s) {
    std::vector<int> alphas;
    for (int r = 5; r <= 23 && !row(s, r).empty(); ++r) {
      alphas.push_back(std::stoi(s.row_text(r).substr(6, 2)));
    }
    return alphas;
  }

  static std::string file_text(const std::string& name) {
    return test::file_text(folder_->path() / name);
  }
  static std::vector<std::string> file_lines(const std::string& name) {
    return crlf_lines(folder_->path() / name);
  }
  static const TempFolder& folder() { return *folder_; }

  console::HeadlessConsole h;

 private:
  static inline TempFolder* folder_ = nullptr;
};

}  // namespace kova::test
