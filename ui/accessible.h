// What a window tells assistive technology (screen readers, magnifiers, voice control) about
// itself, beyond what the window system's standard object reads from the window: what kind of
// control it is, its state, what pressing it does, and texts the screen shows only as pixels.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <string>

#include "win32/com.h"
#include "win32/not_owned_by_com.h"

namespace ui {

enum class AccessibleKind {
  PushButton,    // pressed by its default action; the default button says so
  CheckBox,      // ticked or not; its default action ticks or clears it
  Picture,       // a graphic, named by the window's text
  Link,          // opens its page as its default action
  Window,        // a window as a whole
  ClickToClose,  // a window as a whole that a click anywhere closes; so does its default action
};

// Stands in front of the standard object of one window (its client area, the object a screen
// reader asks for) and answers what that object cannot know; everything else is the standard
// object's answer. Lives inside the window's owner, bound to one window at a time: remote
// callers still holding it once the window is gone are cut off.
class AccessibleWindow final : public win32::NotOwnedByCom<IAccessible, IDispatch> {
 public:
  AccessibleWindow() = default;
  ~AccessibleWindow();

  // For a control whose window procedure is not ours: answers its WM_GETOBJECT from a subclass,
  // until the control is destroyed.
  void Attach(HWND control, AccessibleKind kind);
  // For a window that answers WM_GETOBJECT itself, with OnGetObject, and calls Detach once it
  // is being destroyed.
  void Bind(HWND window, AccessibleKind kind);
  LRESULT OnGetObject(WPARAM wParam, LPARAM lParam);
  void Detach();

  // In place of the window's own text, which may be meant for no one (a caption never shown).
  void SetName(std::wstring name) { name_ = std::move(name); }
  // What the screen shows about the window only in pixels or in a tooltip.
  void SetDescription(std::wstring description) { description_ = std::move(description); }
  // Beyond being enabled and on screen, what the window's owner says about whether pressing it
  // does anything now; unset, it always does. Where it does not, the window reads unavailable
  // and its default action fails.
  void SetActs(std::function<bool()> acts) { acts_ = std::move(acts); }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argumentError) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* helpFile, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);
  // The standard object, made at the first question; null when there is no window.
  IAccessible* Standard();
  // The standard object's answer.
  template <class Call>
  HRESULT Forward(Call call) {
    IAccessible* const standard = Standard();
    return standard ? call(*standard) : E_FAIL;
  }
  // What pressing the window does, as the default action reads it; empty for none.
  std::wstring DefaultAction() const;
  // Whether pressing the window would do anything now.
  bool Acts() const;

  HWND hwnd_ = nullptr;
  AccessibleKind kind_ = AccessibleKind::Window;
  std::wstring name_;
  std::wstring description_;
  std::function<bool()> acts_;
  win32::ComPtr<IAccessible> standard_;
};

}  // namespace ui
