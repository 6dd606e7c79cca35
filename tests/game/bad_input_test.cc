// Damaged files: fields that spell no number, any byte, partial records. The game reads them
// by their value and goes on; it never crashes and never leaves a half record.
#include "tests/game/play_fixture.h"
#include "tests/support/game_access.h"

#include <cstring>
#include <set>

namespace game {
namespace {

using testing::PlayTest;

class BadInputTest : public PlayTest {};

TEST_F(BadInputTest, AGarbledPlayerRecordIsReadByItsValuesAndRewrittenWhole) {
  PlayerRecord ada = MakePlayerRecord("Ada Lovelace", 0, 0, "", "", "");
  std::memcpy(ada.Gold.bytes.data(), "12AB\xff\x00x", 7);
  std::memcpy(ada.Experience.bytes.data(), "\x01\x02\x03\x04\x05\x06\x07", 7);
  std::memcpy(ada.Level.bytes.data(), "\xde\xad\xbe\xef\x00\x00\x00\x00\x00\x00", 10);
  std::memcpy(ada.LastPlayed.bytes.data(), "99-99-0000", 10);
  std::string file = Bytes(ada) + std::string("\x00\xff partial", 10);
  folder.Put("PLAYERS.DAT", file);
  StartAtMenu();
  Menu('P');  // the garbage date is not today's text: she may play
  PlayQuestion(0);
  Type("QUIT");
  PressEnter();
  Run();
  const std::string players = PlayersBytes();
  ASSERT_GE(players.size(), 65u);
  EXPECT_EQ(players.substr(0, 65), Bytes(MakePlayerRecord("Ada Lovelace", 1012, 300, "Peasant",
                                                          "", "03-07-1996")));
  EXPECT_EQ(players.substr(65), file.substr(65));  // the partial tail is left as it was
}

TEST_F(BadInputTest, AQuestionFileWithGarbageRecordsAsksOnlyItsGoodQuestions) {
  std::string bytes;
  for (int n = 1; n <= 12; ++n) {
    QuestionRecord record = EncodeQuestion(n, "Question " + std::to_string(n) + "?", "Answer");
    if (n % 3 == 0) std::memcpy(record.Number.bytes.data(), "\xff#x", 3);  // no number
    bytes += door::BytesOf(record);
  }
  for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 37);  // a partial tail
  folder.Put("VRQUEST1.DAT", bytes);
  StartAtMenu();
  Menu('P');
  std::set<std::string> asked;
  for (int q = 0; q < 8; ++q) {
    Step(Prompt::kAnswer, [this, &asked] {
      asked.insert(std::string(TrimBlanks(DrawOf(game).question_text)));
      return std::string("Answer\r");
    });
  }
  Run();  // eight good questions: the ninth draw finds the order used up
  EXPECT_EQ(asked.size(), 8u);
  EXPECT_EQ(asked.count("Question 3?"), 0u);
  EXPECT_EQ(DayOf(game).correct_count, 8);
}

}  // namespace
}  // namespace game
