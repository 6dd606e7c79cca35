#include "door/platform/telnet_filter.h"

namespace door {
namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kNaws = 31;

}  // namespace

std::string TelnetFilter::Filter(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else {
          DataByte(byte, out);
        }
        break;
      case State::kCommand:
        CommandByte(byte, out);
        break;
      case State::kOption:
        state_ = State::kData;  // the option of a negotiation: nothing for the caller
        break;
      case State::kSubOption:
        sub_option_ = byte;
        sub_length_ = 0;
        state_ = State::kSubData;
        break;
      case State::kSubData:
        if (byte == kIac) {
          state_ = State::kSubCommand;
        } else {
          SubnegotiationByte(byte);
        }
        break;
      case State::kSubCommand:
        if (byte == kIac) {  // a doubled 255 is a data byte of the subnegotiation
          SubnegotiationByte(byte);
          state_ = State::kSubData;
        } else if (byte == kSe) {
          EndSubnegotiation();
          state_ = State::kData;
        } else {
          // A client that forgot the SE: the subnegotiation ends here and the byte is the
          // command it began, so the caller's keys after it are not swallowed.
          EndSubnegotiation();
          CommandByte(byte, out);
        }
        break;
    }
  }
  return out;
}

void TelnetFilter::DataByte(uint8_t byte, std::string& out) {
  if (after_cr_) {
    after_cr_ = false;
    if (byte == 0 || byte == '\n') return;
  }
  out.push_back(static_cast<char>(byte));
  if (byte == '\r') after_cr_ = true;
}

void TelnetFilter::CommandByte(uint8_t byte, std::string& out) {
  if (byte == kIac) {
    state_ = State::kData;
    DataByte(byte, out);
  } else if (byte >= kWill && byte <= kDont) {
    state_ = State::kOption;
  } else if (byte == kSb) {
    state_ = State::kSubOption;
  } else {
    state_ = State::kData;  // NOP, GA, AYT, break and the rest: one byte, nothing to keep
  }
}

void TelnetFilter::SubnegotiationByte(uint8_t byte) {
  if (sub_length_ < static_cast<int>(sizeof sub_bytes_)) sub_bytes_[sub_length_] = byte;
  if (sub_length_ < 1 << 20) ++sub_length_;
}

void TelnetFilter::EndSubnegotiation() {
  if (sub_option_ == kNaws && sub_length_ == 4) {
    window_columns_ = sub_bytes_[0] << 8 | sub_bytes_[1];
    window_rows_ = sub_bytes_[2] << 8 | sub_bytes_[3];
  }
}

std::string TelnetFilter::EscapeOutput(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out.push_back(c);
    if (static_cast<uint8_t>(c) == kIac) out.push_back(c);
  }
  return out;
}

}  // namespace door
