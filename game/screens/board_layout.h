#pragma once

// Where the game board's fields lie (row, column), shared by the board's picture and the
// question loop that writes into it.
namespace game::board {

inline constexpr int kPlayerRow = 3, kPlayerColumn = 17;
inline constexpr int kGoldRow = 3, kGoldColumn = 63;
inline constexpr int kLevelRow = 4, kLevelColumn = 17;
inline constexpr int kQuestionNumberRow = 4, kQuestionNumberColumn = 37;
inline constexpr int kTryRow = 4, kTryColumn = 46;
inline constexpr int kExperienceRow = 4, kExperienceColumn = 63;
inline constexpr int kQuestionRow = 6, kQuestionColumn = 17;
inline constexpr int kHintRow = 9, kHintColumn = 17;
inline constexpr int kAnswerRow = 12, kAnswerColumn = 17;
inline constexpr int kWizardColumn = 24;  // the wizard's lines, rows 18-21

// The hint and answer lines are emptied over the whole width a text may have.
inline constexpr int kLineWidth = 58;

}  // namespace game::board
