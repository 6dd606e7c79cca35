/*
 * Fills the call in two passes, first from the DOOR.SYS beside the given path and then from
 * USERINFO.DAT itself, so the later value wins where both supply one. The lines loaded on reading
 * stay with the object. Writing merges them with the current call into a full set of 19, so Read
 * has to come before Write.
 */
#include "door/dropfiles/door_sys.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// USERINFO.DAT: 19 lines read over what the DOOR.SYS beside it gave. Only USERINFO.DAT is
// written back.
class UserInfoFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsUserInfo; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    // A local reader, gone when Read returns: it fills the call, but nothing of it is kept for
    // Write.
    DoorSysFormat beside;
    beside.Read(DerivedPath(context.files, path, 12, "DOOR.SYS"), call, context);

    Load(path, call, context,
         {kBbsUserInfo, location::kCheckUserInfo, location::kReadUserInfo, 19,
          /*needed_lines=*/8});
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    call.UserName = line(1);
    call.SpeedText = line(2);
    call.ErrorCorrecting = line(5) == "Y";
    // Keeps the first five characters: "14:05:09" gives "14:05". An empty line is fine, as substr
    // at position 0 does not throw.
    call.LogonTime = Trim(line(6).substr(0, 5));
    call.LogonMinute = MinuteOfDayFromText(call.LogonTime);
    call.MinutesAllowed = Number16(line(8));
    call.SecondsAllowed = 0;  // the minutes here replace the time the DOOR.SYS beside gave
    call.Alias = line(15);
    call.LastScanDate = line(19);
  }

  void Write(const CallInfo& call) override {
    auto line = [this](size_t n) -> const std::string& { return Line(n); };
    // Position alone gives a line its meaning, so this order must match the numbers Read uses,
    // such as 15 for the alias.
    const std::vector<std::string> out = {
        call.UserName,
        call.SpeedText,
        line(3),
        line(4),
        YesNo(call.ErrorCorrecting),
        line(6),
        line(7),
        MinutesLine(call, line(8)),
        line(9),
        KeptNumberLine(line(10), Width::k16),
        KeptNumberLine(line(11), Width::k16),
        line(12),
        KeptNumberLine(line(13), Width::k16),
        line(14),
        call.Alias,
        line(16),
        KeptNumberLine(line(17), Width::k32),
        KeptNumberLine(line(18), Width::k32),
        Trim(call.LastScanDate),
    };
    WriteLineFile(*files_, path_, out, location::kWriteUserInfo);
  }
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeUserInfo() { return std::make_unique<UserInfoFormat>(); }

}  // namespace door::dropfiles
