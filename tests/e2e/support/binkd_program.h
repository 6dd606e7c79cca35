#pragma once

#include <string>

namespace vr::e2e {

// The binkd the league's end-to-end tests run: $VR_BINKD when set, else the one make test
// unpacks into the build folder, else the first binkd on the PATH or in the system's sbin
// folders; empty when there is none (the tests then skip).
std::string BinkdProgram();

}  // namespace vr::e2e
