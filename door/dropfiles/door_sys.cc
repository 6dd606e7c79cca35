#include "door/dropfiles/door_sys.h"

#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// Line 18 holds the seconds the caller has left and line 19 the same time in minutes. The
// seconds count only when the two agree (to less than a minute, whichever way the BBS
// rounded): a line 18 that says something else is kept and the minutes rule.
int32_t SecondsGiven(std::string_view seconds_line, std::string_view minutes_line) {
  const ParsedNumber seconds = ParseNumber(seconds_line, Width::k32);
  const ParsedNumber minutes = ParseNumber(minutes_line, Width::k16);
  // A number that did not fit its width cannot be compared, and no time left or less counts as not
  // given.
  if (seconds.value <= 0 || seconds.overflowed || minutes.overflowed) return 0;
  const int64_t difference = seconds.value - minutes.value * 60;
  return difference > -60 && difference < 60 ? static_cast<int32_t>(seconds.value) : 0;
}

}  // namespace

void DoorSysFormat::Read(const std::filesystem::path& path, CallInfo& call,
                         const DropFileContext& context) {
  Load(path, call, context,
       {kBbsDoorSys, location::kCheckDoorSys, location::kReadDoorSys, 52,
        /*needed_lines=*/19});
  auto line = [this](size_t n) -> const std::string& { return Line(n); };

  call.PortText = Upper(line(1)) == "LOCAL" ? "COM0:" : line(1);
  call.SpeedText = line(2);
  ApplyPortRule(call);  // after the speed, so that an invalid port makes the call local
  call.NodeNumber = Number16(line(4));
  call.PortSpeedText = line(5);
  call.LocalDisplay = YesFlag(line(6));
  call.PrinterOn = YesFlag(line(7));
  call.PageBell = YesFlag(line(8));
  call.CallerAlarm = YesFlag(line(9));
  call.UserName = line(10);
  call.City = line(11);
  call.HomePhone = line(12);
  call.WorkPhone = line(13);
  call.Password = line(14);
  call.SecurityLevel = Number32(line(15));
  call.TimesOn = Number16(line(16));
  // The date is put together from its first two characters, the two after the first separator and
  // the last two, so 12/25/1993 also gives 12-25-93. The size tests matter: substr throws when it
  // starts past the end of the text, and size() - 2 would wrap round for a single character.
  const std::string& last_call = line(17);
  if (last_call.empty()) {
    call.LastCallDate.clear();  // nothing to turn into "--"
  } else {
    // 12/25/93 becomes 12-25-93.
    call.LastCallDate = last_call.substr(0, 2) + "-" +
                        (last_call.size() > 3 ? last_call.substr(3, 2) : "") + "-" +
                        (last_call.size() >= 2 ? last_call.substr(last_call.size() - 2) : last_call);
  }
  call.MinutesAllowed = Number16(line(19));
  call.SecondsAllowed = SecondsGiven(line(18), line(19));
  call.GraphicsText = Upper(line(20));
  call.ColourOn = call.GraphicsText == "GR" || call.GraphicsText == "RIP";
  call.PageLength = Number16(line(21));
  call.ExpertMode = line(22);
  call.Conferences = line(23);
  call.Conference = line(24);
  call.ExpirationDate = line(25);
  call.UserRecord = Number16(line(26));
  call.Protocol = line(27);
  call.Uploads = Number32(line(28));
  call.Downloads = Number32(line(29));
  call.DownloadKToday = Number32(line(30));
  call.DownloadKLimit = Number32(line(31));
  call.Birthdate = line(32);
  call.Alias = line(36);
  call.ErrorCorrecting = YesFlag(line(38));
  call.LastScanDate = line(43);
  call.LogonTime = line(44);
  call.LogonMinute = MinuteOfDayFromText(call.LogonTime);
  call.LastCallTime = line(45);
  call.FileLimit = Number32(line(46));
  call.FilesToday = Number32(line(47));
  call.UploadK = Number32(line(48));
  call.DownloadK = Number32(line(49));
  call.Comment = line(50);
  call.MessagesLeft = Number32(line(52));
  if (call.LogonTime.empty()) LogonNow(call, NowOf(context.clock));
}

void DoorSysFormat::Write(const CallInfo& call) {
  auto line = [this](size_t n) -> const std::string& { return Line(n); };
  auto number = [&](int64_t value, size_t n, Width width) {
    return NumberLine(value, line(n), width);
  };
  std::vector<std::string> out = {
      call.PortText,
      line(2),
      KeptNumberLine(line(3), Width::k16),
      number(call.NodeNumber, 4, Width::k16),
      call.PortSpeedText,
      YesNo(call.LocalDisplay),
      YesNo(call.PrinterOn),
      YesNo(call.PageBell),
      YesNo(call.CallerAlarm),
      call.UserName,
      call.City,
      call.HomePhone,
      call.WorkPhone,
      call.Password,
      number(call.SecurityLevel, 15, Width::k32),
      number(call.TimesOn, 16, Width::k16),
      call.LastCallDate,
      call.SecondsAllowed > 0 ? FormatNumber(call.SecondsLeft) : line(18),
      MinutesLine(call, line(19)),
      call.GraphicsText,
      number(call.PageLength, 21, Width::k16),
      call.ExpertMode,
      call.Conferences,
      TrimRight(call.Conference),
      call.ExpirationDate,
      number(call.UserRecord, 26, Width::k16),
      call.Protocol,
      number(call.Uploads, 28, Width::k32),
      number(call.Downloads, 29, Width::k32),
      number(call.DownloadKToday, 30, Width::k32),
      number(call.DownloadKLimit, 31, Width::k32),
      call.Birthdate,
  };
  // The short forms end after line 32 or 33, but only where the file had nothing further:
  // a long file is never cut short, whatever line 33 or 34 holds.
  auto empty_from = [&](size_t first) {
    // Looks at the lines as they were read, not at the call, so a logon time taken from the clock
    // does not make a short file longer.
    for (size_t n = first; n <= 52; ++n) {
      if (!line(n).empty()) return false;
    }
    return true;
  };
  if (!empty_from(33)) {
    out.push_back(line(33));
    if (!empty_from(34)) {
      const std::vector<std::string> rest = {
          line(34),
          line(35),
          call.Alias,
          line(37),
          YesNo(call.ErrorCorrecting),
          line(39),
          line(40),
          KeptNumberLine(line(41), Width::k16),
          KeptNumberLine(line(42), Width::k16),
          call.LastScanDate,
          call.LogonTime,
          call.LastCallTime,
          number(call.FileLimit, 46, Width::k32),
          number(call.FilesToday, 47, Width::k32),
          number(call.UploadK, 48, Width::k32),
          number(call.DownloadK, 49, Width::k32),
          call.Comment,
          KeptNumberLine(line(51), Width::k16),
          number(call.MessagesLeft, 52, Width::k32),
      };
      out.insert(out.end(), rest.begin(), rest.end());
    }
  }
  WriteLineFile(*files_, path_, out, location::kWriteDoorSys);
}

std::unique_ptr<DropFileFormat> MakeDoorSys() { return std::make_unique<DoorSysFormat>(); }

}  // namespace door::dropfiles
