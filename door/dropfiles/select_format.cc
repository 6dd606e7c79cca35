#include "door/dropfiles/drop_file.h"

// Stub: the drop-file formats are being built.
namespace door {
std::unique_ptr<DropFileFormat> SelectDropFileFormat(std::string_view) { return nullptr; }
}  // namespace door
