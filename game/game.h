#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "door/face.h"
#include "game/league/league_game.h"
#include "game/records/player_record.h"
#include "game/records/players_file.h"
#include "game/records/question_file.h"
#include "game/records/records_lock.h"
#include "game/records/queen_record.h"
#include "game/scores/high_scores.h"
#include "game/screens/notice.h"
#include "game/records/setup_file.h"

// The game: Virelanthorne. It reaches the caller only through the door kit.
namespace game {

inline constexpr int kQuestionsInOrder = 500;

// The game's copy of the reigning Queen's record: the texts as found in the players file (full
// field width, trailing blanks kept) and her record number.
struct ReigningQueenCopy {
  std::string Name;
  std::string Level;
  std::string QueenFlag;
  std::string Gold;
  std::string Experience;
  std::string LastPlayed;
  int64_t RecordNumber = 0;
};

// The caller's day in this run: her record as the players file has it (found or enrolled at
// start-up, changed by each award and saved by SavePlayer), and the day's tries and awards.
struct PlayerDay {
  // The caller, as stored in the players file.
  std::string PlayerName;
  int64_t Gold = 0;
  int64_t Experience = 0;
  std::string Level = "Peasant";
  std::string QueenFlag = "N";
  std::string LastPlayed;
  int64_t RecordNumber = 0;   // count + 1 for a new player

  bool NewPlayer = false;
  bool PlayedThisRun = false;

  int Try = 1;
  int CorrectCount = 0;
  int AwardGold = 1000;
  int AwardExperience = 300;
};

// The question order of this run and the question drawn from it: filled and shuffled at
// start-up, drawn from by the question loop.
struct QuestionDraw {
  static constexpr int QuestionsPerDay = 10;
  int QuestionCount = 0;      // questions drawn in this run's play
  std::array<int, kQuestionsInOrder + 1> QuestionOrder{};  // index 1-500
  int OrderPosition = 0;

  // The question being asked, unscrambled, 58 characters each with their trailing blanks.
  std::string QuestionText;
  std::string AnswerText;
  std::string Hint;
};

// The reign as this run knows it: the Queen found at start-up (again after a coronation or
// at quit), and the shares she collects from this caller's missed questions.
struct Reign {
  bool QueenExists = false;
  ReigningQueenCopy ReigningQueen;
  int64_t QueenGoldShare = 0;
  int64_t QueenExperienceShare = 0;
};

// How a run is set up beyond the call itself: where the play folder is (SETUP.DAT and, unless
// it says otherwise, the data files) and, for tests, a fixed seed for the question order.
struct GameOptions {
  std::filesystem::path directory = ".";
  std::optional<uint32_t> random_seed;
};

// What a typed answer came to: another try at the same question, the turns used up, a right
// answer, or a right answer whose gold wins the crown (the coronation still to be made).
enum class AnswerVerdict { kTryAgain, kTurnsUp, kRight, kCrowned };

// One run of the game for one caller. Owns GameSetup and the run's records; drives the kit.
class Game {
 public:
  explicit Game(door::Face& door, GameOptions options = {});
  // Its parts hold references into it (the setup file, the records lock's flag).
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The whole program after the kit object exists: product name, Start, then StartGame.
  void RunDoor(const std::vector<std::string>& arguments, const door::Environment& environment);
  // Everything after Start: the failure handler, ANSI, colour, setup file, title, the
  // caller's record, the question order and the main loop. Ends the run through the kit.
  void StartGame();

  door::Face& Kit() { return door_; }

  // --- The steps below are the game's own; tests and tools drive them one at a time.
  void ReadGameSetup();
  void FindOrEnrolPlayer();
  void FindReigningQueen();
  // Loads the wanted question; false (only Try and the awards set) when the file has none.
  bool LoadQuestion(int number);

  // Writes the caller's record, whole, under the records lock, with today's date: at the
  // start of her day, after each award and at the end of her play.
  void SavePlayer();
  // The crown test after a right answer that makes her a Princess: true when she out-golds
  // the Queen of the copy read when play began (or nobody reigns); her flag is then "Y".
  bool CheckCrown();
  // The coronation, after the crown test is made again under the records lock: false (and
  // nothing but the caller's own record written) when a richer Queen reigns by then.
  bool CrownNewQueen();
  // The shares the Queen collected in this run, added to her record as the file holds it.
  void CreditQueen();

  // The day number of a date text; an impossible year (below 1583) shows the local message
  // and ends the program at once.
  int32_t Date2Julian(std::string_view date) const;

  // --- The records side: the Queen, high scores, bulletins and text pages.
  void ShowQueenNotice();
  bool ListQueens();          // false when nobody has ever been crowned
  // The quit's score bulletins, HIGH15.ANS (with the Queen found again) then HIGH15.ASC.
  void WriteAnsiBulletin();
  void WriteAsciiBulletin();
  // The run's high scores: the ranking, its listing and the bulletins.
  HighScores& Scores() { return scores_; }
  // The queens-list updates of a coronation and of a play's end, each one file operation.
  void CloseReign();
  void AddQueen();
  void UpdateQueenEntry();

