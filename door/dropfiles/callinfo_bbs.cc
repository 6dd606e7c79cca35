/*
 * Turns the lines of CALLINFO.BBS into a CallInfo and puts them back with the door's changes. Read
 * loads the lines through the base class and copies them by number into the call. Write lists the
 * same 36 lines in order, some from the call and the rest from the lines Read kept, so it needs a
 * Read on the same object first. One table serves both ways, from speed code to speed and back.
 */
#include <array>
#include <string_view>

#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/line_drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// CALLINFO.BBS's line 2 holds a speed code, not the speed.
struct SpeedCode {
  std::string_view code;
  std::string_view speed;
};
// Read searches this by code and Write by speed, so neither column may hold a value twice.
constexpr std::array<SpeedCode, 6> kSpeedCodes = {{
    {"0", "2400"}, {"1", "300"}, {"2", "1200"}, {"3", "9600"}, {"4", "19200"}, {"5", "LOCAL"},
}};

// CALLINFO.BBS: 36 lines, all written back.
class CallInfoBbsFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsCallInfoBbs; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    Load(path, call, context,
         {kBbsCallInfoBbs, location::kCheckCallInfoBbs, location::kReadCallInfoBbs, 36,
          /*needed_lines=*/5});
    // The return type is spelled out so that the lambda hands back a reference; with a deduced one
    // it would copy the string at each use.
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    call.UserName = line(1);
    call.SpeedText = line(2);
    // Code 3 becomes 9600 here and 3 again in Write. Text that matches no code stays in SpeedText
    // as it stands.
    for (const SpeedCode& code : kSpeedCodes) {
      if (line(2) == code.code) call.SpeedText = code.speed;
    }
    if (call.SpeedText == "LOCAL") call.LocalMode = true;
    call.City = line(3);
    call.SecurityLevel = Number32(line(4));
    call.MinutesAllowed = Number16(line(5));
    call.GraphicsText = line(6);
    call.ColourOn = call.GraphicsText == "COLOR";
    call.Password = line(7);
    call.UserRecord = Number16(line(8));
    call.MinutesOnline = Number16(line(9));
    call.LogonTime = Trim(line(11).substr(0, 5));
    call.LogonMinute = MinuteOfDayFromText(call.LogonTime);
    call.Conferences = line(12);
    call.FilesToday = Number32(line(13));
    call.DownloadKLimit = Number32(line(14));
    call.DownloadKToday = Number32(line(15));
    call.HomePhone = line(17);
    call.LastCallDate = line(18).substr(0, 8);
    for (char& c : call.LastCallDate) {
      if (c == '/') c = '-';
    }
    call.ExpertMode = line(19);
    call.Protocol = line(20);
    call.LastScanDate = line(21);
    call.TimesOn = Number16(line(22));
    call.PageLength = Number16(line(23));
    call.Uploads = Number32(line(25));
    call.Downloads = Number32(line(26));
    if (Upper(line(28)) == "LOCAL") {
      call.SpeedText = "LOCAL";
      call.LocalMode = true;
    }
    call.PortText = line(29);
    ApplyPortRule(call);
    call.Birthdate = line(30);
    call.NodeNumber = 1;
    if (!line(31).empty()) call.PortSpeedText = line(31);
    if (line(33).find("MNP") != std::string::npos) call.ErrorCorrecting = true;
    if (!line(35).empty()) {
      call.NodeNumber = Number16(line(35));
      if (call.NodeNumber < 1) call.NodeNumber = 1;
    }
    call.LocalDisplay = true;
  }

  void Write(const CallInfo& call) override {
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    auto number = [&](int64_t value, size_t n, Width width) {
      return NumberLine(value, line(n), width);
    };
    std::string speed = call.SpeedText;
    for (const SpeedCode& code : kSpeedCodes) {
      if (call.SpeedText == code.speed) speed = code.code;
    }
    // An entry's place in this list is its line number in the file, so adding or dropping one
    // would shift every line after it.
    const std::vector<std::string> out = {
        call.UserName,
        speed,
        call.City,
        number(call.SecurityLevel, 4, Width::k32),
        MinutesLine(call, line(5)),
        call.GraphicsText,
        call.Password,
        number(call.UserRecord, 8, Width::k16),
        number(call.MinutesOnline, 9, Width::k16),
        line(10),
        line(11),
        call.Conferences,
        number(call.FilesToday, 13, Width::k32),
        number(call.DownloadKLimit, 14, Width::k32),
        number(call.DownloadKToday, 15, Width::k32),
        KeptNumberLine(line(16), Width::k32),
        call.HomePhone,
        line(18),
        call.ExpertMode,
        call.Protocol,
        call.LastScanDate,
        number(call.TimesOn, 22, Width::k16),
        number(call.PageLength, 23, Width::k16),
        line(24),
        number(call.Uploads, 25, Width::k32),
        number(call.Downloads, 26, Width::k32),
        line(27),
        line(28),
        call.PortText,
        call.Birthdate,
        call.PortSpeedText,
        line(32),
        line(33),
        line(34),
        number(call.NodeNumber, 35, Width::k16),
        line(36),
    };
    WriteLineFile(*files_, path_, out, location::kWriteCallInfoBbs);
  }
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeCallInfoBbs() { return std::make_unique<CallInfoBbsFormat>(); }

}  // namespace door::dropfiles
