#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "door/door.h"
#include "door/platform/fake_platform.h"

namespace door::testing {

// A door over the fake platform, in a temporary directory of its own that also holds its
// GATWRT.ERR.
class StartupFixture : public ::testing::Test {
 protected:
  StartupFixture() {
    dir_ = std::filesystem::temp_directory_path() /
           ("vr_startup_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_);
    door_.SetLogDirectory(dir_);
    platform_.clock.SetWallTime({2026, 12, 23, 14, 5, 9});
  }
  ~StartupFixture() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << content;
  }

  std::string ReadFile(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }

  std::string ErrorLog() const { return ReadFile(dir_ / "GATWRT.ERR"); }
  bool ErrorLogExists() const { return std::filesystem::exists(dir_ / "GATWRT.ERR"); }

  // Runs DoorInit with the arguments inside Run, as main does; returns the exit code.
  int RunInit(const std::vector<std::string>& arguments, const Environment& environment = {}) {
    return door_.Run([&] { door_.DoorInit(arguments, environment); });
  }

  // The characters of one row of a screen grid, columns from..to (1-based, inclusive).
  static std::string RowText(const ScreenGrid& grid, int row, int from = 1, int to = 80) {
    std::string text;
    for (int column = from; column <= to; ++column) {
      text += static_cast<char>(grid.At(row, column).character);
    }
    return text;
  }
  std::string Row(int row, int from = 1, int to = 80) const {
    return RowText(door_.LocalScreen(), row, from, to);
  }
  uint8_t AttributeAt(int row, int column) const {
    return door_.LocalScreen().At(row, column).attribute;
  }

  FakePlatform platform_;
  Door door_{platform_.Get()};
  std::filesystem::path dir_;

 private:
  static inline int counter_ = 0;
};

}  // namespace door::testing
