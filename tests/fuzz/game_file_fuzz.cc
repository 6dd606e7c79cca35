// One of the game's files read from any bytes while a whole day is played over it: the
// players file, the queens list, the question file or the setup file. Built once per file:
// VR_FUZZ_GAME_FILE names the file the input becomes; the others are the good ones of a play
// folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/records/data_files.h"
#include "game/records/player_record.h"
#include "game/records/question_file.h"
#include "game/records/queen_record.h"
#include "tests/fuzz/game_fuzz_support.h"

namespace {

// A name from the setup file must stay inside the folder: a copy destination or a data path
// reaching elsewhere would write wherever the fuzzer points. The separators go; what is left
// still has every other byte the fuzzer chose.
std::string KeptInsideFolder(std::string_view setup) {
  std::string kept(setup);
  for (char& c : kept) {
    if (c == '/' || c == '\\') c = '_';
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (::chdir(vr_fuzz::ScratchFolder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const vr_fuzz::GameFiles files;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string name = VR_FUZZ_GAME_FILE;
  files.Put();
  if (name == "SETUP.DAT") {
    // The data path's own join, with every byte (no file is touched by it).
    game::JoinDataPath(".", input, "PLAYERS.DAT");
    vr_fuzz::PutBytes(name, KeptInsideFolder(input));
  } else {
    vr_fuzz::PutBytes(name, input);
  }
  if (name == "VRQUEST1.DAT") {
    for (const game::QuestionRecord& record : game::QuestionRecordsOf(input)) {
      game::DecodeQuestion(record);
    }
  }

  vr_fuzz::GameRun run;
  run.Play();

  // The game's record files hold whole records after any run, save where they came with a
  // partial record at the end that no write reached.
  const auto players = std::filesystem::file_size("PLAYERS.DAT");
  const auto before_players = name == "PLAYERS.DAT" ? size : files.players.size();
  VR_FUZZ_CHECK(players % game::kPlayerRecordSize == 0 || players == before_players);
  const auto queens = std::filesystem::file_size("QUENSLST.DAT");
  const auto before_queens = name == "QUENSLST.DAT" ? size : files.queens.size();
  VR_FUZZ_CHECK(queens % game::kQueenRecordSize == 0 || queens == before_queens);
  return 0;
}
