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
inline constexpr int kPlayersLock = 215;    // the lock several nodes share

// VRQUEST1.DAT
inline constexpr int kQuestionsLoad = 220;
inline constexpr int kQuestionsNone = 221;      // the file holds no question at all
inline constexpr int kQuestionsUsedUp = 222;    // every number of the order has been drawn
inline constexpr int kQuestionsAtStart = 223;   // missing or not a file when the door starts

// The data files at start: one the door cannot write, or a folder it cannot make one in
inline constexpr int kDataFilesUnwritable = 230;

// 260-299: the records side.
// QUENSLST.DAT
inline constexpr int kQueensLoad = 260;
inline constexpr int kQueensCloseReign = 261;
inline constexpr int kQueensAdd = 262;
inline constexpr int kQueensUpdate = 263;
inline constexpr int kQueensLock = 264;     // the lock several nodes share
// PLAYERS.DAT, read whole for the ranking
inline constexpr int kPlayersReadAll = 265;
// HIGH15.ANS and HIGH15.ASC, and their copies
inline constexpr int kAnsiBulletinWrite = 270;
inline constexpr int kAnsiBulletinCopy = 271;
inline constexpr int kAsciiBulletinWrite = 272;
inline constexpr int kAsciiBulletinCopy = 273;

// 280-299: a league across boards.
inline constexpr int kLeagueFile = 280;        // LEAGUE.CFG unreadable or wrong (logged)
inline constexpr int kLeagueState = 281;       // LEAGUE.DAT unreadable (logged)
inline constexpr int kLeagueAnsiWrite = 282;   // LEAGUE.ANS written
inline constexpr int kLeagueAnsiCopy = 283;    // and copied
inline constexpr int kLeagueAsciiWrite = 284;  // LEAGUE.ASC written
inline constexpr int kLeagueAsciiCopy = 285;   // and copied

}  // namespace game::location
