#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace door {

// Takes the telnet protocol out of what a caller on a raw telnet socket sends, so that only
// the caller's keys reach the kit. A window-size report carries the byte 80 ("P"), and a
// client's Enter arrives as CR NUL or CR LF: left in, they would start play at the menu or
// answer two prompts at once.
//
// One state machine, fed whatever pieces the socket delivers: a command or a CR pair cut
// between two reads is handled as if it had come whole. The filter answers nothing; the BBS
// has already negotiated the session before it handed the socket over.
class TelnetFilter {
 public:
  // The caller's keys among `bytes`, in order.
  std::string Filter(std::string_view bytes);

  // A data byte 255 doubled, as the protocol wants it on the way out.
  static std::string EscapeOutput(std::string_view bytes);

  // The last window size the client reported (0 x 0 until one arrives).
  int WindowColumns() const { return window_columns_; }
  int WindowRows() const { return window_rows_; }

 private:
  enum class State : uint8_t {
    kData,
    kCommand,        // after IAC
    kOption,         // after IAC WILL/WONT/DO/DONT: the option byte follows
    kSubOption,      // after IAC SB: the option byte follows
    kSubData,        // inside a subnegotiation
    kSubCommand,     // IAC inside a subnegotiation
  };
  void DataByte(uint8_t byte, std::string& out);
  void CommandByte(uint8_t byte, std::string& out);
  void SubnegotiationByte(uint8_t byte);
  void EndSubnegotiation();

  State state_ = State::kData;
  // A CR went out: a NUL or LF right after it is the rest of the same Enter. The flag
  // survives a command between the two (CR IAC NOP LF).
  bool after_cr_ = false;
  uint8_t sub_option_ = 0;
  uint8_t sub_bytes_[4] = {};  // the first bytes of a subnegotiation: enough for NAWS
  int sub_length_ = 0;
  int window_columns_ = 0;
  int window_rows_ = 0;
};

}  // namespace door
