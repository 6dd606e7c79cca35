#include "door/dropfiles/formats.h"

// Stub: the PCBoard formats are being built.
namespace door::dropfiles {
std::unique_ptr<DropFileFormat> MakePcboardSys() { return nullptr; }
std::unique_ptr<DropFileFormat> MakeUsersSys() { return nullptr; }
}  // namespace door::dropfiles
