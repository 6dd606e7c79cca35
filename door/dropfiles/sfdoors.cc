/*
 * Turns the numbered lines of SFDOORS.DAT into call fields and writes them back in the same order.
 * Load must come first in Read, as it fills the lines and sets the path and file system that Write
 * uses. Write takes some lines from the call and others from the text as read, so it depends on an
 * earlier Read by the same object.
 */
#include <cstdio>

#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/line_drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// SFDOORS.DAT: 32 or 33 lines.
class SfDoorsFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsSfDoors; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    Load(path, call, context,
         {kBbsSfDoors, location::kCheckSfDoors, location::kReadSfDoors, 33,
          /*needed_lines=*/7});
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    const WallTime now = NowOf(context.clock);
    call.LocalDisplay = true;
    char today[16];
    // The remainders keep each part to two digits: 5 March 2024 gives "03-05-24".
    std::snprintf(today, sizeof today, "%02d-%02d-%02d", now.month % 100, now.day % 100,
                  now.year % 100);
    call.LastCallDate = today;
    LogonNow(call, now);
    call.TimesOn = 1;

    call.UserRecord = Number16(line(1));
    call.UserName = line(2);
    call.Password = line(3);
    call.FirstName = line(4);
    // Any text whose number is 0, an empty line included, means a local call. Write turns "LOCAL"
    // back into "0".
    call.SpeedText = ParseNumber(line(5), Width::k32).value != 0 ? line(5) : "LOCAL";
    call.PortNumber = Number16(line(6));
    call.MinutesAllowed = Number16(line(7));
    if (Upper(line(10)) == "TRUE") {
      call.AnsiGraphics = true;
      call.ColourOn = true;
    }
    call.SecurityLevel = Number32(line(11));
    call.Uploads = Number32(line(12));
    call.Downloads = Number32(line(13));
    // Line 15 is the logon time in seconds; the minute of the day keeps the clock's value.
    const int64_t seconds = ParseNumber(line(15), Width::k32).held;
    // 45296 seconds gives "12:34". The parts are not padded, so 29100 gives "8:5".
    call.LogonTime = std::to_string(seconds / 3600) + ":" + std::to_string((seconds % 3600) / 60);
    if (Upper(line(21)) == "TRUE") call.ErrorCorrecting = true;
    call.NodeNumber = Number16(line(24));
    call.FilesToday = Number32(line(26));
    call.DownloadKLimit = Number32(line(27));
    call.DownloadKToday = Number32(line(28));
    call.UploadK = Number32(line(29));
    call.DownloadK = Number32(line(30));
    call.HomePhone = line(31);
    call.City = line(32);
  }

  void Write(const CallInfo& call) override {
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    // Pairs a value with the line it was read from, so that NumberLine can return an oversized
    // number as its original text.
    auto number = [&](int64_t value, size_t n, Width width) {
      return NumberLine(value, line(n), width);
    };
    // The position in this list is the line number, so an entry added or dropped shifts all lines
    // after it. Even a file that came with 7 lines goes back with these 32.
    std::vector<std::string> out = {
        number(call.UserRecord, 1, Width::k16),
        call.UserName,
        call.Password,
        call.FirstName,
        call.SpeedText == "LOCAL" ? "0" : call.SpeedText,
        number(call.PortNumber, 6, Width::k16),
        MinutesLine(call, line(7)),
        KeptNumberLine(line(8), Width::k32),
        line(9),
        line(10),
        number(call.SecurityLevel, 11, Width::k32),
        number(call.Uploads, 12, Width::k32),
        number(call.Downloads, 13, Width::k32),
        KeptNumberLine(line(14), Width::k16),
        KeptNumberLine(line(15), Width::k32),
        // The number read, unconverted: the line must not grow with every call.
        KeptNumberLine(line(16), Width::k32),
        line(17),
        line(18),
        line(19),
        line(20),
        call.ErrorCorrecting ? "TRUE" : "FALSE",
        line(22),
        line(23),
        number(call.NodeNumber, 24, Width::k16),
        KeptNumberLine(line(25), Width::k32),
        number(call.FilesToday, 26, Width::k32),
        number(call.DownloadKLimit, 27, Width::k32),
        number(call.DownloadKToday, 28, Width::k32),
        number(call.UploadK, 29, Width::k32),
        number(call.DownloadK, 30, Width::k32),
        call.HomePhone,
        call.City,
    };
    if (!line(33).empty()) out.push_back(line(33));
    WriteLineFile(*files_, path_, out, location::kWriteSfDoors);
  }
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeSfDoors() { return std::make_unique<SfDoorsFormat>(); }

}  // namespace door::dropfiles
