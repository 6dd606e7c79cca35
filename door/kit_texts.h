#pragma once

// What the kit says and waits for on a door's behalf, which a door may change (Face::SetTexts).
// Every default is what the kit has always said, so a door that changes nothing is shown the
// same bytes.

#include <chrono>
#include <string>

namespace door {

struct KitTexts {
  // The pause prompts. The ANSI form is centred on row 23 with highlights (PrintOptions::
  // markup); the plain form is printed as it is, blanks and all.
  std::string press_enter = " Press (%}ENTER}) to Continue ";
  std::string press_enter_plain = std::string(27, ' ') + " Press (ENTER) to Continue ";
  std::string press_enter_or_exit = " Press (%}ENTER}) to Continue or (%}E}) to Exit ";
  std::string press_enter_or_exit_plain =
      std::string(20, ' ') + "Press (ENTER) to Continue or (E) to Exit";
  // The caller typed nothing for `inactivity_limit`: the call ends with this text. Empty gives
  // "Keyboard timeout after 5.0 minutes . . ." from the limit.
  std::string keyboard_timeout;
  std::chrono::seconds inactivity_limit{300};
  // The caller's time is gone: the call ends with this text.
  std::string time_expired = "Sorry, but your time has expired!";
};

// Where a door's failures are logged: a file in the folder the door runs in, one line a failure,
// each line starting with the prefix. Doors sharing a folder should each name their own.
struct ErrorLogName {
  std::string file_name = "GATWRT.ERR";
  std::string prefix = "Gatewright:";
};

}  // namespace door
