#include "sim/server/identity.h"

// The one translation unit that defines the GUIDs the generated header declares.
#include <initguid.h>

#include "hostsim_idl.h"

namespace hostsim {

const CLSID& kClsid = CLSID_HostSimApplication;
const GUID& kLibid = LIBID_HostSimLib;

}  // namespace hostsim
