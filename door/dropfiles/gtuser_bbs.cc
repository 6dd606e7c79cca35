#include <algorithm>

#include "door/dropfiles/drop_file_io.h"
#include "door/dropfiles/formats.h"
#include "door/dropfiles/line_drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/kit_locations.h"

namespace door::dropfiles {
namespace {

// The 1-based position of the first blank at or after `start` (1-based), 0 when none.
size_t BlankFrom(const std::string& text, size_t start) {
  if (start == 0) start = 1;
  if (start > text.size()) return 0;
  const size_t found = text.find(' ', start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

// The text from position `from` up to, not including, position `to`, trimmed. A field with
// no blank before it is empty; one with no blank after it runs to the end of the line.
std::string Field(const std::string& text, size_t from, size_t to) {
  if (from == 0) return "";
  if (to == 0 || to < from) to = text.size() + 1;
  return Trim(text.substr(from - 1, to - from));
}

// The security level hidden in the first character of the line.
int32_t SecurityFromCharacter(unsigned char c) {
  if (c >= '0' && c <= '9') return 110 - c;
  if (c >= 'A' && c <= 'Z') return 117 - c;
  if (c >= 'a' && c <= 'z') return 123 - c;
  return 63;
}

// GTUSER.BBS: one line of blank-separated fields; never written back. The port and node come
// from the configuration file, set by Start before the reader runs.
class GtUserFormat : public LineDropFile {
 public:
  BbsKindCode Kind() const override { return kBbsGtUser; }

  void Read(const std::filesystem::path& path, CallInfo& call,
            const DropFileContext& context) override {
    Load(path, call, context, {kBbsGtUser, location::kCheckGtUser, location::kReadGtUser, 1,
                              /*needed_lines=*/1});
    const std::string& g = Line(1);
    call.SecurityLevel = SecurityFromCharacter(g.empty() ? 0 : static_cast<unsigned char>(g[0]));

    size_t p[10] = {};
    p[1] = BlankFrom(g, 1);
    for (int i = 2; i <= 6; ++i) p[i] = p[i - 1] == 0 ? 0 : BlankFrom(g, p[i - 1] + 1);
    p[7] = p[6] == 0 ? 0 : BlankFrom(g, p[6] + 2);
    p[8] = p[7] == 0 ? 0 : BlankFrom(g, p[7] + 1);
    p[9] = p[8] == 0 ? 0 : BlankFrom(g, p[8] + 1);

    call.FirstName = Field(g, p[1], p[2]);
    call.LastName = Field(g, p[2], p[3]);
    if (call.LastName == ";") call.LastName = " ";
    call.UserName = call.FirstName + " " + call.LastName;

    const std::string speed = Field(g, p[4], p[5]);
    const size_t comma = speed.find(',');
    if (comma != std::string::npos) {
      call.PortSpeedText = TrimRight(speed.substr(0, comma));
      call.SpeedText = TrimLeft(speed.substr(comma + 1));
    } else {
      call.SpeedText = speed;
    }
    if (speed.find("LOCAL") != std::string::npos) {
      call.SpeedText = "LOCAL";
      call.LocalMode = true;
    }
    if (Field(g, p[5], p[6]) == "ANSI") call.ColourOn = true;
    call.LastCallDate = Field(g, p[6], p[7]);
    const int64_t limit1 = ParseNumber(Field(g, p[7], p[8]), Width::k16).held;
    const int64_t limit2 = ParseNumber(Field(g, p[8], p[9]), Width::k16).held;

    call.LogonTime = g.size() >= 5 ? g.substr(g.size() - 5) : g;
    call.LogonMinute = MinuteOfDayFromText(call.LogonTime);
    const int64_t elapsed = NowOf(context.clock).MinuteOfDay() - int64_t{call.LogonMinute};
    call.MinutesAllowed =
        static_cast<int32_t>(HoldInWidth(std::min(limit1, limit2) - elapsed, Width::k16));
    call.LocalDisplay = true;
  }

  void Write(const CallInfo&) override {}
};

}  // namespace

std::unique_ptr<DropFileFormat> MakeGtUser() { return std::make_unique<GtUserFormat>(); }

}  // namespace door::dropfiles
