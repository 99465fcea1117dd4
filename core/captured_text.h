// What each check box would copy, in words: the text of its tooltip.
#pragma once

#include <string>

#include "core/host_session.h"
#include "core/property.h"

namespace core {

// For a property start-up read: its value as a Match writes it ("Line type: Continuous" for a
// blank dash name). For one it could not read: that it will not be copied.
std::u16string DescribeCaptured(Property property, const WorkingState& state);

}  // namespace core
