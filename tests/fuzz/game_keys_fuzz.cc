// Any bytes from the caller through a whole game: each piece of the input (cut at 0xFF) is
// typed the next time the game waits, from the title on, with the sysop's console attached.
// Nothing the caller sends may crash the game, reach the sysop's keys or leave a record file
// with a partial record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/records/player_record.h"
#include "game/records/queen_record.h"
#include "tests/fuzz/game_fuzz_support.h"
#include "tests/support/door_access.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (::chdir(vr_fuzz::ScratchFolder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vr_fuzz::GameFiles files;
  files.Put();
  vr_fuzz::GameRun run(false);
  run.platform.console.SetAttached(true);
  door::DoorAccess(run.door).Call().LocalDisplay = true;
  door::DoorAccess(run.door).Call().SecurityLevel = 50;
  for (std::string_view piece :
       vr_fuzz::Pieces(std::string_view(reinterpret_cast<const char*>(data), size))) {
    run.platform.waiter.CallerTypes(std::string(piece));
  }
  run.Play();

  VR_FUZZ_CHECK(door::DoorAccess(run.door).Call().TimeAdjust == 0);
  VR_FUZZ_CHECK(door::DoorAccess(run.door).Call().SecurityLevel == 50);
  VR_FUZZ_CHECK(run.platform.shell.run_count == 0);
  VR_FUZZ_CHECK(std::filesystem::file_size("PLAYERS.DAT") % game::kPlayerRecordSize == 0);
  VR_FUZZ_CHECK(std::filesystem::file_size("QUENSLST.DAT") % game::kQueenRecordSize == 0);
  return 0;
}
