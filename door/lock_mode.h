#pragma once

namespace door {

// How a file or a byte of it is locked: shared among readers, or exclusive for one writer.
enum class LockMode { kShared, kExclusive };

}  // namespace door
