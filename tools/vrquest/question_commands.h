#pragma once

#include <ostream>
#include <string>

#include "door/platform/file_system.h"

// vrquest's three commands, over the files they are given. Each returns the program's exit
// code: 0 done (check: no problem), 1 a problem or a file that could not be read or written.
// What a command made goes to `out`; problems, warnings and failures to `err`.
namespace vrquest {

// Reports every problem of a question source with its line number.
int Check(door::FileSystem& files, const std::string& source_path, std::ostream& out,
          std::ostream& err);
// Compiles a source into a question file, writing nothing when check would report a problem.
int Build(door::FileSystem& files, const std::string& source_path, const std::string& out_path,
          std::ostream& out, std::ostream& err);
// Prints a question file back in the source form.
int Dump(door::FileSystem& files, const std::string& file_path, std::ostream& out,
         std::ostream& err);

}  // namespace vrquest
