// The vrquest program: what each command says, where it says it, and its exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/support/tool_run.h"
#include "tests/support/question_bank.h"

namespace {

// Runs the built vrquest as a child program on files in a temporary folder and checks its exit
// code and the text of both output streams. A test writes its input with Put, calls Run, then
// looks at out_ and err_; the next Run overwrites both, so checks must come straight after the
// call they belong to. The expected codes are 0 for success, 1 for input that is bad or cannot be
// read, and 2 for a wrong command line. Much of the input is a generated bank of questions
// numbered from 1, which tests extend, cut or damage.
std::string Bank(int count) { return vr::test::QuestionBank(count); }

// GoogleTest builds a new fixture object for each test, so no test sees files left by another.
class VrquestProgram : public ::testing::Test {
 protected:
  VrquestProgram() {
    std::string name = (std::filesystem::temp_directory_path() / "vr-e2e-quest-XXXXXX").string();
    // mkdtemp writes the folder's final name over the six X's, so it needs a writable buffer and
    // not a constant string.
    dir_ = ::mkdtemp(name.data());
  }
  ~VrquestProgram() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a later Run starts vrquest. An existing file is replaced.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  // Runs vrquest; returns its exit code, with its standard output in out_ and its standard
  // error in err_.
  int Run(std::vector<std::string> arguments) {
    // Both streams are captured in dir_ itself, so a test must not use out.txt or err.txt for its
    // own input.
    const int status = vr::e2e::RunTool(VR_BINARY_DIR "/tools/vrquest", arguments,
                                    {.output = dir_ / "out.txt", .error = dir_ / "err.txt"});
    out_ = Read(dir_ / "out.txt");
    err_ = Read(dir_ / "err.txt");
    return status;
  }

