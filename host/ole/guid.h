// The host's interface identifiers as Windows spells them.
#pragma once

#include <windows.h>

#include <bit>

#include "host/object.h"

namespace host::ole {

static_assert(sizeof(Guid) == sizeof(GUID));

inline GUID ToGuid(const Guid& guid) { return std::bit_cast<GUID>(guid); }

}  // namespace host::ole
