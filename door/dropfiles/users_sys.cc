/*
 * Carries a caller between the call and three fixed-layout files. Reading takes the two PCBoard
 * files first and USERS.SYS last, so that its values replace theirs, and keeps the raw records.
 * Writing starts from those records, changes only the fields a door may alter and puts them back,
 * so it depends on an earlier Read for the paths, the clock and the record length. The helpers at
 * the top turn stored text into call text and a date into a day number.
 */
#include <string>

#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/pcboard_files.h"
#include "door/dropfiles/text_fields.h"
#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/run_end.h"

namespace door::dropfiles {
namespace {

constexpr int kAliasRecordVersion = 1500;

// Every byte 0 becomes a blank, then the text is trimmed.
std::string NulRule(std::string_view field) {
  std::string text(field);
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return Trim(text);
}

// As the NUL rule, but an alias without a byte 0 keeps all its bytes, trailing blanks too.
std::string AliasRule(std::string_view field) {
  if (field.find('\0') == std::string_view::npos) return std::string(field);
  return NulRule(field);
}

// ExpirationDate (YYMMDD) as the day number USERS.SYS stores: 365.25 days a year since 1900,
// with no leap day inside the year.
int32_t ExpiryDayNumber(std::string_view date) {
  auto part = [&](size_t from) {
    // substr throws when its start lies past the end, so a part missing from a short or empty date
    // counts as 0.
    return from < date.size() ? Number16(date.substr(from, 2)) : int16_t{0};
  };
  static constexpr int kMonthOffset[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int64_t year = 1900 + part(0);
  const int month = part(2);
  const int64_t day = part(4);
  // A month outside 1-12 adds nothing and never indexes past the table.
  const int64_t offset = month >= 1 && month <= 12 ? kMonthOffset[month] : 0;
  // Works in hundredths of a day to stay in whole numbers; 69397500 is 1900 * 36525, so the year
  // 1900 gives 0. For "991231" this is 3615975 / 100 = 36159, then + 31 + 334 = 36524. An empty
  // date gives 0.
  return static_cast<int32_t>((year * 36525 - 69397500) / 100 + day + offset);
}

// USERS.SYS mode: USERS.SYS, the PCBOARD.SYS beside it and the caller's record of the users
// file. USERS.SYS supplies most of the caller; all three are written back.
class UsersSysFormat : public DropFileFormat {
 public:
  BbsKindCode Kind() const override { return kBbsUsersSys; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    call.BbsKind = kBbsUsersSys;
    users_sys_ = path;
    clock_ = context.clock;
    files_.pcboard_sys = DerivedPath(context.files, path, 9, "PCBOARD.SYS");
    ReadPcbSys(PcbMode::kUsersSys, call, context, files_);
    ReadPcbUser(PcbMode::kUsersSys, path, 9, "PCBOARD.DAT", call, context, files_);

    std::string bytes = ReadBytesAt(context.files, path, 0, sizeof(UsersSysAliasRecord), location::kReadUsersSys);
    // With fewer than two bytes there is no version to read; the size check below then throws.
    if (bytes.size() >= 2) {
      const WordField version{{static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1])}};
      with_alias_ = version.Get() >= kAliasRecordVersion;
    }
    const size_t size = with_alias_ ? sizeof(UsersSysAliasRecord) : sizeof(UsersSysRecord);
    if (bytes.size() < size) {
      throw RuntimeFailure(kErrInputPastEnd, location::kReadUsersSys,
                           path.string() + " is shorter than its " + std::to_string(size) +
                               "-byte record");
    }
    bytes.resize(sizeof(UsersSysAliasRecord), ' ');  // the alias part is unused when short
    record_ = RecordFromBytes<UsersSysAliasRecord>(bytes);
    const UsersSysRecord& users = record_.base;
    call.UserName = NulRule(users.user_name.Get());
    call.City = NulRule(users.city.Get());
    call.Password = NulRule(users.password.Get());
    call.WorkPhone = Trim(users.business_phone.Get());
    call.HomePhone = Trim(users.home_phone.Get());
    call.ExpertMode = users.expert.Get() == 1 ? "Y" : "N";
    call.Protocol = users.protocol.Get();
    call.SecurityLevel = users.security.Get();
    call.TimesOn = users.times_on.Get();
    call.PageLength = static_cast<int16_t>(users.page_length.Get());
    call.Uploads = users.uploads.Get();
    call.Downloads = users.downloads.Get();
    call.Comment = NulRule(users.comment.Get());
    call.MessagesLeft = users.messages_left.Get();
    // Without the alias part, call.Alias keeps what it held before, as the padding must not be
    // taken for a name.
    if (with_alias_) {
      call.Alias = record_.alias_flag.Get() == "0" ? "" : AliasRule(record_.alias.Get());
    }
  }

  void Write(const CallInfo& call) override {
    // Checks the page length and security level fit before anything is written.
    const PcbUserRecord user = UpdatedPcbUser(call, files_.user);
    const PcbSysRecord sys = UpdatedPcbSys(call, PcbMode::kUsersSys, files_.sys);
    // Works on a copy, so fields not set below go back as they were read and record_ itself stays
    // unchanged.
    UsersSysAliasRecord updated = record_;
    UsersSysRecord& users = updated.base;
    users.flag_39.Set(1);
    users.time_text.Set(HourMinuteText(NowOf(clock_)) + " ");
    users.protocol.SetUnlessSame(call.Protocol, [](std::string_view raw) { return std::string(raw); });
    users.security.Set(call.SecurityLevel);
    users.page_length.Set(call.PageLength);
    users.uploads.Set(call.Uploads);
    users.downloads.Set(call.Downloads);
    // Adds to the count as read, not to a running total, so a second Write does not count
    // TimeAdjust twice. Widening first keeps the sum from overflowing before Set gets it.
    users.minute_count.Set(int64_t{record_.base.minute_count.Get()} + call.TimeAdjust);
    users.expiry_day.Set(ExpiryDayNumber(call.ExpirationDate));
    users.messages_left.Set(call.MessagesLeft);
    if (with_alias_) updated.alias.SetUnlessSame(call.Alias, AliasRule);

    // All three records are complete before this first write, so an exception while building them
    // leaves the files as they were.
    WritePcbRecords(files_, user, sys);
    const std::string bytes = BytesOf(updated);
    // Writes only the length that was read: the blanks Read padded a short record with must not
    // reach the file.
    WriteBytesAt(*files_.disk, users_sys_, 0,
                 std::string_view(bytes).substr(0, with_alias_ ? sizeof(UsersSysAliasRecord)
                                                               : sizeof(UsersSysRecord)),
                 location::kWriteUsersSys);
  }

 private:
  std::filesystem::path users_sys_;
  // Not owned: Write takes the time through it, so the clock must outlive this object.
  Clock* clock_ = nullptr;
  PcbFiles files_;
  bool with_alias_ = false;
  UsersSysAliasRecord record_{};
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeUsersSys() { return std::make_unique<UsersSysFormat>(); }

}  // namespace door::dropfiles
