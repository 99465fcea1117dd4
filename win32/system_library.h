// DLLs come from the system folder only. The program is downloaded and run from wherever the
// browser saved it, beside whatever else was saved there: a DLL found in the program's own
// folder is not to be trusted, and Windows looks there first for any DLL that is not one of
// its KnownDLLs.
#pragma once

#include <windows.h>

#include "win32/unique.h"

namespace win32 {

// The first call of each entry point: every DLL loaded by name from then on, by this program
// or by a system DLL on its behalf, comes from the system folder. The exe's own imports are
// resolved before this runs: its load configuration (win32/load_config.cpp) says the same
// for them. Windows 10 always has the call.
inline void LoadDllsFromTheSystemFolderOnly() { SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); }

// A system DLL loaded late, at the first call that needs it, rather than with the program
// (its callers say why). The caller keeps it loaded from then on. Empty when it cannot be loaded.
inline UniqueModule LoadSystemLibrary(const wchar_t* name) {
  return UniqueModule(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

// One of its functions, as the type it is declared with (`decltype(&ShellExecuteA)`); null
// when the DLL is not loaded or has no such function.
template <class Function>
Function FunctionOf(const UniqueModule& library, const char* name) {
  if (!library) return nullptr;
  // Through the generic function type, which GCC accepts from any other.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library.get(), name)));
}

}  // namespace win32
