// The themed floor for quorvel.exe: the bare start-up, plus quorvel.exe's own manifest (the
// themed common controls and its DPI settings) and its twelve standard controls made plain at
// their places, in the dialog font quorvel.exe gives them: no pictures drawn, no tooltips, no
// logic. Its Match button makes the bare loop's host calls over the current selection, from
// the window's thread, in an apartment set up as quorvel.exe's is: the same message filter
// and the same message loop. What every program with this window, the themed look and this
// Match pays; whatever quorvel.exe takes beyond it is the program's own.
//
//   quorvel_themed_startup.exe [EVENT]    set the named event EVENT after each Match
#include <windows.h>
#include <commctrl.h>

#include <iterator>

#include "bench/floors/bare_match.h"
#include "bench/floors/floor_startup.h"
#include "host/com/message_filter.h"
#include "win32/com.h"
#include "win32/dialog_font.h"
#include "win32/message_filter_registration.h"
#include "win32/unique.h"

namespace {

struct Control {
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  RECT place;  // left, top, right, bottom in the client area
};

// quorvel.exe's layout at 96 dpi (its twips divided by 15, every edge whole), in its order of
// creation.
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr int kFirstId = 100;
constexpr int kMatchId = kFirstId + 10;
constexpr Control kControls[] = {
    {WC_BUTTONW, L"&Layer", kCheckBox, {88, 8, 153, 25}},
    {WC_BUTTONW, L"&Color", kCheckBox, {88, 32, 153, 49}},
    {WC_BUTTONW, L"Line &width", kCheckBox, {88, 56, 161, 73}},
    {WC_BUTTONW, L"Line &type", kCheckBox, {88, 80, 161, 97}},
    {WC_STATICW, L"", SS_LEFT, {32, 8, 80, 27}},
    {WC_STATICW, L"", SS_LEFT, {32, 32, 80, 51}},
    {WC_STATICW, L"", SS_LEFT, {32, 56, 80, 75}},
    {WC_STATICW, L"", SS_LEFT, {32, 80, 80, 99}},
    {WC_BUTTONW, L"&Help", kButton, {144, 104, 193, 129}},
    {WC_BUTTONW, L"&Close", kButton, {80, 104, 137, 129}},
    {WC_BUTTONW, L"&Match", kButton, {8, 104, 73, 129}},
    {WC_STATICW, L"www.example.com/quorvel", SS_LEFT | SS_NOTIFY | SS_NOPREFIX, {20, 136, 181, 153}},
};

// What the Match button works on, held from the start-up on.
floor_startup::Attached held;
HANDLE matchDone = nullptr;

void Match_Click() {
  const bare_match::SourceValues source{held.layer->vt == VT_BSTR ? held.layer->bstrVal : nullptr,
                                        held.color->vt == VT_I4 ? held.color->lVal : 0,
                                        held.width->vt == VT_R8 ? held.width->dblVal : 0,
                                        held.dashName->vt == VT_BSTR ? held.dashName->bstrVal : nullptr};
  if (held.document) bare_match::Match(held.document.Get(), source);
  if (matchDone) SetEvent(matchDone);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kMatchId && HIWORD(wParam) == BN_CLICKED) Match_Click();
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// quorvel.exe's loop without its own access keys: the dialog manager first, then the rest.
int RunDialogMessageLoop(HWND window) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  win32::UniqueCoInitialize apartment;
  host::com::MessageFilter filter;
  win32::UniqueMessageFilterRegistration filterRegistration(&filter);
  const win32::UniqueHandle event(commandLine && *commandLine ? OpenEventW(EVENT_MODIFY_STATE, FALSE, commandLine)
                                                              : nullptr);
  matchDone = event.get();
  // The same classes quorvel.exe asks for: this is what loads the themed common controls.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  HWND window = floor_startup::CreateBareWindow(instance, L"ThemedStartup", WindowProcedure);
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    const Control& control = kControls[i];
    CreateWindowExW(0, control.className, control.text, WS_CHILD | WS_VISIBLE | control.style, control.place.left,
                    control.place.top, control.place.right - control.place.left,
                    control.place.bottom - control.place.top, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + i)), instance, nullptr);
  }
  // quorvel.exe's captions' font, made by the same function at the window's DPI.
  const win32::UniqueFont font = win32::CreateDialogFont(GetDpiForWindow(window));
  for (std::size_t i = 0; i < std::size(kControls); ++i)
    SendMessageW(GetDlgItem(window, kFirstId + static_cast<int>(i)), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()),
                 TRUE);
  floor_startup::PlaceLikeQuorvel(window);
  held = floor_startup::ConnectAndCapture();
  ShowWindow(window, SW_SHOW);
  const int exitCode = RunDialogMessageLoop(window);
  held = {};  // the host's objects go before the apartment does
  return exitCode;
}
