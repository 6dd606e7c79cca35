/*
 * Checks the error log and the two tables behind it: how a line is spelled, how it is added to the
 * file, which text belongs to a code and which code to a system error. Formatting and lookup are
 * called directly with fixed values. Appending runs on real files in a temporary folder, where a
 * failure must arrive as a RuntimeFailure with its code and location.
 */
#include "door/error_log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "tests/support/temp_folder.h"

namespace door {
namespace {

// Month, day, hour, minute and second all have one digit, so that the zero padding shows.
const WallTime kWhen{2026, 3, 7, 9, 4, 2};

TEST(ErrorLogLine, SpellsBothFormsWithTheSignPlaceAndTrailingBlank) {
  EXPECT_EQ(FormatErrorLogLine(ErrorLogForm::kErrorStop, 53, 30, kWhen),
            "Gatewright: ERROR #  53  in Line 30  ON 03-07-2026 AT 09:04:02\r\n");
  EXPECT_EQ(FormatErrorLogLine(ErrorLogForm::kDoorExit, 61, 215, kWhen),
            "Gatewright: ERROR #  61  AT LINE  215  ON 03-07-2026 AT 09:04:02\r\n");
  // The sign takes the place of the blank that stands before a positive number: "# -5" against "#
  // 53".
  EXPECT_EQ(FormatErrorLogLine(ErrorLogForm::kErrorStop, -5, 0, {2027, 12, 31, 23, 59, 59}),
            "Gatewright: ERROR # -5  in Line 0  ON 12-31-2027 AT 23:59:59\r\n");
}

class ErrorLogFile : public ::testing::Test {
 protected:
  std::string Content() const { return test::ReadFile(dir_ / "GATWRT.ERR"); }
  test::TempFolder folder_;
  // Taken from folder_, which must therefore be declared above it: members are initialised in the
  // order of their declaration.
  std::filesystem::path dir_ = folder_.Path();
  PosixFileSystem files_;
};

TEST_F(ErrorLogFile, AppendsToWhatIsThereAndCreatesWhenMissing) {
  AppendErrorLog(files_, dir_, "first\r\n");
  EXPECT_EQ(Content(), "first\r\n");
  {
    // A log another program wrote, with no line end at its end: nothing of it is lost.
    std::ofstream out(dir_ / "GATWRT.ERR", std::ios::binary | std::ios::app);
    out << "older";
  }
  AppendErrorLog(files_, dir_, "second\r\n");
  // The new line follows "older" directly. Append adds its bytes as given and puts no line end in
  // between.
  EXPECT_EQ(Content(), "first\r\nolder" "second\r\n");
}

TEST_F(ErrorLogFile, AFolderThatIsNotThereIsARunTimeFailureAtItsOwnLocation) {
  try {
    AppendErrorLog(files_, dir_ / "gone", "line\r\n");
    FAIL() << "no failure";
  } catch (const RuntimeFailure& failure) {
    // The folder is not created on the way. The failure carries the location of the append itself.
    EXPECT_EQ(failure.Code(), kErrFileNotFound);
    EXPECT_EQ(failure.Location(), location::kErrorLogAppend);
  }
}

TEST(ErrorTable, TextsByCodeAndUndefinedOtherwise) {
  // The whole table, byte for byte; every other code is undefined.
  const std::map<int, std::string_view> table = {
      {1, "NEXT without FOR"},        {2, "Syntax Error"},
      {3, "RETURN without GOSUB"},    {4, "Out of DATA"},
      {5, "Illegal Function Call"},   {6, "Overflow"},
      {7, "Out of Memory"},           {9, "Subscript out of range"},
      {10, "Duplicate Definition"},   {11, "Division by Zero"},
      {13, "Type Mismatch"},          {14, "Out of String Space"},
      {24, "Device Timeout"},         {26, "FOR without NEXT"},
      {29, "WHILE without WEND"},     {30, "WEND without WHILE"},
      {50, "FIELD overflow"},         {52, "Bad File Number"},
      {53, "File not found"},         {54, "Bad File Mode"},
      {55, "File already OPEN"},      {57, "Device I/O Error"},
      {58, "File Already Exists"},    {61, "Disk Full"},
      {62, "Input Past End"},         {63, "Bad record number"},
      {64, "Bad file name"},          {68, "Device unavailable"},
      {70, "Permission denied"},      {75, "Path/File access error"},
      {76, "Path not found"},
  };
  // The range runs past both ends of the table and over its gaps: 8, for example, lies between two
  // known codes and must give "Undefined error".
  for (int code = -1; code <= 300; ++code) {
    const auto known = table.find(code);
    EXPECT_EQ(ErrorText(code), known == table.end() ? "Undefined error" : known->second)
        << "code " << code;
  }
}

// Several system errors may share one code: a full disk, the file size limit and an exceeded quota
// all become 61, so callers need only one check.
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
