// What an attacker would leave beside a downloaded exe under the name of a DLL it loads: the
// moment it is loaded it writes a file beside itself, named after itself with ".loaded" on
// the end and holding the path of the exe that loaded it. It exports nothing.
#include <windows.h>

#include <string>

#include "win32/unique.h"

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  std::wstring path(MAX_PATH, L'\0'), loader(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(self, path.data(), MAX_PATH));
  loader.resize(GetModuleFileNameW(nullptr, loader.data(), MAX_PATH));
  const win32::UniqueHandle marker(CreateFileW((path + L".loaded").c_str(), FILE_APPEND_DATA,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr));
  loader += L"\n";
  DWORD written = 0;
  if (marker)
    WriteFile(marker.get(), loader.data(), static_cast<DWORD>(loader.size() * sizeof(wchar_t)), &written, nullptr);
  return TRUE;
}
