/*
 * Reads DORINFOx.DEF into a CallInfo and writes it back as 12 or 13 lines. Read takes the caller
 * and the line from the text, the node from the file's name and the logon from the clock. Write
 * mixes the call's fields with the lines Read kept, so it relies on an earlier Read.
 */
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/line_drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// DORINFOx.DEF: 12 or 13 lines, named for the node (DORINFO2.DEF).
class DorinfoFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsDorinfo; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    Load(path, call, context,
         {kBbsDorinfo, location::kCheckDorinfo, location::kReadDorinfo, 13,
          /*needed_lines=*/12});
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    call.BbsName = line(1);
    call.PortText = line(4);
    const size_t blank = line(5).find(' ');
    call.SpeedText = blank == std::string::npos ? line(5) : line(5).substr(0, blank);
    ApplyPortRule(call);
    if (call.PortNumber != 0) call.LocalMode = false;
    call.FirstName = line(7);
    call.LastName = line(8);
    call.UserName = call.FirstName + " " + call.LastName;
    call.City = line(9);
    call.GraphicsText = line(10);
    // Anything but 0 counts as colour, an empty line included.
    call.ColourOn = TrimRight(call.GraphicsText) != "0";
    call.SecurityLevel = Number32(line(11));
    call.MinutesAllowed = Number16(line(12));

    // The node is in the file's name (the "1" of DORINFO1.DEF), not in its folder.
    const std::string name = path.string();
    // DORINFO2.DEF is 12 characters long and its digit is the eighth, at index 7. A path of fewer
    // than 8 characters gives no digit to read.
    const std::string last12 = name.size() >= 12 ? name.substr(name.size() - 12) : name;
    call.NodeNumber = Number16(last12.size() >= 8 ? last12.substr(7, 1) : "");
    if (call.NodeNumber == 0) call.NodeNumber = 1;
    call.LocalDisplay = true;
    call.PortSpeedText = call.SpeedText;
    LogonNow(call, NowOf(context.clock));
    // No line read here tells the number of calls or the last one's date, so fixed values stand
    // in.
    call.TimesOn = 1;
    call.LastCallDate = "01-01-80";
  }

  void Write(const CallInfo& call) override {
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    std::vector<std::string> out = {
        Trim(call.BbsName),
        line(2),
        line(3),
        call.LocalMode ? "COM0" : call.PortText,
        line(5),
        line(6),
        call.FirstName,
        call.LastName,
        call.City,
        call.GraphicsText,
        NumberLine(call.SecurityLevel, line(11), Width::k32),
        MinutesLine(call, line(12)),
    };
    if (!line(13).empty()) out.push_back(line(13));
    WriteLineFile(*files_, path_, out, location::kWriteDorinfo);
  }
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeDorinfo() { return std::make_unique<DorinfoFormat>(); }

}  // namespace door::dropfiles
