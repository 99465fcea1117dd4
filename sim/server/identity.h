// hostsim's own identifiers, defined once in hostsim.idl: the class it registers under
// the host's ProgID, and its type library, which hostsim.exe holds as a resource.
#pragma once

#include <windows.h>

#include <string>

namespace hostsim {

extern const CLSID& kClsid;
extern const GUID& kLibid;
inline constexpr WORD kLibMajor = 1;
inline constexpr WORD kLibMinor = 0;

// The running hostsim.exe: the class's server and the type library's file.
std::wstring ExePath();

}  // namespace hostsim
