// The line-type rule: what a Match writes as "DashName" for the captured one. The tooltip of
// chkLtype shows the same, so both ask here.
#pragma once

#include "host/text.h"

namespace core {

// "Continuous" for a blank dash name (empty, or spaces only); any other name exactly as
// captured, surrounding spaces included.
host::Text DashNameToWrite(const host::Text& captured);

}  // namespace core
