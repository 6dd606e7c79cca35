#include "game/play/closing.h"

namespace game {

void Closing::WriteBulletins() {
  WriteAnsiBulletin();
  WriteAsciiBulletin();
  league_.WriteBulletins();
}

void Closing::WriteAnsiBulletin() {
  const bool found = scores_.Build(HighScores::EmptyRanking::kSilent);
  crown_.FindReigningQueen();
  if (!found) return;  // nobody but the Queen: an older bulletin stays
  scores_.PutBulletin(true, crown_.QueenLineForBulletin());
}

void Closing::WriteAsciiBulletin() {
  if (scores_.Table().empty()) return;  // as the ANSI bulletin found it
  scores_.PutBulletin(false, crown_.QueenLineForBulletin());
}

}  // namespace game
