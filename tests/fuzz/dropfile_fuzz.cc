// One drop-file format read from any bytes and, when the read goes through, written back.
// Built once per format: VR_FUZZ_DROP_FILE is the file's name, which chooses the reader.
// VR_FUZZ_INPUT_FILE, when set, is the file the input becomes instead (the PCBoard users
// file beside PCBOARD.SYS), the drop file itself then being its fixture.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "door/dropfiles/drop_file.h"
#include "door/dropfiles/text_fields.h"
#include "door/platform/fake_clock.h"
#include "door/platform/posix_file_system.h"
#include "door/run_end.h"
#include "door/error_codes.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/drop_file_round_trip.h"

namespace {

struct Surroundings {
  vr_fuzz::KeptFixture door_sys{"dropfiles/door52.sys"};
  vr_fuzz::KeptFixture pcboard_sys{"dropfiles/pcboard/pcboard.sys"};
  vr_fuzz::KeptFixture users{"dropfiles/pcboard/main/users"};
  std::string pcboard_dat;

  Surroundings() {
    // PCBOARD.DAT's line 29 names the users file.
    pcboard_dat = std::string(28, '\n') + (vr_fuzz::ScratchFolder() / "USERS").string() + "\n";
  }
  // The companion files as the BBS left them; the writers change some of them.
  void Put() const {
    const auto& folder = vr_fuzz::ScratchFolder();
    door_sys.PutAt(folder / "DOOR.SYS");
    pcboard_sys.PutAt(folder / "PCBOARD.SYS");
    users.PutAt(folder / "USERS");
    vr_fuzz::PutBytes(folder / "PCBOARD.DAT", pcboard_dat);
  }
};

// Reads the drop file and writes it back with the minutes left it was read with; returns the
// bytes written, or nothing when the read or the write ended the way bad input ends.
[[maybe_unused]] std::optional<std::string> WriteBackUnchanged(const std::filesystem::path& path) {
  auto format = door::SelectDropFileFormat(door::dropfiles::Upper(path.string()));
  if (format == nullptr) return std::nullopt;
  static door::FakeClock clock;
  clock.SetWallTime(door::WallTime{2026, 12, 23, 10, 10, 0});
  const door::Environment environment;
  static door::PosixFileSystem files;
  door::DropFileContext context{[](const std::filesystem::path&, int) {}, environment, files,
                                &clock, {}};
  try {
    door::CallInfo call;
    format->Read(path, call, context);
    call.MinutesLeft = call.MinutesAllowed;
    format->Write(call);
  } catch (const door::RuntimeFailure&) {
    return std::nullopt;
  } catch (const door::RunEnded&) {
    return std::nullopt;
  }
  return vr_fuzz::Bytes(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Surroundings surroundings;
  surroundings.Put();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
#ifdef VR_FUZZ_INPUT_FILE
  static const vr_fuzz::KeptFixture drop_file{VR_FUZZ_DROP_FILE_FIXTURE};
  vr_fuzz::PutBytes(vr_fuzz::ScratchFolder() / VR_FUZZ_INPUT_FILE, input);
  door::test::ReadAndWriteBack(VR_FUZZ_DROP_FILE, drop_file.bytes(), vr_fuzz::ScratchFolder());
#else
  door::test::ReadAndWriteBack(VR_FUZZ_DROP_FILE, input, vr_fuzz::ScratchFolder());

  // What the writer hands back must read back as the same call: handed back call after call
  // with nothing changed, the file settles. (A field the format converts on the way, such
  // as DOOR.SYS's last-call date, may take a few calls to settle when the BBS wrote garbage
  // there; it must never keep growing.)
  surroundings.Put();
  const std::filesystem::path path = vr_fuzz::ScratchFolder() / VR_FUZZ_DROP_FILE;
  vr_fuzz::PutBytes(path, input);
  std::optional<std::string> last = WriteBackUnchanged(path);
  for (int call = 2; last && call <= 4; ++call) {
    const std::optional<std::string> next = WriteBackUnchanged(path);
    VR_FUZZ_CHECK(next.has_value());  // what the writer wrote, the reader reads
    if (call == 4) VR_FUZZ_CHECK(*next == *last);
    last = next;
  }
#endif
  return 0;
}