  // --- A league across boards, when the play folder has a league file.
  LeagueGame& League() { return league_; }

  // One write of the game's conventions: colours, row and column, one line feed after it.
  void Write(std::string_view text, int foreground, int background, int row, int column);

 private:
  door::Face& door_;
  GameOptions options_;
  GameSetup setup_;
  PlayerDay day_;
  Reign reign_;
  QuestionDraw draw_;
  // Whether the call came in with colour on, put back when the game hands the call back.
  bool saved_colour_setting_ = false;
  friend struct GameTestAccess;  // tests reach the records through it

  // --- Start-up, menu and quit.
  void MainLoop();
  // The main menu until a choice is done; true when the caller starts her day's play.
  bool MainMenu();
  bool CheckPlayedToday() const;
  [[noreturn]] void QuitDoor();
  [[noreturn]] void OnGameError(int code, int location);
  // Fails (Permission denied, naming the file) when the game could not save the caller.
  void CheckDataFilesWritable();

  // --- Data files: DataPath + name, opened by their exact name or a match ignoring case.
  std::filesystem::path DataFile(std::string_view name) const;
  PlayersFile Players() const;
  std::filesystem::path QuestionFilePath() const { return DataFile("VRQUEST1.DAT"); }
  std::filesystem::path QueensListPath() const { return DataFile("QUENSLST.DAT"); }

  // --- Question order and choice.
  void SeedRandom(uint32_t seed) { random_.seed(seed); }
  void FillQuestionOrder();
  void ShuffleQuestionOrder();
  int NextQuestionNumber();
  // Draws numbers from the order until one has a question; a used-up order or a file with no
  // question at all is a failure.
  void DrawNextQuestion();
  // The same for the day's play: false, with a pending error for the sysop, when the bank has
  // no question left to give.
  bool DrawQuestionForToday();
  // Makes a record the question being asked.
  void TakeQuestion(const QuestionRecord& record);

  // --- The question loop.
  void AskQuestions();
  void ShowStatus();
  void BuildHint();
  // Judges what the caller typed, shows it and pays for it.
  AnswerVerdict CheckAnswer(std::string_view typed);
  void RevealHint(std::string_view guess);

  // --- Scoring.
  // What a right answer earned, decided and saved before the caller is told of it.
  struct RightAnswer {
    bool all_ten = false;   // the day's tenth right answer, with its bonus
    bool moved_up = false;  // a new level (already in the state and on file)
    bool crowned = false;   // her gold wins the crown (the coronation still to be made)
  };
  // The award, the bonus and the level the gold buys, put in the state and on file.
  RightAnswer GiveAward();
  // The notices of what was earned after "Correct!"; true when the gold wins the crown.
  bool ShowAward(const RightAnswer& earned);
  // The gold of the reigning Queen in this run's copy; none when nobody reigns.
  std::optional<int64_t> ReigningQueenGold() const;
  // The end of the day's play; `questions_ran_out` when the bank ran out before its tenth
  // question (said so instead of the ten questions).
  void EndOfDay(bool questions_ran_out = false);
  void WriteGold();
  void WriteExperience();
  // Today's date text MM-DD-YYYY from the kit's wall clock.
  std::string TodayText() const;

  // --- The records side.
  void SaveQueenRecord();
  // Fills the queens table; true (after the notice) when nobody has ever been crowned.
  bool LoadQueensList();
  void ShowCoronation();

  // A passing notice (game/screens/notice.h).
  void ShowForAWhile(std::initializer_list<NoticeLine> lines, int units);

  // The bulletins' line of the reigning Queen of this run's copy; none when nobody reigns.
  std::optional<std::string> QueenLineForBulletin() const;
  // The writes of a coronation, under the records lock, ordered and undone so that a failure
  // part-way leaves both files as they were.
  void WriteCoronation();
  // Demotes the copy of a Queen who has just lost the crown; the record written for her copy.
  void DemoteReigningQueen();
  PlayerRecord ReigningQueenRecord() const;
  // Days of a reign crowned on a date, to today (0 counts as 1).
  int64_t DaysOfReign(std::string_view crowned_on) const;

  // Whether this run holds the exclusive lock over the players file and the queens list
  // (RecordsLockScope); the file operations under it then take none of their own.
  bool records_locked_ = false;
  // The marks of this call and of the caller's play (VRPLAY.LCK), opened once the setup file
  // has said where the data files are.
  std::optional<PlayMarks> marks_;
  PlayMarks& Marks();
  // The caller has a record in the players file: found at look-up, or written since.
  bool player_on_file_ = false;
  PlayerRecord OwnRecord() const;
  // Where the caller's record is now, under the records lock (see SavePlayer).
  int64_t FindOwnRecord(const PlayersFile& players) const;

  LeagueGame league_{door_, options_.directory, setup_, records_locked_};

  std::mt19937 random_;
  HighScores scores_{door_, options_.directory, setup_, records_locked_};
  std::vector<QueenRecord> queens_table_;  // every reign, oldest first
};

}  // namespace game
