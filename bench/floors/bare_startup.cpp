// The floor for quorvel.exe's start-up: the same host calls, in the same order, made with
// nothing but IDispatch, and then a bare tool window of the same size, topmost and centred.
// Whatever quorvel.exe takes beyond this is the program's own. It checks nothing and shows
// no message: it exists to be timed against hostsim's sample.
#include <windows.h>

#include "win32/com.h"
#include "bench/floors/floor_startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  win32::UniqueCoInitialize apartment;
  HWND window = floor_startup::CreateBareWindow(instance, L"BareStartup");
  floor_startup::PlaceLikeQuorvel(window);
  const floor_startup::Attached held = floor_startup::ConnectAndCapture();
  ShowWindow(window, SW_SHOW);
  return floor_startup::RunMessageLoop();
}
