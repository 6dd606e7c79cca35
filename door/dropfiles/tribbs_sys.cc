/*
 * Maps the 18 lines of TRIBBS.SYS to call fields and back. Lines are loaded with their blanks, so
 * Read trims just where it compares a text or wants it bare, and other texts return with their
 * blanks unless the door changes them. Write needs the lines, path and file system that Load
 * stored during Read.
 */
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/line_drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// TRIBBS.SYS: 18 lines, kept as read with their blanks.
class TriBbsFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsTriBbs; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    Load(path, call, context,
         {kBbsTriBbs, location::kCheckTriBbs, location::kReadTriBbs, 18,
          /*needed_lines=*/7, /*trim=*/false});
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    call.UserRecord = Number16(line(1));
    call.UserName = line(2);
    const size_t blank = call.UserName.find(' ');
    // "JOHN Q PUBLIC" gives "JOHN". A name without a blank leaves FirstName as it was.
    if (blank != std::string::npos) call.FirstName = call.UserName.substr(0, blank);
    call.Password = line(3);
    call.SecurityLevel = Number32(line(4));
    call.ExpertMode = Trim(line(5));
    call.AnsiGraphics = Trim(line(6)) == "Y";
    call.MinutesAllowed = Number16(line(7));
    call.HomePhone = line(8);
    call.City = line(9);
    call.Birthdate = line(10);
    call.NodeNumber = Number16(line(11));
    call.PortNumber = Number16(line(12));
    call.SpeedText = Trim(line(13)) == "0" ? "LOCAL" : line(13);
    // Must follow the SpeedText line, because "0" here copies that result, which may be "LOCAL".
    call.PortSpeedText = Trim(line(14)) == "0" ? call.SpeedText : line(14);
    call.ErrorCorrecting = Trim(line(16)) == "Y";
    call.BbsName = line(17);
    call.SysopName = Trim(line(18));
    const size_t sysop_blank = call.SysopName.find(' ');
    // Splits at the first blank, so the last name takes all the rest. With a single word, both
    // parts stay as they were.
    if (sysop_blank != std::string::npos) {
      call.SysopFirstName = call.SysopName.substr(0, sysop_blank);
      call.SysopLastName = call.SysopName.substr(sysop_blank + 1);
    }
    call.LocalDisplay = true;
    LogonNow(call, NowOf(context.clock));
    call.TimesOn = 1;
    // No line is read for the date of the last call or the number of calls, so both get fixed
    // values.
    call.LastCallDate = "01-01-80";
  }

  void Write(const CallInfo& call) override {
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    // Hands NumberLine the text first read, which it needs to give back a number too large for its
    // field.
    auto number = [&](int64_t value, size_t n, Width width) {
      return NumberLine(value, line(n), width);
    };
    const std::vector<std::string> out = {
        number(call.UserRecord, 1, Width::k16),
        call.UserName,
        call.Password,
        number(call.SecurityLevel, 4, Width::k32),
        call.ExpertMode,
        YesNo(call.AnsiGraphics),
        MinutesLine(call, line(7)),
        call.HomePhone,
        call.City,
        call.Birthdate,
        number(call.NodeNumber, 11, Width::k16),
        number(call.PortNumber, 12, Width::k16),
        call.SpeedText == "LOCAL" ? "0" : call.SpeedText,
        call.PortSpeedText == "LOCAL" ? "0" : call.PortSpeedText,
        line(15),
        YesNo(call.ErrorCorrecting),
        call.BbsName,
        call.SysopName,
    };
    WriteLineFile(*files_, path_, out, location::kWriteTriBbs);
  }
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeTriBbs() { return std::make_unique<TriBbsFormat>(); }

}  // namespace door::dropfiles
