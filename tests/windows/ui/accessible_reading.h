// A window read the way assistive technology reads it: the object its client area answers
// with (AccessibleObjectFromWindow), and what that object says about itself.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

#include "win32/com.h"

namespace uitest {

struct AccessibleReading {
  std::wstring name;
  std::wstring description;
  std::wstring shortcut;
  std::wstring defaultAction;
  LONG role = 0;
  LONG state = 0;
};

// Null when the window answers with no object.
inline win32::ComPtr<IAccessible> AccessibleOf(HWND window) {
  win32::ComPtr<IAccessible> object;
  AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                             reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

// What a control's default action answers when pressing it would run nothing now: the code
// UI Automation gives for an element that is not enabled (UIA_E_ELEMENTNOTENABLED).
inline constexpr HRESULT kNotAvailable = static_cast<HRESULT>(0x80040200);

inline VARIANT Self() {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// What the object says of itself; a text it does not give is empty, a number it does not give 0.
inline AccessibleReading Read(IAccessible& object) {
  const auto text = [](auto get) {
    BSTR raw = nullptr;
    const HRESULT result = get(&raw);
    const win32::UniqueBstr owned(raw);
    return SUCCEEDED(result) ? win32::WideString(win32::TextOf(owned.get())) : std::wstring();
  };
  const auto number = [](auto get) {
    win32::UniqueVariant value;
    return SUCCEEDED(get(value.reset())) && value->vt == VT_I4 ? value->lVal : 0;
  };
  AccessibleReading reading;
  reading.name = text([&](BSTR* out) { return object.get_accName(Self(), out); });
  reading.description = text([&](BSTR* out) { return object.get_accDescription(Self(), out); });
  reading.shortcut = text([&](BSTR* out) { return object.get_accKeyboardShortcut(Self(), out); });
  reading.defaultAction = text([&](BSTR* out) { return object.get_accDefaultAction(Self(), out); });
  reading.role = number([&](VARIANT* out) { return object.get_accRole(Self(), out); });
  reading.state = number([&](VARIANT* out) { return object.get_accState(Self(), out); });
  return reading;
}

}  // namespace uitest
