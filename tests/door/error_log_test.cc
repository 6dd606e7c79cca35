#include "door/error_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "door/error_codes.h"
#include "door/error_locations.h"
#include "door/run_end.h"

namespace door {
namespace {

const WallTime kWhen{2026, 3, 7, 9, 4, 2};

TEST(ErrorLogLine, SpellsBothFormsWithTheSignPlaceAndTrailingBlank) {
  EXPECT_EQ(FormatErrorLogLine(ErrorLogForm::kErrorStop, 53, 30, kWhen),
            "Gatewright: ERROR #  53  in Line 30  ON 03-07-2026 AT 09:04:02\r\n");
  EXPECT_EQ(FormatErrorLogLine(ErrorLogForm::kDoorExit, 61, 215, kWhen),
            "Gatewright: ERROR #  61  AT LINE  215  ON 03-07-2026 AT 09:04:02\r\n");
  EXPECT_EQ(FormatErrorLogLine(ErrorLogForm::kErrorStop, -5, 0, {2027, 12, 31, 23, 59, 59}),
            "Gatewright: ERROR # -5  in Line 0  ON 12-31-2027 AT 23:59:59\r\n");
}

class ErrorLogFile : public ::testing::Test {
 protected:
  ErrorLogFile() {
    dir_ = std::filesystem::temp_directory_path() / ("vr_errlog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  ~ErrorLogFile() override { std::filesystem::remove_all(dir_); }
  std::string Content() const {
    std::ifstream in(dir_ / "GATWRT.ERR", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }
  std::filesystem::path dir_;
};

TEST_F(ErrorLogFile, AppendsToWhatIsThereAndCreatesWhenMissing) {
  AppendErrorLog(dir_, "first\r\n");
  EXPECT_EQ(Content(), "first\r\n");
  {
    // A log another program wrote, with no line end at its end: nothing of it is lost.
    std::ofstream out(dir_ / "GATWRT.ERR", std::ios::binary | std::ios::app);
    out << "older";
  }
  AppendErrorLog(dir_, "second\r\n");
  EXPECT_EQ(Content(), "first\r\nolder" "second\r\n");
}

TEST_F(ErrorLogFile, AFolderThatIsNotThereIsARunTimeFailureAtItsOwnLocation) {
  try {
    AppendErrorLog(dir_ / "gone", "line\r\n");
    FAIL() << "no failure";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.Code(), kErrFileNotFound);
    EXPECT_EQ(failure.Location(), location::kErrorLogAppend);
  }
}

TEST(ErrorTable, TextsByCodeAndUndefinedOtherwise) {
  EXPECT_EQ(ErrorText(53), "File not found");
  EXPECT_EQ(ErrorText(75), "Path/File access error");
  EXPECT_EQ(ErrorText(1), "NEXT without FOR");
  EXPECT_EQ(ErrorText(68), "Device unavailable");
  EXPECT_EQ(ErrorText(8), "Undefined error");
  EXPECT_EQ(ErrorText(0), "Undefined error");
  EXPECT_EQ(ErrorText(77), "Undefined error");
}

TEST(ErrorTable, OperatingSystemErrorsMapOntoTheTable) {
  const struct {
    int error_number;
    int code;
  } cases[] = {
      {ENOENT, 53}, {ENOSPC, 61}, {EFBIG, 61},   {EDQUOT, 61},       {EACCES, 70},
      {EPERM, 70},  {EROFS, 70},  {ENOTDIR, 76}, {EIO, 57},          {EEXIST, 58},
      {EBADF, 52},  {ENAMETOOLONG, 64},          {EISDIR, 75},       {ENXIO, 68},
      {ENODEV, 68}, {EAGAIN, 24}, {ENOMEM, 7},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorCodeFromErrno(c.error_number), c.code) << "errno " << c.error_number;
  }
}

}  // namespace
}  // namespace door
