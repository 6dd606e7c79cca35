#pragma once

#include "door/dropfiles/line_drop_file.h"

namespace door::dropfiles {

// DOOR.SYS: 52 lines, written back with 32, 33 or 52 of them. Also read, and not written
// back, beside USERINFO.DAT.
class DoorSysFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsDoorSys; }
  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override;
  void Write(const CallInfo& call) override;
};

}  // namespace door::dropfiles
