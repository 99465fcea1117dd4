#include "ui/controls.h"

#include <commctrl.h>

#include <vector>

namespace ui {

namespace {

HWND CreateChild(const ControlArgs& args, const wchar_t* className, DWORD style) {
  const std::wstring text(args.text);
  return CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, args.place.left, args.place.top,
                         args.place.right - args.place.left, args.place.bottom - args.place.top, args.parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(args.parent, GWLP_HINSTANCE)), nullptr);
}

// Every focusable control is a group of its own, so the arrow keys never wander onto a
// picture; Tab and the access keys move between controls.
constexpr DWORD kFocusable = WS_TABSTOP | WS_GROUP;

// A tool the tooltip knows by its window, whose mouse messages it watches.
TTTOOLINFOW WindowTool(HWND tool) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = GetParent(tool);
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  return info;
}

// A tool the tooltip knows by its id and its rectangle in the parent, whose mouse messages
// it watches.
TTTOOLINFOW AreaTool(HWND tool) {
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = GetParent(tool);
  info.uId = static_cast<UINT_PTR>(GetDlgCtrlID(tool));
  GetWindowRect(tool, &info.rect);
  MapWindowPoints(nullptr, info.hwnd, reinterpret_cast<POINT*>(&info.rect), 2);
  return info;
}

}  // namespace

void Place(HWND control, const RECT& place) {
  SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFont(HWND control, HFONT font) { SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void Button::Create(const ControlArgs& args) {
  // BS_NOTIFY for the focus notifications the heavy border follows; it turns the second
  // press of a double-click into BN_DOUBLECLICKED, which the window takes as a click.
  hwnd = CreateChild(args, WC_BUTTONW, BS_PUSHBUTTON | BS_NOTIFY | kFocusable);
  accessible.Attach(hwnd, AccessibleKind::PushButton);
}

void Button::ShowAsDefault(bool isDefault) const {
  SendMessageW(hwnd, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void CheckBox::Create(const ControlArgs& args) {
  // Not BS_AUTOCHECKBOX, which ticks itself on any click that reaches it, also one sent while
  // the window takes none: the window ticks the box on its BN_CLICKED, when it takes the click.
  hwnd = CreateChild(args, WC_BUTTONW, BS_CHECKBOX | kFocusable);
  accessible.Attach(hwnd, AccessibleKind::CheckBox);
}

int CheckBox::Value() const { return static_cast<int>(SendMessageW(hwnd, BM_GETCHECK, 0, 0)); }

void CheckBox::SetTicked(bool ticked) const {
  SendMessageW(hwnd, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::Enable(bool enabled) const { EnableWindow(hwnd, enabled); }

void PictureBox::Create(const ControlArgs& args) {
  hwnd = CreateChild(args, WC_STATICW, SS_OWNERDRAW);
  accessible.Attach(hwnd, AccessibleKind::Picture);
}

void Label::Create(const ControlArgs& args) {
  // SS_NOTIFY: without it a static is transparent to the mouse, and its parent gets the moves
  // and the clicks.
  hwnd = CreateChild(args, WC_STATICW, SS_LEFT | SS_NOTIFY | SS_NOPREFIX);
}

void Tooltip::Create(HWND owner) {
  hwnd = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)), nullptr);
}

void Tooltip::Add(HWND tool, const std::wstring& text) const {
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(L'\0');
  TTTOOLINFOW info = IsWindowEnabled(tool) ? WindowTool(tool) : AreaTool(tool);
  info.lpszText = buffer.data();  // copied by the tooltip
  SendMessageW(hwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::Follow(HWND tool) const {
  if (!hwnd) return;
  const TTTOOLINFOW info = AreaTool(tool);
  SendMessageW(hwnd, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

wchar_t AccessKeyOf(std::wstring_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return AsAccessKey(caption[i + 1]);
    ++i;  // "&&": a literal ampersand
  }
  return 0;
}

wchar_t AsAccessKey(wchar_t letter) {
  // CharUpperW takes a single character in the low word of its pointer argument.
  return static_cast<wchar_t>(
      reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(letter)))));
}

}  // namespace ui
