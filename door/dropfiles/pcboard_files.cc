/*
 * Moves a caller's data between CallInfo and two files of fixed layout, PCBOARD.SYS and the
 * PCBoard users file. ReadPcbSys has to run first, because it sets the disk pointer and the record
 * number from which ReadPcbUser works out its offset. Both readers keep the raw record in
 * PcbFiles. The Updated functions work on copies of those records, so bytes that no field is set
 * for go back as read, and WritePcbRecords puts the results at the offsets they came from.
 */
#include "door/dropfiles/pcboard_files.h"

#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/text_fields.h"
#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/run_end.h"

namespace door::dropfiles {
namespace {

constexpr size_t kPcboardDatUsersLine = 29;

// PCBoard's flags are the texts "-1" (yes) and " 0".
bool MinusOneFlag(const TextField<2>& field) { return field.Get() == "-1"; }
std::string MinusOneFlagText(bool flag) { return flag ? "-1" : " 0"; }

// Same is for fields the reader took as stored, Trimmed for those it trimmed. Each SetUnlessSame
// call below has to name the one that matches its reader, or an unchanged field would be compared
// in the wrong form.
std::string Same(std::string_view text) { return std::string(text); }
std::string Trimmed(std::string_view text) { return Trim(text); }

// YYMMDD as MM-DD-YY.
std::string CallDateFromRecord(std::string_view field) {
  // "240315" gives "03-15-24". A blank field gives "--", as the test in part keeps substr from
  // starting past the end.
  const std::string date = Trim(field);
  auto part = [&](size_t from) { return from < date.size() ? date.substr(from, 2) : ""; };
  return part(2) + "-" + part(4) + "-" + part(0);
}

// MM-DD-YY back to YYMMDD: its last two characters, its first two, its characters 4-5.
std::string CallDateForRecord(std::string_view date) {
  const std::string text(date);
  const std::string last = text.size() >= 2 ? text.substr(text.size() - 2) : text;
  // "03-15-24" gives "24" + "03" + "15", that is 240315. The length test keeps substr from
  // throwing on a text too short to hold a day.
  return last + text.substr(0, 2) + (text.size() > 3 ? text.substr(3, 2) : "");
}

// Refuses a value outside 0-255, since the cast alone would wrap it: 256 would be stored as 0.
uint8_t ByteInRange(int64_t value, std::string_view what) {
  if (value < 0 || value > 255) {
    throw RuntimeFailure(kErrIllegalFunctionCall, location::kPcboardFieldRange,
                         std::string(what) + " does not fit PCBoard's one-byte field");
  }
  return static_cast<uint8_t>(value);
}

// Does not return: the notice goes to the callback if there is one, then the throw ends the read.
// Callers rely on this and carry on without a return of their own.
void EndWithNotice(const DropFileContext& context, std::string_view notice, int location) {
  if (context.end_with_notice) context.end_with_notice(notice);
  throw RuntimeFailure(kErrInputPastEnd, location, std::string(notice));
}

}  // namespace

void ReadPcbSys(PcbMode mode, CallInfo& call, const DropFileContext& context, PcbFiles& files) {
  // Kept for WritePcbRecords, which is given no context.
  files.disk = &context.files;
  const std::string bytes = ReadBytesAt(context.files, files.pcboard_sys, 0, sizeof(PcbSysRecord),
                                        location::kReadPcboardSys);
  // A short read must stop here, before the bytes are taken as a whole record.
  if (bytes.size() < sizeof(PcbSysRecord)) {
    EndWithNotice(context, "Error reading PCBOARD.SYS", location::kShortPcboardSys);
  }
  files.sys = RecordFromBytes<PcbSysRecord>(bytes);
  const PcbSysRecord& sys = files.sys;
  call.SpeedText = Upper(Trim(sys.connect_speed.Get()));
  call.PortSpeedText = Trim(sys.port_speed.Get());
  // PCBoard's way of saying there is no caller: the door ends at once and writes nothing.
  if (call.SpeedText.empty()) throw RunEnded(0);

  // Only PCBOARD.SYS mode takes the password, the minutes online and the full name from this
  // record; in USERS.SYS mode those call fields stay as they were.
  const bool own_mode = mode == PcbMode::kPcboardSys;
  call.LocalDisplay = MinusOneFlag(sys.display);
  call.PrinterOn = MinusOneFlag(sys.printer);
  call.PageBell = MinusOneFlag(sys.page_bell);
  call.CallerAlarm = MinusOneFlag(sys.caller_alarm);
  call.SysopNextFlag = Trim(sys.sysop_next.Get());
  call.ErrorCorrecting = MinusOneFlag(sys.error_corrected);
  const bool graphics = sys.graphics.Get() == "Y";
  call.GraphicsText = graphics ? "Y" : "N";
  call.ColourOn = graphics;
  call.UserRecord = sys.user_record.Get();
  // The unsigned reading is the one used for file offsets, so that records up to 65535 can be
  // reached.
  files.user_record = sys.user_record.Unsigned();
  call.FirstName = Trim(sys.first_name.Get());
  if (own_mode) call.Password = Trim(sys.password.Get());
  call.LogonMinute = sys.logon_minute.Get();
  if (own_mode) call.MinutesOnline = sys.minutes_online.Get();
  call.LogonTime = sys.logon_time.Get();
  if (own_mode) call.UserName = Trim(sys.full_name.Get());
  call.MinutesAllowed = sys.minutes_left.Get();
  call.NodeNumber = static_cast<int16_t>(sys.node.Get());
  call.PortNumber = Number16(sys.port_digit.Get());
}

void ReadPcbUser(PcbMode mode, const std::filesystem::path& dat_base, size_t replace_last,
                 std::string_view dat_name, CallInfo& call, const DropFileContext& context,
                 PcbFiles& files) {
  std::filesystem::path dat;
  // PCBDAT, when set, wins over the PCBOARD.DAT derived from the drop file's own path.
  if (auto named = Lookup(context.environment, "PCBDAT")) {
    dat = PathFromDosText(context.files, *named, "PCBDAT", location::kUsersFilePath);
  } else {
    dat = DerivedPath(context.files, Trim(dat_base.string()), replace_last, dat_name);
  }
  const auto lines = SplitLines(ReadWholeFile(context.files, dat, location::kReadPcboardDat),
                                kPcboardDatUsersLine, true);
  const std::string& users_line = lines[kPcboardDatUsersLine - 1];
  if (users_line.empty()) {
    throw RuntimeFailure(kErrFileNotFound, location::kReadPcboardDat,
                         dat.string() + " line 29 names no users file");
  }
  files.users_file = PathFromDosText(context.files, users_line, dat.string() + " line 29",
                                     location::kUsersFilePath);

  // Records count from 1. For 0 the subtraction below would wrap to 4294967295 and give an offset
  // far beyond any real record.
  if (files.user_record == 0) {
    throw RuntimeFailure(kErrBadRecordNumber, location::kUsersFileRecordNumber,
                         "PCBOARD.SYS gives user record 0");
  }
  // Record 1 starts at offset 0 and record 3 at 2 × 400 = 800.
  const uint64_t offset = uint64_t{files.user_record - 1u} * sizeof(PcbUserRecord);
  const std::string bytes = ReadBytesAt(context.files, files.users_file, offset,
                                        sizeof(PcbUserRecord), location::kReadUsersFile);
  if (bytes.size() < sizeof(PcbUserRecord)) {
    throw RuntimeFailure(kErrInputPastEnd, location::kReadUsersFile,
                         files.users_file.string() + " has no whole record " +
                             std::to_string(files.user_record));
  }
  files.user = RecordFromBytes<PcbUserRecord>(bytes);
  const PcbUserRecord& user = files.user;
  call.LastCallDate = CallDateFromRecord(user.last_call_date.Get());
  call.LastScanDate = user.last_scan_date.Get();
  call.ExpirationDate = user.expiry_date.Get();
  // The whole record is already in files.user, so leaving early limits only what the call
  // receives, not what can be written back.
  if (mode == PcbMode::kUsersSys) return;
  call.City = Trim(user.city.Get());
  call.WorkPhone = Trim(user.business_phone.Get());
  call.HomePhone = Trim(user.home_phone.Get());
  call.ExpertMode = user.expert.Get();
  call.Protocol = user.protocol.Get();
  call.SecurityLevel = user.security.Get();
  call.TimesOn = user.times_on.Get();
  call.PageLength = static_cast<int16_t>(user.page_length.Get());
  call.Uploads = user.uploads.Get();
  call.Downloads = user.downloads.Get();
  call.Comment = user.comment.Get();
}

// Takes the record by value, so the caller's copy stays as read. The mode makes no difference to
// the result.
PcbSysRecord UpdatedPcbSys(const CallInfo& call, PcbMode, PcbSysRecord record) {
  record.display.Set(MinusOneFlagText(call.LocalDisplay));
  record.printer.Set(MinusOneFlagText(call.PrinterOn));
  record.page_bell.Set(MinusOneFlagText(call.PageBell));
  record.caller_alarm.Set(MinusOneFlagText(call.CallerAlarm));
  record.sysop_next.SetUnlessSame(call.SysopNextFlag, Trimmed);
  // Written from GraphicsText, not from ColourOn, so a door that changes only ColourOn leaves this
  // flag alone.
  record.graphics.Set(call.GraphicsText == "Y" ? "Y" : "N");
  record.minutes_online.Set(HoldInWidth(call.MinutesOnline, Width::k16));
  // Offset 80 is never changed by the door; its bytes stay as read in both modes.
  record.minutes_left.Set(HoldInWidth(std::max(call.MinutesLeft, 0), Width::k16));
  return record;
}

// Text fields go through SetUnlessSame, while numbers are set outright. The security level and
// page length have one byte each, and a value that does not fit throws from here, before
// WritePcbRecords is reached.
PcbUserRecord UpdatedPcbUser(const CallInfo& call, PcbUserRecord record) {
  record.city.SetUnlessSame(call.City, Trimmed);
  record.business_phone.SetUnlessSame(call.WorkPhone, Trimmed);
  record.home_phone.SetUnlessSame(call.HomePhone, Trimmed);
  // The date goes back turned as read; a date the door did not change keeps its bytes.
  if (call.LastCallDate != CallDateFromRecord(record.last_call_date.Get())) {
    record.last_call_date.Set(CallDateForRecord(call.LastCallDate));
  }
  record.expert.SetUnlessSame(call.ExpertMode, Same);
  record.protocol.SetUnlessSame(call.Protocol, Same);
  record.last_scan_date.SetUnlessSame(call.LastScanDate, Same);
  record.security.Set(ByteInRange(call.SecurityLevel, "The security level"));
  record.times_on.Set(call.TimesOn);
  record.page_length.Set(ByteInRange(call.PageLength, "The page length"));
  record.uploads.Set(call.Uploads);
  record.downloads.Set(call.Downloads);
  record.comment.SetUnlessSame(call.Comment, Same);
  record.expiry_date.SetUnlessSame(call.ExpirationDate, Same);
  return record;
}

// Dereferences files.disk, so ReadPcbSys must have run on the same PcbFiles. The users file goes
// first; if that write throws, PCBOARD.SYS is not touched.
void WritePcbRecords(const PcbFiles& files, const PcbUserRecord& user, const PcbSysRecord& sys) {
  const uint64_t offset = uint64_t{files.user_record - 1u} * sizeof(PcbUserRecord);
  WriteBytesAt(*files.disk, files.users_file, offset, BytesOf(user), location::kWriteUsersFile);
  WriteBytesAt(*files.disk, files.pcboard_sys, 0, BytesOf(sys), location::kWritePcboardSys);
}

}  // namespace door::dropfiles