  std::filesystem::path dir_;
  std::string out_, err_;
};

TEST_F(VrquestProgram, CheckFailsOnlyOnAProblemAndCountsInTheSingularForOne) {
  struct Case {
    const char* what;
    std::string source;
    int exit_code;
    std::string summary;
    std::string told;  // a line it writes to standard error, or empty for none at all
  };
  // The missing count is 500 less the good questions. A short answer still counts as good (500 -
  // 11 = 489), while a line with a missing field does not (500 - 10 = 490).
  const Case cases[] = {
      {"ten questions, the rest of 1-500 missing", Bank(10), 0,
       "10 good questions, 0 problems, 0 warnings, 490 numbers missing\n",
       "numbers missing from 1-500: 11-500"},
      {"a short answer is a warning only", Bank(10) + "11\tShort?\tAbc\n", 0,
       "11 good questions, 0 problems, 1 warning, 489 numbers missing\n",
       "questions.txt:11: warning: the answer is shorter than four characters"},
      {"one bad line among good ones", Bank(10) + "11\tNo answer\n", 1,
       "10 good questions, 1 problem, 0 warnings, 490 numbers missing\n",
       "questions.txt:11: expected number, TAB, question, TAB, answer (found 2 fields)"},
      {"nine questions are too few for a day", Bank(9), 1,
       "9 good questions, 1 problem, 0 warnings, 491 numbers missing\n",
       "questions.txt: the bank has 9 good questions; a day asks ten, so it needs at least ten"},
      {"one question", Bank(1), 1,
       "1 good question, 1 problem, 0 warnings, 499 numbers missing\n",
       "the bank has 1 good question; a day asks ten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("questions.txt", c.source);
    EXPECT_EQ(Run({"check", Path("questions.txt")}), c.exit_code);
    EXPECT_EQ(out_, c.summary);
    EXPECT_NE(err_.find(c.told), std::string::npos) << err_;
  }

  // A whole bank: nothing to tell, and "1 number missing" in the singular.
  std::string whole = Bank(500);
  // Erasing from the match to the end of the string works because question 500 comes last; 499
  // questions remain.
  whole.erase(whole.find("500\t"));
  Put("questions.txt", whole);
  EXPECT_EQ(Run({"check", Path("questions.txt")}), 0);
  EXPECT_EQ(out_, "499 good questions, 0 problems, 0 warnings, 1 number missing\n");
  // The whole stream is compared, so the note on the missing number must be the only thing said,
  // and a range of one is written 500, not 500-500.
  EXPECT_EQ(err_, Path("questions.txt") + ": numbers missing from 1-500: 500\n");
}

TEST_F(VrquestProgram, BuildRefusesWhatCheckCallsAProblemAndWritesNothing) {
  // An existing output file shows that a refused build leaves the old bytes alone.
  Put("VRQUEST1.DAT", "the old file");
  // Either problem is enough to refuse: too few questions, or one bad line beside ten good ones.
  for (const std::string& source : {Bank(9), Bank(10) + "11\tNo answer\n"}) {
    Put("questions.txt", source);
    EXPECT_EQ(Run({"build", Path("questions.txt"), Path("VRQUEST1.DAT")}), 1);
    EXPECT_EQ(out_, "");
    EXPECT_NE(err_.find(Path("VRQUEST1.DAT") + " not written"), std::string::npos) << err_;
    EXPECT_EQ(Read(dir_ / "VRQUEST1.DAT"), "the old file");
  }

  Put("questions.txt", Bank(10));
  EXPECT_EQ(Run({"build", Path("questions.txt"), Path("VRQUEST1.DAT")}), 0);
  EXPECT_EQ(out_, "10 questions written to " + Path("VRQUEST1.DAT") + "\n");
  EXPECT_EQ(std::filesystem::file_size(dir_ / "VRQUEST1.DAT"), 10u * 119);

  // Dump gives the source back.
  EXPECT_EQ(Run({"dump", Path("VRQUEST1.DAT")}), 0);
  EXPECT_EQ(out_, Bank(10));
  EXPECT_EQ(err_, "");
}

TEST_F(VrquestProgram, DumpSaysSoWhenTheFileIsNotAQuestionFile) {
  Put("questions.txt", Bank(10));
  ASSERT_EQ(Run({"build", Path("questions.txt"), Path("VRQUEST1.DAT")}), 0);
  const std::string good = Read(dir_ / "VRQUEST1.DAT");
  std::string renumbered = good;
  // Record 3 starts at byte 119 * 2 = 238. Three bytes replace three, so the size stays a whole
  // number of records and only the check of the question number can refuse the file.
  renumbered.replace(119 * 2, 3, "ab ");
  struct Case {
    const char* name;
    std::string bytes;
    std::string why;
  };
  const Case cases[] = {
      {"empty.dat", "", "it is empty"},
      {"text.dat", "Hello, this is a letter.\n",
       "its size, 25 bytes, is not a whole number of 119-byte records"},
      {"cut.dat", good.substr(0, 119 * 3 + 1),
       "its size, 358 bytes, is not a whole number of 119-byte records"},
      {"renumbered.dat", renumbered, "record 3 has no question number from 1 to 500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.name, c.bytes);
    EXPECT_EQ(Run({"dump", Path(c.name)}), 1);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "vrquest: " + Path(c.name) + " is not a question file: " + c.why + "\n");
  }
  Put("one.dat", good.substr(0, 1));
  EXPECT_EQ(Run({"dump", Path("one.dat")}), 1);
  EXPECT_NE(err_.find("its size, 1 byte, is not"), std::string::npos) << err_;
}

TEST_F(VrquestProgram, HelpGoesToStandardOutputAndAWrongCommandLineToStandardError) {
  for (const char* help : {"--help", "-h", "help"}) {
    SCOPED_TRACE(help);
    EXPECT_EQ(Run({help}), 0);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the usage.
    EXPECT_EQ(out_.rfind("usage: vrquest build SOURCE OUT\n", 0), 0u) << out_;
    EXPECT_NE(out_.find("at least ten"), std::string::npos);
    EXPECT_EQ(err_, "");
  }
  // Each refusal names what it refused, then gives the usage.
  const struct {
    std::vector<std::string> arguments;
    const char* said;
  } wrong[] = {
      {{}, "vrquest: a command is needed\n"},
      {{"build", "only-one"}, "vrquest: build takes SOURCE and OUT\n"},
      {{"frobnicate", "x"}, "vrquest: unknown command frobnicate\n"},
      {{"check", "--strict", "x"}, "vrquest: unknown option --strict\n"},
      {{"-V"}, "vrquest: unknown option -V\n"},
      {{"--help", "x"}, "vrquest: --help takes nothing more\n"},
  };
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(Run(c.arguments), 2);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_.rfind(std::string(c.said) + "usage: vrquest", 0), 0u) << err_;
  }
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out_, "vrquest 3.2\n");
  // The command line is well formed here, so an unreadable source gives 1 and no usage text.
  EXPECT_EQ(Run({"check", Path("no-such-file.txt")}), 1);
  EXPECT_EQ(err_, "vrquest: cannot read " + Path("no-such-file.txt") + "\n");
}

}  // namespace
