#pragma once

// Location numbers of the kit's run-time failures, as GATWRT.ERR and the error screen give
// them. Every file operation has its own. The game's numbers live in game/game_locations.h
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

// A failure that has no operation of its own (an unexpected internal fault).
inline constexpr int kNone = 0;

// Start-up and the end of the call: 100-109.
inline constexpr int kConfigOpen = 100;          // opening the configuration file
inline constexpr int kConfigRead = 101;          // reading it (too short, unreadable)
inline constexpr int kConfigDropFileLine = 102;  // its drop-file line names no usable path
inline constexpr int kLocalConsoleAttach = 103;  // a local start could not take the terminal
inline constexpr int kErrorLogAppend = 105;      // appending to GATWRT.ERR
inline constexpr int kSysopConsoleAttach = 106;  // DOOR_CONSOLE could not be the sysop's console

// Finding the drop file and the caller's line: 110-119.
inline constexpr int kDropFileNameAmbiguous = 110;  // two or more files match it ignoring case
inline constexpr int kDropFileNameUnknown = 111;    // its name is none of the formats the kit reads
inline constexpr int kSocketPortConnect = 112;      // /SOCKET=port: a bad port, or no connection

// 140-179: reading and writing the drop files (one number per file operation).
inline constexpr int kReadDoorSys = 140;
inline constexpr int kWriteDoorSys = 141;
inline constexpr int kReadCallInfoBbs = 142;
inline constexpr int kWriteCallInfoBbs = 143;
inline constexpr int kReadDorinfo = 144;
inline constexpr int kWriteDorinfo = 145;
inline constexpr int kReadSfDoors = 146;
inline constexpr int kWriteSfDoors = 147;
inline constexpr int kReadUserInfo = 148;
inline constexpr int kWriteUserInfo = 149;
inline constexpr int kReadGtUser = 150;
inline constexpr int kReadTriBbs = 151;
inline constexpr int kWriteTriBbs = 152;
inline constexpr int kReadDoor32Sys = 153;
inline constexpr int kReadPcboardSys = 160;
inline constexpr int kWritePcboardSys = 161;
inline constexpr int kShortPcboardSys = 162;
inline constexpr int kReadPcboardDat = 163;
inline constexpr int kUsersFilePath = 164;   // PCBOARD.DAT line 29 or PCBDAT names a DOS drive
inline constexpr int kReadUsersFile = 165;
inline constexpr int kWriteUsersFile = 166;
inline constexpr int kUsersFileRecordNumber = 167;
inline constexpr int kReadUsersSys = 168;
inline constexpr int kWriteUsersSys = 169;
inline constexpr int kPcboardFieldRange = 170;  // security level or page length beyond a byte

// 180-199: the direct port, the inherited line and the file locks.
inline constexpr int kSerialDeviceOpen = 180;       // the device named by DOOR_COMn
inline constexpr int kSerialDeviceSetup = 181;      // reading or setting its terminal modes
inline constexpr int kSerialDeviceMissing = 182;    // no DOOR_COMn for a direct port
inline constexpr int kDoor32Handle = 183;           // DOOR32.SYS line 2 names no usable handle

}  // namespace door::location
