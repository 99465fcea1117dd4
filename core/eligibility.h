// Which drawing elements the tool accepts, as source and as destination alike.
#pragma once

#include <array>
#include <cstdint>

#include "host/automation.h"
#include "host/object.h"

namespace core {

// The "Type" codes of the drawing elements the tool accepts: points, lines, arcs, circles,
// ellipses and curves. Signed 32-bit values, as the host reports them; in the order the tool
// tests them.
inline constexpr std::array<std::int32_t, 7> EligibleTypeCodes{
    760091584,    // 0x2D4E13C0
    -1654322688,  // 0x9D650A00
    -1876241792,  // 0x902AD280
    -1555480560,  // 0xA3494010
    -566911424,   // 0xDE359E40
    -1803336960,  // 0x94834300
    -1728529392,  // 0x98F8BC10
};

// Reads the element's "Type" and compares it with EligibleTypeCodes. A "Type" with no
// value (empty or null) matches none. Throws HostError when "Type" cannot be read or
// converted: the caller decides what that means.
bool IsEligible(const host::Ref& element, const host::Automation& automation);

}  // namespace core
