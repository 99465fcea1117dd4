#include "ui/accessible.h"

#include <commctrl.h>

#include <utility>

#include "ui/controls.h"
#include "win32/system_library.h"

namespace ui {

namespace {

// What a default action answers when pressing would run nothing now: UIA_E_ELEMENTNOTENABLED,
// the system's own code for an element that is not enabled (its header wants the whole of UI
// Automation's before it). A generic failure would not say why, E_ACCESSDENIED would speak of
// rights, and DISP_E_MEMBERNOTFOUND would deny the default action the object names.
constexpr HRESULT kNotAvailable = static_cast<HRESULT>(0x80040200);

// CHILDID_SELF means the window itself; any other child id is left to the standard object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The string is allocated for the caller, who frees it. An empty text still gives a non-null BSTR,
// so null means only that memory ran out.
HRESULT Answer(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The property exists but has no value now.
HRESULT NoAnswer(BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return S_FALSE;
}

LONG RoleOf(AccessibleKind kind) {
  switch (kind) {
    case AccessibleKind::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleKind::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleKind::Picture: return ROLE_SYSTEM_GRAPHIC;
    case AccessibleKind::Link: return ROLE_SYSTEM_LINK;
    case AccessibleKind::Window:
    case AccessibleKind::ClickToClose: return ROLE_SYSTEM_CLIENT;
  }
  return ROLE_SYSTEM_CLIENT;
}

// A box in the indeterminate state counts as not ticked.
bool IsTicked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// oleacc is loaded when assistive technology first asks, not with the program: most runs have
// none. It stays loaded from then on.
// Wine: each DLL loaded at start costs visibly; on Windows time a start with oleacc linked as usual first.
struct Oleacc {
  // Either pointer is null when the library or the function is missing, so callers test it before
  // use.
  decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
  decltype(&LresultFromObject) lresultFromObject = nullptr;
};

const Oleacc& OleaccOnDemand() {
  static const win32::UniqueModule module = win32::LoadSystemLibrary(L"oleacc.dll");
  static const Oleacc functions{win32::FunctionOf<decltype(&CreateStdAccessibleObject)>(module,
                                                                                        "CreateStdAccessibleObject"),
                                win32::FunctionOf<decltype(&LresultFromObject)>(module, "LresultFromObject")};
  return functions;
}

}  // namespace

// Clients in other processes may still hold a reference; they are cut off before the memory goes.
AccessibleWindow::~AccessibleWindow() { Detach(); }

void AccessibleWindow::Attach(HWND control, AccessibleKind kind) {
  Bind(control, kind);
  // The subclass keeps a bare pointer to this object and is removed only at WM_NCDESTROY, so the
  // object must outlive the control.
  SetWindowSubclass(control, &ControlProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

// Detaching first cuts off clients of the former window and drops its standard object, which
// Standard() would otherwise go on using for the new one.
void AccessibleWindow::Bind(HWND window, AccessibleKind kind) {
  Detach();
  hwnd_ = window;
  kind_ = kind;
}

// Returns 0 to leave the request to the default handling. OBJID_CLIENT is 0xFFFFFFFC, which a
// 64-bit lParam may carry with or without sign extension; comparing the low 32 bits accepts both.
LRESULT AccessibleWindow::OnGetObject(WPARAM wParam, LPARAM lParam) {
  // The object id arrives as a 32-bit value, whatever the width of lParam.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  const auto lresultFromObject = OleaccOnDemand().lresultFromObject;
  // The standard object is made before a reference goes out, so that no client receives an object
  // with nothing behind it.
  if (!lresultFromObject || !Standard()) return 0;
  const LRESULT result = lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(this));
  return result > 0 ? result : 0;  // an error: the window system's own object, then
}

void AccessibleWindow::Detach() {
  // A null hwnd_ marks the unbound state, so the destructor may follow WM_NCDESTROY without harm.
  if (!hwnd_) return;
  // Callers elsewhere that hold this object now get an error instead of a window that is gone.
  CoDisconnectObject(static_cast<IAccessible*>(this), 0);
  standard_.Reset();
  // From here Standard() creates nothing more, so a call that still arrives finds no standard
  // object.
  hwnd_ = nullptr;
}

LRESULT CALLBACK AccessibleWindow::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self) {
  AccessibleWindow& accessible = *reinterpret_cast<AccessibleWindow*>(self);
  switch (message) {
    case WM_GETOBJECT:
      // A zero answer falls through to DefSubclassProc, and the client gets the system's own
      // object.
      if (const LRESULT answer = accessible.OnGetObject(wParam, lParam)) return answer;
      break;
    case WM_NCDESTROY:
      // The control is going: clients are cut off first, then the subclass is removed, as it must
      // be before the window is gone. The message still travels on below.
      accessible.Detach();
      RemoveWindowSubclass(hwnd, &ControlProc, 0);
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Created at the first need and kept until Detach. Null without a window or without oleacc, or
// when creation fails; as nothing is stored then, the next call tries again.
IAccessible* AccessibleWindow::Standard() {
  const auto createStdAccessibleObject = OleaccOnDemand().createStdAccessibleObject;
  if (!standard_ && hwnd_ && createStdAccessibleObject)
    createStdAccessibleObject(hwnd_, OBJID_CLIENT, __uuidof(IAccessible),
                              reinterpret_cast<void**>(standard_.GetAddressOf()));
  return standard_.Get();
}

std::wstring AccessibleWindow::DefaultAction() const {
  switch (kind_) {
    case AccessibleKind::PushButton: return L"Press";
    case AccessibleKind::CheckBox: return IsTicked(hwnd_) ? L"Uncheck" : L"Check";
    case AccessibleKind::Link: return L"Jump";
    case AccessibleKind::ClickToClose: return L"Close";
    case AccessibleKind::Picture:
    case AccessibleKind::Window: break;
  }
  return {};
}

bool AccessibleWindow::Acts() const { return IsWindowEnabled(hwnd_) && IsWindowVisible(hwnd_) && (!acts_ || acts_()); }

// ---- What the standard object answers alone ----

HRESULT AccessibleWindow::GetTypeInfoCount(UINT* count) {
  // Here and in the methods that follow, the arguments pass through unchanged, child ids included,
  // and the standard object's result is the answer.
  return Forward([&](IAccessible& standard) { return standard.GetTypeInfoCount(count); });
}

HRESULT AccessibleWindow::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
  return Forward([&](IAccessible& standard) { return standard.GetTypeInfo(index, locale, info); });
}

HRESULT AccessibleWindow::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) {
  return Forward([&](IAccessible& standard) { return standard.GetIDsOfNames(iid, names, count, locale, ids); });
}

HRESULT AccessibleWindow::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* exception, UINT* argumentError) {
  return Forward([&](IAccessible& standard) {
    return standard.Invoke(id, iid, locale, flags, params, result, exception, argumentError);
  });
}

HRESULT AccessibleWindow::get_accParent(IDispatch** parent) {
  return Forward([&](IAccessible& standard) { return standard.get_accParent(parent); });
}

HRESULT AccessibleWindow::get_accChildCount(long* count) {
  return Forward([&](IAccessible& standard) { return standard.get_accChildCount(count); });
}

HRESULT AccessibleWindow::get_accChild(VARIANT child, IDispatch** object) {
  return Forward([&](IAccessible& standard) { return standard.get_accChild(child, object); });
}

HRESULT AccessibleWindow::get_accValue(VARIANT child, BSTR* value) {
  return Forward([&](IAccessible& standard) { return standard.get_accValue(child, value); });
}

HRESULT AccessibleWindow::get_accHelp(VARIANT child, BSTR* help) {
  return Forward([&](IAccessible& standard) { return standard.get_accHelp(child, help); });
}

HRESULT AccessibleWindow::get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) {
  return Forward([&](IAccessible& standard) { return standard.get_accHelpTopic(helpFile, child, topic); });
}

