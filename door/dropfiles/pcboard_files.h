#pragma once

#include <cstdint>
#include <filesystem>

#include "door/dropfiles/drop_file.h"
#include "door/dropfiles/pcboard_records.h"

// What the two PCBoard start-up modes share: PCBOARD.SYS, PCBOARD.DAT and the caller's record
// of the users file. The records are held whole from reading to writing; the writers change
// only the fields the door keeps up to date, at the records' offsets, and never recreate or
// truncate a file.
namespace door::dropfiles {

enum class PcbMode { kPcboardSys, kUsersSys };

struct PcbFiles {
  FileSystem* disk = nullptr;  // where they are, from the reader's context
  std::filesystem::path pcboard_sys;
  std::filesystem::path users_file;
  uint16_t user_record = 0;  // as PCBOARD.SYS gives it, 1-65535
  PcbSysRecord sys{};
  PcbUserRecord user{};
};

// Reads PCBOARD.SYS into files.sys and the call. A file shorter than its record ends the run
// with "Error reading PCBOARD.SYS"; an empty connect speed ends it silently.
void ReadPcbSys(PcbMode mode, CallInfo& call, const DropFileContext& context, PcbFiles& files);

// Finds the users file through PCBDAT or the PCBOARD.DAT beside `dat_base` (whose last
// `replace_last` characters give way to `dat_name`), reads the caller's record and takes its
// fields (in USERS.SYS mode only the dates).
void ReadPcbUser(PcbMode mode, const std::filesystem::path& dat_base, size_t replace_last,
                 std::string_view dat_name, CallInfo& call, const DropFileContext& context,
                 PcbFiles& files);

// The records with the door's changes put in; nothing is written yet, so a value that does not
// fit fails before any file is touched.
PcbSysRecord UpdatedPcbSys(const CallInfo& call, PcbMode mode, PcbSysRecord record);
PcbUserRecord UpdatedPcbUser(const CallInfo& call, PcbUserRecord record);

// Writes the users file's record and PCBOARD.SYS's in place.
void WritePcbRecords(const PcbFiles& files, const PcbUserRecord& user, const PcbSysRecord& sys);

}  // namespace door::dropfiles
