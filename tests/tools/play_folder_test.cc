// vrsetup's play folder on the in-memory files: the modes and the owner it sets, what a disk
// that refuses part of the way leaves behind (the sysop's files as they were, no half-written
// file and no temporary one) and says, temporaries made new, and a data folder kept inside.
#include "tools/vrsetup/play_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "door/platform/fake_file_system.h"

namespace vrsetup {
namespace {

using Call = door::FakeFileSystem::Call;

const std::string kBundledSetup = "\n\n\n\n\n";
const std::string kBundledQuestions(119 * 10, 'q');

class PlayFolderTest : public ::testing::Test {
 protected:
  PlayFolderTest() {
    files_.PutFile("/pkg/SETUP.DAT", kBundledSetup);
    files_.PutFile("/pkg/VRQUEST1.DAT", kBundledQuestions);
    sources_ = {"/pkg/SETUP.DAT", "/pkg/VRQUEST1.DAT", "/usr/games/virelanthorne"};
    choices_.sysop_first = "Sysop";
  }

  bool Make() {
    said_.str("");
    error_.clear();
    return MakePlayFolder(files_, *FindBbsKind("synchronet"), choices_, sources_, "/play", said_,
                          error_);
  }
  unsigned Permissions(const std::string& path) {
    door::FileStamp stamp;
    EXPECT_FALSE(files_.Stamp(path, &stamp).Failed()) << path;
    return stamp.permissions;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    files_.List("/play", &names);
    std::sort(names.begin(), names.end());
    return names;
  }

