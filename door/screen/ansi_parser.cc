#include "door/screen/ansi_parser.h"

// Stub: the parser is being built.
namespace door {
void AnsiParser::Feed(std::string_view, std::vector<AnsiAction>&) {}
void AnsiParser::Reset() {}
}  // namespace door
