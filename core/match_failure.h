// What the user reads when a Match stops on a host failure: where the run stopped, what went
// wrong, and what the drawing keeps of it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/property.h"
#include "host/error.h"
#include "host/text.h"

namespace core {

// How far a Match got.
struct MatchProgress {
  std::int32_t count = 0;         // the loop's bound, once read
  std::vector<Property> written;  // what the element at the loop's position has received so far
  bool everyObjectDone = false;   // the loop is behind it: only the closing calls remain
};

// Whether the application answered the one read made after an object was cut off.
enum class HostProbe { NotAsked, Answered, NoAnswer };

// `index` is the loop's position when the run stopped, 0 before the first object. `probe`
// counts only for a cut-off object, which may have gone with the host or without it.
host::Text DescribeMatchFailure(const host::HostError& error, std::int32_t index, const MatchProgress& progress,
                                HostProbe probe);

}  // namespace core
