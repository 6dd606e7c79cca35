#pragma once

// Location numbers of the kit's run-time failures, as GATWRT.ERR and the error screen give
// them. Every file operation has its own. The game's numbers live in game/error_locations.h
// (200-299); the README lists both as one table.
//
// 10-70 switch the line off in ErrorStop, so only the drop-file checks that were always given
// those numbers use them.
namespace door::location {

// The drop-file existence checks, one per format.
inline constexpr int kCheckCallInfoBbs = 20;
inline constexpr int kCheckDoorSys = 30;
inline constexpr int kCheckDorinfo = 40;
inline constexpr int kCheckGtUser = 45;
inline constexpr int kCheckPcboardSys = 50;
inline constexpr int kCheckTriBbs = 73;
inline constexpr int kCheckUserInfo = 75;
inline constexpr int kCheckSfDoors = 120;
inline constexpr int kCheckDoor32Sys = 130;

// 100-199: the kit's own file and line operations. Each owner adds its numbers here.

}  // namespace door::location
