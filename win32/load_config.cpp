// The exe's load configuration: where Windows looks for the DLLs the exe imports, which it
// loads before any of the program's code runs. Without it a DLL that is not one of Windows'
// KnownDLLs (comctl32 without a manifest, for one) is looked for in the program's folder
// first. Linked into each exe that ships; Windows 10 1607 and later read DependentLoadFlags.
//
// lld fills in the exe's load configuration directory from this symbol by itself; GNU ld
// leaves it empty, and cmake/load_config.cmake fills it in after linking.
#include <windows.h>

#include <cstddef>

namespace win32 {

// IMAGE_LOAD_CONFIG_DIRECTORY64 as far as the SEH fields, the size that Windows reads from
// any exe; mingw-w64's headers name DependentLoadFlags still Reserved1. What is not set
// here is 0: the system's defaults.
struct LoadConfigDirectory64 {
  DWORD Size = 0;
  DWORD TimeDateStamp = 0;
  WORD MajorVersion = 0;
  WORD MinorVersion = 0;
  DWORD GlobalFlagsClear = 0;
  DWORD GlobalFlagsSet = 0;
  DWORD CriticalSectionDefaultTimeout = 0;
  ULONGLONG DeCommitFreeBlockThreshold = 0;
  ULONGLONG DeCommitTotalFreeThreshold = 0;
  ULONGLONG LockPrefixTable = 0;
  ULONGLONG MaximumAllocationSize = 0;
  ULONGLONG VirtualMemoryThreshold = 0;
  ULONGLONG ProcessAffinityMask = 0;
  DWORD ProcessHeapFlags = 0;
  WORD CSDVersion = 0;
  WORD DependentLoadFlags = 0;
  ULONGLONG EditList = 0;
  ULONGLONG SecurityCookie = 0;
  ULONGLONG SEHandlerTable = 0;
  ULONGLONG SEHandlerCount = 0;
};
static_assert(sizeof(LoadConfigDirectory64) == 0x70);
static_assert(offsetof(LoadConfigDirectory64, DependentLoadFlags) == 0x4E);

}  // namespace win32

// The name the linkers and Windows look for.
extern "C" const win32::LoadConfigDirectory64 _load_config_used = {
    .Size = sizeof(win32::LoadConfigDirectory64),
    .DependentLoadFlags = LOAD_LIBRARY_SEARCH_SYSTEM32,
};
