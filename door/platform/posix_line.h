#pragma once

#include "door/platform/serial_driver.h"

namespace door {

// Stub: the caller's line on the standard streams is being built.
class PosixLine : public SerialDriver {
 public:
  uint16_t SerialOpen(const OpenRequest& request) override { return request.use_fossil ? kFossilSignature : request.irq; }
  void SerialClose() override {}
  void SerialPurgeInput() override {}
  bool SerialCharWaiting() override { return false; }
  uint8_t SerialReadChar() override { return 0; }
  void SerialSendText(std::string_view) override {}
  bool SerialCarrierLost() override { return false; }
  int WaitDescriptor() const override { return -1; }
  void Pump() override {}
};

}  // namespace door
