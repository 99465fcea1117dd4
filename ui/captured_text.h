// What each check box would copy, in words: the text of its tooltip.
#pragma once

#include <string>

#include "core/form1_logic.h"
#include "core/form_port.h"

namespace ui {

// For a property start-up read: its value as a Match writes it ("Line type: Continuous" for a
// blank dash name). For one it could not read: that it will not be copied.
std::u16string DescribeCaptured(core::CheckBox box, const core::WorkingState& state);

}  // namespace ui
