#include "sim/server/identity.h"

// The one translation unit that defines the GUIDs the generated header declares.
#include <initguid.h>

#include "hostsim_idl.h"

namespace hostsim {

const CLSID& kClsid = CLSID_HostSimApplication;
const GUID& kLibid = LIBID_HostSimLib;

std::wstring ExePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace hostsim
