#pragma once

#include <cstdint>
#include <string>

namespace door {

// Which drop file the call came with; written back through the writer of the same kind.
enum BbsKindCode : int16_t {
  kBbsNone = 0,
  kBbsPcboardSys = 1,
  kBbsUsersSys = 2,
  kBbsDoorSys = 3,
  kBbsCallInfoBbs = 4,
  kBbsUnusedKind = 5,  // no reader sets it; like GTUSER.BBS, nothing is written back
  kBbsDorinfo = 6,
  kBbsSfDoors = 7,
  kBbsUserInfo = 8,
  kBbsGtUser = 9,
  kBbsTriBbs = 10,
  kBbsDoor32Sys = 11,
};

// The facts of the current call, filled by Start and the drop-file reader, read back by the
// writer at the end. Yes/no facts are bools here; each drop file's own form of them ("Y"/"N",
// "TRUE"/"FALSE", "-1"/" 0") is read and written only by its reader and writer. Texts are
// CP437 byte strings.
// Numbers that a drop file gives too large for their field are held at the field's limit;
// the readers keep the text as read so that the writer can put it back unchanged.
struct CallInfo {
  // Line and port.
  BbsKindCode BbsKind = kBbsNone;
  std::string DropFilePath;     // as the sysop wrote it, tokens replaced (opened as is)
  std::string BbsProgramName;
  std::string SysopFirstName, SysopLastName, SysopName;
  std::string BbsName;
  bool LocalMode = false;       // nothing is sent to the caller's line
  bool LocalDisplay = false;    // the call is drawn on the sysop's screen
  int16_t PortNumber = 0;
  std::string PortText;
  int16_t IrqNumber = 0;
  bool UseFossil = false;       // the caller is on the standard streams (/FD)
  int16_t FossilStatus = 0;
  std::string SpeedText;        // connect speed, or "LOCAL"
  std::string PortSpeedText;
  int16_t NodeNumber = 0;
  bool ErrorCorrecting = false;
  std::string ProductName, ProductVersion;
  int32_t LineHandle = -1;      // DOOR32.SYS: the inherited socket or terminal handle
  int16_t CommType = 0;         // DOOR32.SYS: 0 local, 1 serial, 2 telnet socket

  // The caller.
  std::string UserName, FirstName, LastName, Alias, City, HomePhone, WorkPhone;
  std::string Password;         // carried from the drop file back to it; never logged or shown
  std::string Birthdate;
  int16_t UserRecord = 0;
  int32_t SecurityLevel = 0;
  int16_t TimesOn = 0;
  std::string LastCallDate, LastCallTime, LastScanDate, ExpirationDate, ExpertMode, Protocol;
  int16_t PageLength = 0;
  std::string Comment, Conference, Conferences;
  int32_t Uploads = 0, Downloads = 0, UploadK = 0, DownloadK = 0;
  int32_t DownloadKToday = 0, DownloadKLimit = 0, FilesToday = 0, FileLimit = 0;
  int32_t MessagesLeft = 0;
  bool ColourOn = false;
  std::string GraphicsText;
  bool AnsiGraphics = false;
  bool PrinterOn = false, PageBell = false, CallerAlarm = false;
  std::string SysopNextFlag = " ";

  // Time, in minutes. Arithmetic is 32-bit so that no adjustment can wrap.
  int32_t MinutesAllowed = 0;
  std::string LogonTime;        // HH:MM
  int32_t LogonMinute = 0;
  int32_t MinutesOnline = 0;
  int32_t StartMinute = 0;
  int32_t TimeAdjust = 0;       // minutes taken off by the sysop; negative gives time
  int32_t MinutesUsed = 0;
  int32_t MinutesLeft = 0;
  // The seconds the caller had left when the door started, where the drop file gives them
  // (DOOR.SYS line 18, agreeing with line 19); 0 otherwise. When set, the caller's time is
  // counted in seconds from them, so the door never ends a call before the BBS would.
  int32_t SecondsAllowed = 0;
  int32_t SecondsLeft = 0;      // computed with MinutesLeft when SecondsAllowed is set
};

}  // namespace door
