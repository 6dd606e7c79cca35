/*
 * Joins the shared PCBoard functions to the drop file interface. Read fills files_ with paths and
 * raw records, and Write builds its output from them, so Read has to come first on the same
 * object.
 */
#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/pcboard_files.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// PCBOARD.SYS mode: PCBOARD.SYS and the caller's record of the users file.
class PcboardSysFormat : public DropFileFormat {
 public:
  BbsKindCode Kind() const override { return kBbsPcboardSys; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    call.BbsKind = kBbsPcboardSys;
    if (context.check_exists) context.check_exists(path, location::kCheckPcboardSys);
    files_.pcboard_sys = path;
    ReadPcbSys(PcbMode::kPcboardSys, call, context, files_);
    // Swapping the last 3 characters turns PCBOARD.SYS into PCBOARD.DAT in the same directory.
    ReadPcbUser(PcbMode::kPcboardSys, path, 3, "DAT", call, context, files_);
  }

  void Write(const CallInfo& call) override {
    // Build both records before writing either: an update that throws then leaves both files as
    // they were.
    const PcbUserRecord user = UpdatedPcbUser(call, files_.user);
    const PcbSysRecord sys = UpdatedPcbSys(call, PcbMode::kPcboardSys, files_.sys);
    WritePcbRecords(files_, user, sys);
  }

 private:
  PcbFiles files_;
};

}  // namespace

std::unique_ptr<DropFileFormat> MakePcboardSys() { return std::make_unique<PcboardSysFormat>(); }

}  // namespace door::dropfiles
