// The keyboard of a dialog for a window that is not one: focus memory, access keys that
// several controls share, and the default button's border.
//
// Form1 is an ordinary window of its own class, not a dialog-class one, because DefDlgProc
// gets the default button wrong under Wine 8. Made a dialog-class window (DLGWINDOWEXTRA,
// DefDlgProc, DM_SETDEFID for Match) without this unit, Form1 fails the window test
// TheDefaultBorderFollowsTheFocusedButton: Tab moves the heavy border, but a push button
// focused by the mouse neither takes it nor is pressed by Enter.
// The message loop still hands every message to IsDialogMessage first, for Tab, Alt and a
// letter, Enter and Escape; what the dialog's own window procedure would add is here.
// Wine: DefDlgProc misplaces the default button; on Windows try a dialog-class Form1 without DialogKeys first.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/controls.h"

namespace ui {

class DialogKeys {
 public:
  // Sent to the window itself once the dialog manager has finished moving the focus.
  static constexpr UINT kShowDefaultButton = WM_APP + 1;

  // `defaultButton` is what Enter presses from everywhere but `otherButtons`, each of which
  // Enter presses while it has the focus. The window opens with the focus on `firstFocus`.
  void Attach(HWND window, const Button& defaultButton, std::vector<const Button*> otherButtons, HWND firstFocus);

  // Before the dialog manager sees a character: true when this window has dealt with it (an
  // access key that several controls share) or drops it (a letter typed without Alt).
  bool HandleAccessKey(const MSG& message);

  // The window's own messages that a dialog's window procedure would answer.
  void OnActivate(bool active);
  void OnNextDlgCtl(WPARAM target, bool isHandle);
  LRESULT OnGetDefId() const;
  void ShowDefaultButton();
  // A push button gained or lost the focus (BN_SETFOCUS, BN_KILLFOCUS).
  void OnButtonFocus();

  // After controls were disabled: the focus is not given back to one of them.
  void ForgetDisabledFocus();

 private:
  HWND window_ = nullptr;
  const Button* defaultButton_ = nullptr;
  int defaultId_ = 0;
  std::vector<const Button*> otherButtons_;
  HWND focus_ = nullptr;  // the control to give the focus back to on activation
};

}  // namespace ui
