// Start-up: the command line, the configuration file, the drop file and the caller's line.
#include "door/startup.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "door/ascii_text.h"
#include "door/call_end.h"
#include "door/call_time.h"
#include "door/caller_screen.h"
#include "door/input_line.h"
#include "door/command_line.h"
#include "door/configuration.h"
#include "door/dropfiles/drop_file_io.h"
#include "door/error_codes.h"
#include "door/kit_locations.h"
#include "door/line_choice.h"
#include "door/line_failure.h"
#include "door/run_end.h"
#include "door/sysop_console.h"

namespace door {
namespace {

std::string TwoDigits(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", value % 100);
  return buffer;
}

// The configuration file's lines 1-4 must be there; 5 and 6 only for GTUSER.BBS.
constexpr size_t kRequiredConfigLines = 4;

}  // namespace

void Startup::Start(const std::vector<std::string>& arguments, const Environment& environment) {
  end_.InstallKitFailureHandler();
  notice_.BeginStart(environment);
  notice_.Step("the command line", "is not usable");
  // There is no DOS version to ask here: the check always passes.
  call_.TimeAdjust = 0;

  time_.StartTimeAccounting();
  input_.NoteActivity(time_.StartTime());
  output_.PlaceCursor(1, 1);

  options_ = ParseCommandLine(arguments, environment);
  notice_.KnowCommandLine(options_);
  end_.SetLocalStart(options_.local);
  call_.IrqNumber = static_cast<int16_t>(options_.irq);
  if (options_.fossil) call_.UseFossil = true;
  if (options_.socket_port < 0) {
    notice_.Step("the BBS's socket port", "is not usable");
    throw RuntimeFailure(kErrDeviceUnavailable, location::kSocketPortConnect,
                         "/SOCKET= takes the loopback TCP port the BBS listens on, 1 to 65535");
  }

  if (options_.local) {
    notice_.Step("the local start", "could not take the terminal");
    LocalStart();
  } else {
    if (options_.config_path.empty()) {
      notice_.Step("the configuration file", "was not named on the command line");
      notice_.TellCallerStartFailed(0);
      end_.SetStandardErrorLine(notice_.StartupFailureSentence(0) + "\n");
      output_.ShowBigError("No Configuration file has been specified!", 20, 20,
                           PackAttribute(7, 0));
      time_.Pause(PauseUnits{3});
      throw RunEnded(0);
    }
    if (SelectDropFileFormat(Upper(options_.config_path)) != nullptr) {
      TakeDropFileFromCommandLine();
    } else {
      notice_.Step("the configuration file");
      ReadConfiguration(environment);
    }
    ChooseAndReadDropFile(environment);
  }

  if (call_.FirstName.empty()) {
    // A one-word handle is the caller's first name as well.
    const size_t blank = call_.UserName.find(' ');
    call_.FirstName = call_.UserName.substr(0, blank);
  }
  // With /FD the BBS put the caller on the standard streams, and with /SOCKET= on its socket,
  // whatever its drop file says about the call being local.
  if ((options_.fossil || options_.socket_port > 0) && !options_.local) {
    call_.LocalMode = false;
  } else {
    call_.LocalMode = call_.SpeedText == "LOCAL";
  }

  console_.DrawStatusLine();
  output_.PlaceCursor(std::clamp(screen_.CursorRow(), 1, kTextWindowRows),
                      std::clamp(screen_.CursorColumn(), 1, kScreenColumns));

  if (!call_.LocalMode) {
    notice_.Step("the caller's line", "could not be opened");
    OpenLine(environment);
    end_.SetCarrierWatch(true);
  }
  notice_.EndStart();
  // After the line is open, so that the console is checked against the caller's own line.
  // A console that cannot be had does not stop the call; Exit logs it.
  if (!options_.local && !console_.AttachSysopConsole(environment).empty()) {
    end_.SetPendingError(kErrDeviceUnavailable, location::kSysopConsoleAttach);
  }
}

void Startup::LocalStart() {
  const WallTime now = platform_.clock.Now();
  call_.UserName = "SysOp";
  call_.FirstName = "SysOp";
  call_.MinutesAllowed = 999;
  call_.TimesOn = 1;
  call_.BbsProgramName = "Local";
  call_.PortNumber = 1;
  call_.LocalMode = true;
  call_.NodeNumber = 1;
  call_.LocalDisplay = true;
  call_.LogonTime = TwoDigits(now.hour) + ":" + TwoDigits(now.minute);
  call_.LogonMinute = now.MinuteOfDay();
  call_.LastCallDate = TwoDigits(now.month) + TwoDigits(now.day) + TwoDigits(now.year);
  call_.SpeedText = "LOCAL";
  call_.PortSpeedText = "LOCAL";
  call_.AnsiGraphics = true;
  call_.ColourOn = true;
  // The sysop plays at the terminal the door was started in.
  const std::string refused = platform_.console.AttachTerminal("");
  if (!refused.empty()) {
    // Without the terminal the local screen cannot be seen: the sysop who typed LOCAL reads
    // it on the standard error stream, as every start-up failure is written there.
    throw RuntimeFailure(kErrDeviceUnavailable, location::kLocalConsoleAttach,
                         "A local start needs the terminal: " + refused);
  }
}

void Startup::ReadConfiguration(const Environment& environment) {
  try {
    config_lines_ =
        ReadTextLines(platform_.files, options_.config_path, location::kConfigOpen, location::kConfigRead);
  } catch (const RuntimeFailure& failure) {
    if (failure.Code() != kErrFileNotFound) throw;
    std::filesystem::path folder;
    const bool known = !platform_.files.CurrentFolder(&folder).Failed();
    throw RuntimeFailure(failure.Code(), failure.Location(),
                         options_.config_path +
                             ", the configuration file the command line names, was not found" +
                             (known ? " (the door runs in " + folder.string() + ")" : std::string()));
  }
  if (config_lines_.size() < kRequiredConfigLines) {
    throw RuntimeFailure(kErrInputPastEnd, location::kConfigRead,
                         options_.config_path + " has " + std::to_string(config_lines_.size()) +
                             " lines; it needs the drop file, the BBS and the sysop's two names");
  }
  call_.DropFilePath = DropFilePathFromLine(config_lines_[0], environment, options_.config_path);
  call_.BbsProgramName = Trim(config_lines_[1]);
  call_.SysopFirstName = Trim(config_lines_[2]);
  call_.SysopLastName = Trim(config_lines_[3]);
  call_.SysopName = call_.SysopFirstName + " " + call_.SysopLastName;
}

void Startup::TakeDropFileFromCommandLine() {
  // The BBS wrote the path itself: nothing in it to replace. The rest has defaults a door's
  // configuration file would otherwise give.
  call_.DropFilePath = options_.config_path;
  call_.BbsProgramName = "the BBS";
  call_.SysopFirstName = "Sysop";
  call_.SysopLastName = "";
  call_.SysopName = "Sysop";
}

std::optional<std::string> Startup::Setting(std::string_view name) const {
  const std::string wanted = Upper(Trim(name));
  for (size_t line = kRequiredConfigLines; line < config_lines_.size(); ++line) {
    const std::string& text = config_lines_[line];
    const size_t equals = text.find('=');
    if (equals == std::string::npos) continue;  // GTUSER.BBS's port and node
    if (Upper(Trim(std::string_view(text).substr(0, equals))) == wanted) {
      return Trim(std::string_view(text).substr(equals + 1));
    }
  }
  return std::nullopt;
}

void Startup::ChooseAndReadDropFile(const Environment& environment) {
  drop_file_ = SelectDropFileFormat(Upper(call_.DropFilePath));
  end_.SetDropFile(drop_file_.get());  // the call's end writes it back
  if (drop_file_ == nullptr) {
    notice_.Step("the drop file's name", "is not one it can read");
    notice_.TellCallerStartFailed(kErrBadFileName);
    output_.LocalBeep();
    output_.LocalPrint(
        0, 0,
        "\r\nConfiguration error!  You must specify the path to one of the following:\r\n"
        "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
        "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS, or DOOR32.SYS.\r\n",
        PackAttribute(7, 0));
    // The list, before the error screen takes over.
    time_.PauseForLocalKey(std::chrono::seconds(3));
    end_.SetFailureDetail(call_.DropFilePath + " (" + options_.config_path +
                          " line 1) names none of DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, "
                          "DORINFOx.DEF, SFDOORS.DAT, USERINFO.DAT, GTUSER.BBS, TRIBBS.SYS, "
                          "PCBOARD.SYS, USERS.SYS");
    end_.ErrorStop(kErrBadFileName, location::kDropFileNameUnknown);
  }
  if (drop_file_->Kind() == kBbsGtUser) {
    // GTUSER.BBS does not say which port and node: the configuration file does.
    if (config_lines_.size() > 4) {
      call_.PortNumber = static_cast<int16_t>(LeadingNumber(Trim(config_lines_[4]), -32768, 32767));
    }
    if (config_lines_.size() > 5) {
      call_.NodeNumber = static_cast<int16_t>(LeadingNumber(Trim(config_lines_[5]), -32768, 32767));
    }
    call_.PortNumber = std::max<int16_t>(call_.PortNumber, 1);
    call_.NodeNumber = std::max<int16_t>(call_.NodeNumber, 1);
  }
  const DropFileContext context{
      [this](const std::filesystem::path& path, int location) { CheckDropFile(path, location); },
      environment, platform_.files, &platform_.clock,
      [this](std::string_view notice) {
        output_.LocalBeep();
        output_.LocalPrint(0, 0, std::string(notice) + "\r\n", PackAttribute(7, 0));
        time_.PauseForLocalKey(std::chrono::seconds(4));
        throw RunEnded(0);
      }};
  // The BBS may write the name in another letter case than the sysop's configuration has it.
  notice_.Step("the drop file's name", "matches more than one file");
  const std::filesystem::path found = dropfiles::FindIgnoringCase(platform_.files, call_.DropFilePath);
  notice_.Step("the drop file");
  drop_file_->Read(found, call_, context);
  // A caller's name (and the board's) is shown to other callers and written into the
  // bulletins: nothing in it may reach a terminal as a command.
  for (std::string* name : {&call_.UserName, &call_.FirstName, &call_.LastName, &call_.Alias,
                            &call_.BbsName, &call_.BbsProgramName, &call_.SysopName,
                            &call_.SysopFirstName, &call_.SysopLastName}) {
    *name = VisibleText(*name);
  }
}

void Startup::CheckDropFile(const std::filesystem::path& path, int location) {
  if (platform_.files.KindOf(path) != PathKind::kMissing) {
    return;  // there is a file; a reader that cannot open it reports why
  }
  notice_.Step("the drop file");
  notice_.TellCallerStartFailed(kErrFileNotFound);  // before the pause: the caller is waiting too
  screen_.SetAttribute(PackAttribute(7, 0));
  screen_.ClearWindow();
  output_.LocalBeep();
  output_.LocalPrint(19, 20, "Error reading System File!!", PackAttribute(12, 0));
  time_.PauseForLocalKey(std::chrono::seconds(3));
  // The folder in full: a BBS runs the door in a folder of its own choosing.
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::filesystem::path current;
  if (folder.is_absolute()) {
    folder = folder.lexically_normal();
  } else if (!platform_.files.CurrentFolder(&current).Failed()) {
    folder = (current / folder).lexically_normal();
  }
  std::string folder_text = folder.string();
  if (folder_text.size() > 1 && folder_text.back() == '/') folder_text.pop_back();
  std::string detail = path.string() + " was not found, nor " + path.filename().string() +
                       " in any letter case in " + folder_text;
  if (!config_lines_.empty()) {
    detail += "; " + options_.config_path + " line 1 reads \"" + Trim(config_lines_[0]) + "\"";
  }
  end_.SetFailureDetail(std::move(detail));
  end_.ErrorStop(kErrFileNotFound, location);
}

void Startup::OpenLine(const Environment& environment) {
  LineChoice choice = ChooseCallerLine(
      CallerLineFacts(options_, call_, platform_.devices, call_.UseFossil), environment);
  OpenRequest& request = choice.request;
  switch (choice.kind) {
    case LineChoice::Kind::kLocal:
      call_.LocalMode = true;
      return;
    case LineChoice::Kind::kNoDevice:
      throw RuntimeFailure(kErrDeviceUnavailable, location::kSerialDeviceMissing,
                           choice.device_variable + " names no device: set it to the port (" +
                               choice.device_variable + "=/dev/ttyS0), or start the door with /FD");
    case LineChoice::Kind::kStandardStreams:
      call_.UseFossil = true;
      request.irq = static_cast<uint16_t>(call_.FossilStatus);
      input_.SetLineRequest(request);
      call_.FossilStatus = static_cast<int16_t>(OpenCallerLine(platform_.line, request));
      notice_.LineOpened();
      if (static_cast<uint16_t>(call_.FossilStatus) != kFossilSignature) {
        output_.ClearScreen(0);
        output_.Print("Fossil driver not initialized!", {.foreground = 12, .blink = true},
                      {.row = 10, .column = 1}, {.new_line = true, .centre = true});
        time_.Pause(PauseUnits{5});
      }
      return;
    case LineChoice::Kind::kHandle:
    case LineChoice::Kind::kDevice:
      request.irq = static_cast<uint16_t>(call_.IrqNumber);
      break;
    case LineChoice::Kind::kLoopback:
      break;
  }
  // The line refresh reopens this same line.
  input_.SetLineRequest(request);
  OpenCallerLine(platform_.line, request);
  notice_.LineOpened();
}

}  // namespace door
