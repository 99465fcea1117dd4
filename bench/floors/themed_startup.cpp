// The themed floor for quorvel.exe's start-up: the bare start-up, plus quorvel.exe's own
// manifest (the themed common controls and its DPI settings) and its twelve standard controls
// made plain at their places: no pictures drawn, no font, no tooltips, no logic. What every
// program with this window and the themed look pays; whatever quorvel.exe takes beyond it is
// the program's own.
#include <windows.h>
#include <commctrl.h>

#include <iterator>

#include "win32/com.h"
#include "bench/floors/floor_startup.h"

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

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  win32::UniqueCoInitialize apartment;
  // The same classes quorvel.exe asks for: this is what loads the themed common controls.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  HWND window = floor_startup::CreateBareWindow(instance, L"ThemedStartup");
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    const Control& control = kControls[i];
    CreateWindowExW(0, control.className, control.text, WS_CHILD | WS_VISIBLE | control.style, control.place.left,
                    control.place.top, control.place.right - control.place.left,
                    control.place.bottom - control.place.top, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), instance, nullptr);
  }
  floor_startup::PlaceLikeQuorvel(window);
  const floor_startup::Attached held = floor_startup::ConnectAndCapture();
  ShowWindow(window, SW_SHOW);
  return floor_startup::RunMessageLoop();
}