HRESULT AccessibleWindow::get_accFocus(VARIANT* child) {
  return Forward([&](IAccessible& standard) { return standard.get_accFocus(child); });
}

HRESULT AccessibleWindow::get_accSelection(VARIANT* children) {
  return Forward([&](IAccessible& standard) { return standard.get_accSelection(children); });
}

HRESULT AccessibleWindow::accSelect(long flags, VARIANT child) {
  return Forward([&](IAccessible& standard) { return standard.accSelect(flags, child); });
}

HRESULT AccessibleWindow::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  return Forward([&](IAccessible& standard) { return standard.accLocation(left, top, width, height, child); });
}

HRESULT AccessibleWindow::accNavigate(long direction, VARIANT start, VARIANT* end) {
  return Forward([&](IAccessible& standard) { return standard.accNavigate(direction, start, end); });
}

HRESULT AccessibleWindow::accHitTest(long left, long top, VARIANT* child) {
  return Forward([&](IAccessible& standard) { return standard.accHitTest(left, top, child); });
}

HRESULT AccessibleWindow::put_accName(VARIANT child, BSTR name) {
  return Forward([&](IAccessible& standard) { return standard.put_accName(child, name); });
}

HRESULT AccessibleWindow::put_accValue(VARIANT child, BSTR value) {
  return Forward([&](IAccessible& standard) { return standard.put_accValue(child, value); });
}

// ---- What this object adds ----

