#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/line_drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// DOOR32.SYS: 11 lines naming the line the caller is on; no BBS reads it back.
class Door32SysFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsDoor32Sys; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    Load(path, call, context,
         {kBbsDoor32Sys, location::kCheckDoor32Sys, location::kReadDoor32Sys, 11,
          /*needed_lines=*/9});
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    call.CommType = Number16(line(1));
    call.LineHandle = Number32(line(2));
    call.SpeedText = line(3);
    call.PortSpeedText = line(3);
    // Comm type 0 with no handle is a call at the sysop's keyboard. Which line carries any
    // other call (a socket, a terminal, the standard streams) is Start's decision.
    if (call.CommType == 0 && call.LineHandle < 0) call.SpeedText = "LOCAL";
    call.BbsName = line(4);
    call.UserRecord = Number16(line(5));
    // Callers know each other by their handles, and the bulletins are public: the handle is
    // the player's name, the real name only when there is no handle.
    call.UserName = line(7).empty() ? line(6) : line(7);
    call.Alias = line(7);
    call.SecurityLevel = Number32(line(8));
    call.MinutesAllowed = Number16(line(9));
    call.GraphicsText = line(10);
    if (Number16(line(10)) >= 1) {
      call.AnsiGraphics = true;
      call.ColourOn = true;
    }
    call.NodeNumber = Number16(line(11));
    if (call.NodeNumber < 1) call.NodeNumber = 1;
    call.LocalDisplay = true;
    LogonNow(call, NowOf(context.clock));
    call.TimesOn = 1;
  }

  void Write(const CallInfo&) override {}
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeDoor32Sys() { return std::make_unique<Door32SysFormat>(); }

}  // namespace door::dropfiles
