#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "door/dropfiles/drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/platform/fake_clock.h"
#include "door/platform/fake_file_system.h"
#include "door/platform/posix_file_system.h"
#include "tests/support/temp_folder.h"

namespace door::testing {

inline std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(VR_SOURCE_DIR) / "tests/fixtures/dropfiles" / name;
}

inline std::string Bytes(const std::filesystem::path& path) { return test::ReadFile(path); }

inline void PutBytes(const std::filesystem::path& path, const std::string& bytes) {
  test::WriteFile(path, bytes);
}

// The CR LF lines of a written drop file (a last line without its end is left out).
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// A real folder for one test, removed afterwards, that drop-file fixtures are copied into.
class TempFolder : public test::TempFolder {
 public:
  // Copies a fixture in under the name the BBS gives it.
  std::filesystem::path Copy(const std::string& fixture, const std::string& as) const {
    std::filesystem::create_directories((Path() / as).parent_path());
    std::filesystem::copy_file(Fixture(fixture), Path() / as,
                               std::filesystem::copy_options::overwrite_existing);
    return Path() / as;
  }
};

// The same folder in the fake's files in memory, for a test that needs nothing of the disk.
class MemoryFolder {
 public:
  MemoryFolder(FakeFileSystem& files, std::filesystem::path path)
      : files_(files), path_(std::move(path)) {
    files_.AddFolder(path_);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Copies a fixture in under the name the BBS gives it.
  std::filesystem::path Copy(const std::string& fixture, const std::string& as) const {
    files_.AddFolder((path_ / as).parent_path());
    files_.PutFile(path_ / as, Bytes(Fixture(fixture)));
    return path_ / as;
  }
  void Put(const std::filesystem::path& path, std::string bytes) const {
    files_.PutFile(path, std::move(bytes));
  }
  std::string Read(const std::filesystem::path& path) const { return files_.Bytes(path); }
  bool Has(const std::filesystem::path& path) const { return files_.HasFile(path); }

 private:
  FakeFileSystem& files_;
  std::filesystem::path path_;
};

// A reader's surroundings: a fake clock at 10:10 on 23 December 2026, an environment, and a
// record of every existence check.
struct ReaderHarness {
  FakeClock clock;
  Environment environment;
  PosixFileSystem files;
  std::vector<std::pair<std::filesystem::path, int>> checks;

  ReaderHarness() { clock.SetWallTime(WallTime{2026, 12, 23, 10, 10, 0}); }

  DropFileContext Context() {
    DropFileContext context{
        [this](const std::filesystem::path& path, int location) {
          checks.emplace_back(path, location);
        },
        environment, files};
    context.clock = &clock;
    return context;
  }

  // Chooses the format by the file's name and reads it.
  std::unique_ptr<DropFileFormat> Read(const std::filesystem::path& path, CallInfo& call) {
    auto format = SelectDropFileFormat(dropfiles::Upper(path.string()));
    if (format == nullptr) {
      ADD_FAILURE() << "no format for " << path;
      return nullptr;
    }
    format->Read(path, call, Context());
    return format;
  }
};

}  // namespace door::testing