HRESULT AccessibleWindow::get_accName(VARIANT child, BSTR* name) {
  // An empty name_ means that none was set; the standard object then names the window.
  if (IsSelf(child) && !name_.empty()) return Answer(name_, name);
  return Forward([&](IAccessible& standard) { return standard.get_accName(child, name); });
}

HRESULT AccessibleWindow::get_accDescription(VARIANT child, BSTR* description) {
  if (IsSelf(child) && !description_.empty()) return Answer(description_, description);
  return Forward([&](IAccessible& standard) { return standard.get_accDescription(child, description); });
}

HRESULT AccessibleWindow::get_accRole(VARIANT child, VARIANT* role) {
  if (!IsSelf(child) || RoleOf(kind_) == ROLE_SYSTEM_CLIENT)
    return Forward([&](IAccessible& standard) { return standard.get_accRole(child, role); });
  if (!role) return E_POINTER;
  role->vt = VT_I4;
  role->lVal = RoleOf(kind_);
  return S_OK;
}

// The standard object's state, with what only this program knows: whether pressing the window
// does anything now, whether it shows (the standard object looks at the window alone, not at
// a hidden parent), which button Enter presses, whether a box is ticked, that a picture cannot
// be changed, that the link leads somewhere. Only what the keyboard can reach reads focusable:
// a control that is a tab stop, on screen and acting.
HRESULT AccessibleWindow::get_accState(VARIANT child, VARIANT* state) {
  IAccessible* const standard = Standard();
  if (!standard) return E_FAIL;
  const HRESULT result = standard->get_accState(child, state);
  if (FAILED(result) || !IsSelf(child) || state->vt != VT_I4) return result;
  LONG& bits = state->lVal;
  const bool acts = Acts();
  const bool shown = IsWindowVisible(hwnd_) != FALSE;
  const LONG style = GetWindowLongW(hwnd_, GWL_STYLE);
  if (!acts) bits |= STATE_SYSTEM_UNAVAILABLE;
  if (!shown) bits |= STATE_SYSTEM_INVISIBLE;
  if (!acts || !shown || ((style & WS_CHILD) && !(style & WS_TABSTOP))) bits &= ~STATE_SYSTEM_FOCUSABLE;
  switch (kind_) {
    case AccessibleKind::PushButton:
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) bits |= STATE_SYSTEM_DEFAULT;
      break;
    case AccessibleKind::CheckBox:
      bits = IsTicked(hwnd_) ? bits | STATE_SYSTEM_CHECKED : bits & ~STATE_SYSTEM_CHECKED;
      break;
    case AccessibleKind::Picture: bits |= STATE_SYSTEM_READONLY; break;
    case AccessibleKind::Link: bits |= STATE_SYSTEM_LINKED; break;
    case AccessibleKind::Window:
    case AccessibleKind::ClickToClose: break;
  }
  return result;
}

// "Alt+W" for "Line &width", as the window takes the key: the letter, not its case, counts. A
// control that is greyed or not on screen still shows its letter, but no key reaches it: it
// names none.
HRESULT AccessibleWindow::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  const bool pressable = kind_ == AccessibleKind::PushButton || kind_ == AccessibleKind::CheckBox;
  if (IsSelf(child) && pressable) {
    if (!IsWindowEnabled(hwnd_) || !IsWindowVisible(hwnd_)) return NoAnswer(shortcut);
    if (const wchar_t key = AccessKeyOf(WindowText(hwnd_))) return Answer(std::wstring(L"Alt+") + key, shortcut);
  }
  return Forward([&](IAccessible& standard) { return standard.get_accKeyboardShortcut(child, shortcut); });
}

HRESULT AccessibleWindow::get_accDefaultAction(VARIANT child, BSTR* action) {
  // DefaultAction may ask the window for its tick, so a detached object goes straight to the
  // standard one.
  if (IsSelf(child) && hwnd_) {
    if (const std::wstring name = DefaultAction(); !name.empty()) return Answer(name, action);
  }
  return Forward([&](IAccessible& standard) { return standard.get_accDefaultAction(child, action); });
}

// Posted, as the window system's own objects do: the press is handled by the message loop once
// this call has returned, as any other click is, and never inside the caller's request. A
// press that would run nothing now is refused, rather than answered as done.
HRESULT AccessibleWindow::accDoDefaultAction(VARIANT child) {
  if (IsSelf(child) && hwnd_ && !DefaultAction().empty()) {
    if (!Acts()) return kNotAvailable;
    return PostMessageW(hwnd_, BM_CLICK, 0, 0) ? S_OK : E_FAIL;
  }
  return Forward([&](IAccessible& standard) { return standard.accDoDefaultAction(child); });
}

}  // namespace ui
