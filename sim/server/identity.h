// hostsim's own identifiers, defined once in hostsim.idl: the class it registers under
// the host's ProgID, and its type library.
#pragma once

#include <windows.h>

namespace hostsim {

extern const CLSID& kClsid;
extern const GUID& kLibid;
inline constexpr WORD kLibMajor = 1;
inline constexpr WORD kLibMinor = 0;

}  // namespace hostsim
