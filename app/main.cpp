// quorvel.exe: the main window over a single-threaded apartment, and the message loop.
#include <windows.h>

#include "host/com/com_automation.h"
#include "ui/form1.h"
#include "win32/com.h"
#include "win32/system_library.h"

namespace {

// The dialog manager gets every message first, after the window's own access-key rules: Tab
// follows the tab order, Alt and a letter work, Enter presses the default button and Escape
// reaches no Cancel.
int RunMessageLoop(ui::Form1& form) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.HandleAccessKey(message)) continue;
    if (IsDialogMessageW(form.hwnd(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  win32::LoadDllsFromTheSystemFolderOnly();
  // Host calls are made from this thread only. While one of them waits, the adapter's message
  // filter keeps posted input queued; messages sent to the window are still delivered.
  win32::UniqueCoInitialize apartment;
  host::com::ComAutomation automation;

  ui::Form1 form(instance, automation);
  if (!form.hwnd()) return 0;  // no window could be made: nothing to show, nothing to end
  form.Form_Load();
  form.Show();
  return RunMessageLoop(form);
}