  door::FakeFileSystem files_;
  Sources sources_;
  Choices choices_;
  std::ostringstream said_;
  std::string error_;
};

TEST_F(PlayFolderTest, SetsEachFilesModeAndGivesAnUnchangedWrapperItsModeBack) {
  ASSERT_TRUE(Make()) << error_;
  EXPECT_EQ(Names(), (std::vector<std::string>{"SETUP.DAT", "VRQUEST1.DAT", "synchronet.cfg",
                                               "vr-node.sh"}));
  EXPECT_EQ(files_.Bytes("/play/SETUP.DAT"), kBundledSetup);
  EXPECT_EQ(files_.Bytes("/play/VRQUEST1.DAT"), kBundledQuestions);
  EXPECT_EQ(Permissions("/play/vr-node.sh"), 0755u);
  for (const char* file : {"/play/SETUP.DAT", "/play/VRQUEST1.DAT", "/play/synchronet.cfg"}) {
    EXPECT_EQ(Permissions(file), 0644u) << file;
  }

  // A sysop's chmod took the wrapper's mode away: the same bytes, so it is not written, but
  // the BBS could not run it.
  ASSERT_FALSE(files_.SetPermissions("/play/vr-node.sh", 0644).Failed());
  ASSERT_TRUE(Make()) << error_;
  EXPECT_NE(said_.str().find("  unchanged vr-node.sh"), std::string::npos) << said_.str();
  EXPECT_EQ(Permissions("/play/vr-node.sh"), 0755u);
}

// Each step a disk can refuse, on a folder already set up once (so the files there are the
// sysop's and must survive) or on a fresh one.
TEST_F(PlayFolderTest, ADiskThatRefusesLeavesWhatWasThereAndSaysWhichFile) {
  const struct {
    const char* what;
    bool set_up_first;
    void (*fault)(door::FakeFileSystem&);
    std::string error;
    std::vector<std::string> fresh_left;  // what a fresh folder holds afterwards
  } cases[] = {
      {"a read-only disk, no folder yet", false,
       [](door::FakeFileSystem& files) { files.SetReadOnly(true); },
       "cannot make the play folder /play: Read-only file system", {}},
      {"a read-only disk, the folder there", false,
       [](door::FakeFileSystem& files) {
         files.AddFolder("/play");
         files.SetReadOnly(true);
       },
       "cannot write /play/SETUP.DAT.vrsetup-new: Read-only file system", {}},
      {"the disk fills up in the questions", false,
       [](door::FakeFileSystem& files) {
         files.FillAfter(2 * static_cast<int64_t>(kBundledSetup.size() + kBundledQuestions.size()) - 100);
       },
       "cannot write /play/VRQUEST1.DAT.vrsetup-new: No space left on device", {"SETUP.DAT"}},
      {"the disk fills up in the wrapper", true,
       [](door::FakeFileSystem& files) { files.FillAfter(files.Bytes("/play/vr-node.sh").size()); },
       "cannot write /play/vr-node.sh.vrsetup-new: No space left on device"},
      {"the new wrapper cannot take the old one's place", true,
       [](door::FakeFileSystem& files) { files.FailAt(Call::kRename, 1, EIO); },
       "cannot write /play/vr-node.sh: Input/output error"},
      {"the new wrapper cannot be given its mode", true,
       [](door::FakeFileSystem& files) { files.FailAt(Call::kSetPermissions, 1, EPERM); },
       "cannot write /play/vr-node.sh: Operation not permitted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files_ = door::FakeFileSystem();
    files_.PutFile("/pkg/SETUP.DAT", kBundledSetup);
    files_.PutFile("/pkg/VRQUEST1.DAT", kBundledQuestions);
    std::vector<std::string> before = c.fresh_left;
    if (c.set_up_first) {
      ASSERT_TRUE(Make()) << error_;
      // The sysop's own wrapper, which a failed run must leave as it is.
      files_.PutFile("/play/vr-node.sh", "#!/bin/sh\n# the sysop's\n");
      ASSERT_FALSE(files_.SetPermissions("/play/vr-node.sh", 0755).Failed());
      before = Names();
    }
    c.fault(files_);
    EXPECT_FALSE(Make());
    EXPECT_EQ(error_, c.error);
    files_.SetReadOnly(false);
    EXPECT_EQ(Names(), before);  // nothing new, not even a temporary file
    if (!c.set_up_first && !before.empty()) {
      EXPECT_EQ(files_.Bytes("/play/SETUP.DAT"), kBundledSetup);  // whole, or not at all
    }
    if (c.set_up_first) {
      EXPECT_EQ(files_.Bytes("/play/vr-node.sh"), "#!/bin/sh\n# the sysop's\n");
      EXPECT_EQ(Permissions("/play/vr-node.sh"), 0755u);
    }
  }
}

TEST_F(PlayFolderTest, RefusesWhatItCannotReadOrMustNotWriteOver) {
  const struct {
    const char* what;
    void (*arrange)(door::FakeFileSystem&);
    std::string error;
  } cases[] = {
      {"no bundled questions", [](door::FakeFileSystem& files) { files.Remove("/pkg/VRQUEST1.DAT"); },
       "cannot read /pkg/VRQUEST1.DAT"},
      {"no bundled setup file", [](door::FakeFileSystem& files) { files.Remove("/pkg/SETUP.DAT"); },
       "cannot read /pkg/SETUP.DAT"},
      {"a setup file short of its lines",
       [](door::FakeFileSystem& files) { files.PutFile("/play/SETUP.DAT", "data\r\n"); },
       "/play/SETUP.DAT does not hold its five lines; mend it or remove it"},
      // Where the game reads its questions: nothing to write over, nothing to play.
      {"a folder in the question file's place",
       [](door::FakeFileSystem& files) { files.AddFolder("/play/VRQUEST1.DAT"); },
       "/play/VRQUEST1.DAT is a folder, not a file"},
      {"a named pipe in the question file's place",
       [](door::FakeFileSystem& files) { files.PutSpecial("/play/VRQUEST1.DAT", door::PathKind::kPipe); },
       "/play/VRQUEST1.DAT is a named pipe, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files_ = door::FakeFileSystem();
    files_.PutFile("/pkg/SETUP.DAT", kBundledSetup);
    files_.PutFile("/pkg/VRQUEST1.DAT", kBundledQuestions);
    c.arrange(files_);
    EXPECT_FALSE(Make());
    EXPECT_EQ(error_, c.error);
    EXPECT_FALSE(files_.HasFile("/play/vr-node.sh"));
  }
}


// A name left at a temporary's place (by a killed run, or planted there as a link to a file
// elsewhere) is taken away and the temporary made new: the write never lands in what the name
// pointed to, and the file it was for comes out whole.
TEST_F(PlayFolderTest, ANameAlreadyAtATemporarysPlaceIsReplacedNotWrittenThrough) {
  files_.AddFolder("/play");
  for (const char* name : {"SETUP.DAT", "VRQUEST1.DAT", "vr-node.sh", "synchronet.cfg"}) {
    files_.PutFile(std::string("/play/") + name + ".vrsetup-new", "left over");
  }
  ASSERT_TRUE(Make()) << error_;
  EXPECT_EQ(Names(), (std::vector<std::string>{"SETUP.DAT", "VRQUEST1.DAT", "synchronet.cfg",
                                               "vr-node.sh"}));
  EXPECT_EQ(files_.Bytes("/play/VRQUEST1.DAT"), kBundledQuestions);
  EXPECT_NE(files_.Bytes("/play/vr-node.sh").find("exec '/usr/games/virelanthorne'"),
            std::string::npos);
}

TEST_F(PlayFolderTest, ADataFolderOutsideThePlayFolderIsWrittenOnlyWhenAskedFor) {
  const struct {
    const char* data_line;
    const char* questions;  // where the question file goes; nullptr: refused
  } cases[] = {
      {"", "/play/VRQUEST1.DAT"},
      {"data/", "/play/data/VRQUEST1.DAT"},
      {"DATA\\", "/play/DATA/VRQUEST1.DAT"},
      {"data/../", "/play/VRQUEST1.DAT"},
      {"/play/data/", "/play/data/VRQUEST1.DAT"},
      {"/etc/", nullptr},
      {"../", nullptr},
      {"data/../../elsewhere/", nullptr},
      {"/play-other/", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data_line);
    for (const bool asked : {false, true}) {
      files_ = door::FakeFileSystem();
      files_.PutFile("/pkg/SETUP.DAT", kBundledSetup);
      files_.PutFile("/pkg/VRQUEST1.DAT", kBundledQuestions);
      files_.AddFolder("/etc");
      files_.PutFile("/play/SETUP.DAT", std::string(c.data_line) + "\r\n\r\n\r\n\r\n\r\n");
      choices_.data_outside = asked;
      const bool made = Make();
      if (c.questions != nullptr || asked) {
        EXPECT_TRUE(made) << error_;
        if (c.questions != nullptr) {
          EXPECT_EQ(files_.Bytes(c.questions), kBundledQuestions);
        }
      } else {
        EXPECT_FALSE(made);
        EXPECT_NE(error_.find(", outside the play folder; run vrsetup with --data-outside"),
                  std::string::npos)
            << error_;
        EXPECT_FALSE(files_.HasFile("/etc/VRQUEST1.DAT"));
        EXPECT_EQ(Names(), std::vector<std::string>{"SETUP.DAT"});  // nothing written
      }
    }
  }
  choices_.data_outside = false;
}

TEST_F(PlayFolderTest, AnOwnerIsGivenTheFolderAndEveryFileVrsetupWritesButNotTheBoardsData) {
  files_.PutFile("/play/SETUP.DAT", "data/\r\n\r\n\r\n\r\n\r\n");
  files_.PutFile("/play/data/PLAYERS.DAT", std::string(65, 'p'));
  choices_.owner = "bbs";
  choices_.owner_user = 1001;
  choices_.owner_group = 1002;
  ASSERT_TRUE(Make()) << error_;
  const std::pair<uint32_t, uint32_t> bbs{1001, 1002}, root{0, 0};
  for (const char* path : {"/play", "/play/data", "/play/vr-node.sh", "/play/synchronet.cfg",
                           "/play/data/VRQUEST1.DAT"}) {
    EXPECT_EQ(files_.Owner(path), bbs) << path;
  }
  // The sysop's own, kept as they are.
  EXPECT_EQ(files_.Owner("/play/SETUP.DAT"), root);
  EXPECT_EQ(files_.Owner("/play/data/PLAYERS.DAT"), root);
  EXPECT_NE(said_.str().find("PLAYERS.DAT (1 player)"), std::string::npos) << said_.str();
  // Root's, so the door as the owner could not write it: said with the command that mends it.
  EXPECT_NE(said_.str().find("PLAYERS.DAT (1 player)\n    it belongs to another user, so the door as bbs "
                             "cannot write it: chown bbs: /play/data/PLAYERS.DAT\n"),
            std::string::npos)
      << said_.str();

  // Run again on the folder root made before: the files it finds unchanged are given over too.
  files_.SetOwner("/play/vr-node.sh", 0, 0);
  ASSERT_TRUE(Make()) << error_;
  EXPECT_NE(said_.str().find("  unchanged vr-node.sh"), std::string::npos) << said_.str();
  EXPECT_EQ(files_.Owner("/play/vr-node.sh"), bbs);

  // A file system that will not: said, and the wrapper as it was.
  files_.FailAt(door::FakeFileSystem::Call::kSetOwner, 1, EPERM);
  choices_.environment = {"DOOR_TELNET=0"};
  EXPECT_FALSE(Make());
  EXPECT_EQ(error_, "cannot give /play to bbs: Operation not permitted");
  EXPECT_EQ(files_.Bytes("/play/vr-node.sh").find("DOOR_TELNET"), std::string::npos);
}

}  // namespace
}  // namespace vrsetup
