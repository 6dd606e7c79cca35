#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "door/platform/fake_platform.h"
#include "tests/game/temp_folder.h"

namespace game::testing {

// Where a test's play folder is: in the fake platform's files in memory, or, for a test that
// needs the disk (a real program, links, permissions), a fresh folder of its own there.
enum class PlayFiles { kInMemory, kOnDisk };

// A test's play folder, read and written by the test through here whichever files hold it.
class PlayFolder {
 public:
  PlayFolder(door::FakePlatform& platform, PlayFiles where) : memory_(platform.memory_files) {
    if (where == PlayFiles::kOnDisk) {
      disk_.emplace();
      path_ = disk_->Path();
    } else {
      memory_.AddFolder(path_);
    }
  }
  PlayFolder(const PlayFolder&) = delete;
  PlayFolder& operator=(const PlayFolder&) = delete;

  bool OnDisk() const { return disk_.has_value(); }
  // The platform to make the kit over: files where the folder is.
  door::Platform PlatformOf(door::FakePlatform& platform) const {
    return OnDisk() ? platform.GetWithFilesOnDisk() : platform.GetWithFilesInMemory();
  }

  // The platform of another call in this folder, over the same files.
  door::Platform SharedWith(door::FakePlatform& other) const {
    if (OnDisk()) return other.GetWithFilesOnDisk();
    other.files = &memory_;
    return other.Get();
  }

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  void Put(std::string_view name, std::string_view bytes) const {
    if (OnDisk()) {
      WriteFile(path_ / name, bytes);
    } else {
      memory_.PutFile(path_ / name, std::string(bytes));
    }
  }
  // The file's bytes; empty when there is none.
  std::string Get(std::string_view name) const {
    return OnDisk() ? ReadFile(path_ / name) : memory_.Bytes(path_ / name);
  }
  bool Has(std::string_view name) const {
    return OnDisk() ? std::filesystem::exists(path_ / name) : memory_.HasFile(path_ / name);
  }
  void Remove(std::string_view name) const {
    if (OnDisk()) {
      std::filesystem::remove(path_ / name);
    } else {
      memory_.Remove(path_ / name);
    }
  }
  void MakeFolder(std::string_view name) const {
    if (OnDisk()) {
      std::filesystem::create_directories(path_ / name);
    } else {
      memory_.AddFolder(path_ / name);
    }
  }

 private:
  door::FakeFileSystem& memory_;
  std::optional<TempFolder> disk_;
  std::filesystem::path path_ = "/play";
};

}  // namespace game::testing
