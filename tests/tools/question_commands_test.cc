// vrquest's commands on the in-memory files: what a source it cannot read, and a question
// file it cannot put in place, come to (the old file kept, the reason said).
#include "tools/vrquest/question_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

#include "door/platform/fake_file_system.h"
#include "tests/support/question_bank.h"

namespace vrquest {
namespace {

std::string Bank(int count) { return vr::test::QuestionBank(count); }

// The three faults strike the writing of the output, not the reading of the source, so each run
// gets as far as checking the questions and must then fail with 1 and the system's reason.
TEST(QuestionCommands, ABuildThatCannotWriteKeepsTheOldFileAndSaysWhy) {
  const struct {
    const char* what;
    void (*fault)(door::FakeFileSystem&);
    std::string said;
  } cases[] = {
      {"a read-only disk", [](door::FakeFileSystem& files) { files.SetReadOnly(true); },
       "vrquest: cannot write /q/VRQUEST1.DAT: Read-only file system\n"},
      {"a full disk", [](door::FakeFileSystem& files) { files.FillAfter(1000); },
       "vrquest: cannot write /q/VRQUEST1.DAT: No space left on device\n"},
      {"a failing disk",
       [](door::FakeFileSystem& files) { files.FailAt(door::FakeFileSystem::Call::kReplace, 1, EIO); },
       "vrquest: cannot write /q/VRQUEST1.DAT: Input/output error\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new file system for each case, so a fault set in one cannot carry into the next.
    door::FakeFileSystem files;
    files.PutFile("/q/questions.txt", Bank(10));
    files.PutFile("/q/VRQUEST1.DAT", "the old file");
    // Set only after both files are in place, since the fault is meant for Build and not for this
    // preparation.
    c.fault(files);
    std::ostringstream out, err;
    EXPECT_EQ(Build(files, "/q/questions.txt", "/q/VRQUEST1.DAT", out, err), 1);
    EXPECT_EQ(out.str(), "");
    // The bank holds questions 1 to 10, so 11-500 are missing. That is only a warning: the build
    // goes on to the write, and the failure is reported after it.
    EXPECT_EQ(err.str(), "/q/questions.txt: warning: numbers missing from 1-500 (the game skips "
                         "them): 11-500\n" + c.said);
    EXPECT_EQ(files.Bytes("/q/VRQUEST1.DAT"), "the old file");
  }
}

// Runs check, build and dump on the same three paths and expects the same message from each, with
// nothing on the normal output.
TEST(QuestionCommands, ASourceThatCannotBeReadIsSaidByEveryCommand) {
  door::FakeFileSystem files;
  files.AddFolder("/q/folder");
  files.PutFile("/q/questions.txt", Bank(10));
  const struct {
    const char* path;
    std::string said;
  } cases[] = {
      {"/q/folder", "vrquest: /q/folder is a folder, not a file\n"},
      {"/q/none.txt", "vrquest: cannot read /q/none.txt\n"},
      {"/q/questions.txt", "vrquest: cannot read /q/questions.txt\n"},  // the read fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (int command = 0; command < 3; ++command) {
      std::ostringstream out, err;
      // Set again before every command, because a fault used up by one would let the next read
      // questions.txt successfully. The folder and the missing file must still get their own
      // messages with the fault waiting.
      files.FailAt(door::FakeFileSystem::Call::kRead, 1, EIO);  // the next read, whichever
      const int exit = command == 0   ? Check(files, c.path, out, err)
                       : command == 1 ? Build(files, c.path, "/q/OUT.DAT", out, err)
                                      : Dump(files, c.path, out, err);
      EXPECT_EQ(exit, 1);
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(err.str(), c.said);
    }
  }
  // Build ran once for each path, and none of those runs may have created its output.
  EXPECT_FALSE(files.HasFile("/q/OUT.DAT"));
}

}  // namespace
}  // namespace vrquest
