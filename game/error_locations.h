#pragma once

// Location numbers of the game's run-time failures (200-299), as GATWRT.ERR and the error
// screen give them. Every file operation has its own.
namespace game::location {

// SETUP.DAT
inline constexpr int kSetupOpen = 201;
inline constexpr int kSetupMissingLine = 202;

// PLAYERS.DAT
inline constexpr int kPlayersCount = 210;
inline constexpr int kPlayersRead = 211;
inline constexpr int kPlayersWrite = 212;
inline constexpr int kPlayersFind = 213;
inline constexpr int kPlayersFindQueen = 214;

// VRQUEST1.DAT
inline constexpr int kQuestionsLoad = 220;
inline constexpr int kQuestionsNone = 221;      // the file holds no question at all
inline constexpr int kQuestionsUsedUp = 222;    // every number of the order has been drawn

// 230-249: QUENSLST.DAT; 250-269: the bulletins and their copies (the records side).

}  // namespace game::location
