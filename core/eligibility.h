// Which drawing elements the tool accepts, as source and as destination alike.
#pragma once

#include <array>
#include <cstdint>

#include "host/automation.h"
#include "host/object.h"
#include "host/solid_edge.h"

namespace core {

// The accepted "Type" codes, as the host's interface lists them.
inline constexpr std::array<std::int32_t, 7> EligibleTypeCodes = host::solid_edge::element::kDrawingTypeCodes;

// Reads the element's "Type" and compares it with EligibleTypeCodes. A "Type" with no
// value (empty or null) matches none. Throws HostError when "Type" cannot be read or
// converted: the caller decides what that means.
bool IsEligible(const host::Ref& element, const host::Automation& automation);

}  // namespace core
