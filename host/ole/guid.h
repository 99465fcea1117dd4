// The host's interface identifiers as Windows spells them, and back.
#pragma once

#include <windows.h>

#include <bit>

#include "host/object.h"

namespace host::ole {

static_assert(sizeof(Guid) == sizeof(GUID));

inline GUID ToGuid(const Guid& guid) { return std::bit_cast<GUID>(guid); }
inline Guid FromGuid(const GUID& guid) { return std::bit_cast<Guid>(guid); }

}  // namespace host::ole
