// One drop-file format read from any bytes and, when the read goes through, written back.
// Built once per format: VR_FUZZ_DROP_FILE is the file's name, which chooses the reader.
// VR_FUZZ_INPUT_FILE, when set, is the file the input becomes instead (the PCBoard users
// file beside PCBOARD.SYS), the drop file itself then being its fixture.
#include <cstddef>
#include <cstdint>
#include <string>

#include "door/dropfiles/fuzz_entry.h"
#include "tests/fuzz/fuzz_support.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Surroundings surroundings;
  surroundings.Put();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
#ifdef VR_FUZZ_INPUT_FILE
  static const vr_fuzz::KeptFixture drop_file{VR_FUZZ_DROP_FILE_FIXTURE};
  vr_fuzz::PutBytes(vr_fuzz::ScratchFolder() / VR_FUZZ_INPUT_FILE, input);
  door::dropfiles::ReadAndWriteBack(VR_FUZZ_DROP_FILE, drop_file.bytes(), vr_fuzz::ScratchFolder());
#else
  door::dropfiles::ReadAndWriteBack(VR_FUZZ_DROP_FILE, input, vr_fuzz::ScratchFolder());
#endif
  return 0;
}
