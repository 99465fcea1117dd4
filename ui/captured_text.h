// What each check box would copy, in words: the text of its tooltip.
#pragma once

#include <string>

#include "core/host_session.h"
#include "core/property.h"

namespace ui {

// For a property start-up read: its value as a Match writes it ("Line type: Continuous" for a
// blank dash name). For one it could not read: that it will not be copied.
std::u16string DescribeCaptured(core::Property property, const core::WorkingState& state);

}  // namespace ui
