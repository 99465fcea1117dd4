#include "ui/dialog_keys.h"

#include <algorithm>
#include <utility>

namespace ui {

void DialogKeys::Attach(HWND window, const Button& defaultButton, std::vector<const Button*> otherButtons,
                        HWND firstFocus) {
  window_ = window;
  defaultButton_ = &defaultButton;
  defaultId_ = GetDlgCtrlID(defaultButton.hwnd);
  otherButtons_ = std::move(otherButtons);
  defaultButton.ShowAsDefault(true);
  focus_ = firstFocus;
}

bool DialogKeys::HandleAccessKey(const MSG& message) {
  if (message.message != WM_SYSCHAR && message.message != WM_CHAR) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  // No control here takes typing, so the dialog manager would take a character typed without
  // Alt as an access key: a stray M would run Match. Access keys need Alt. Space and the
  // control characters go on: they are nobody's access key, and Space presses the focus.
  if (message.message == WM_CHAR) return message.wParam > L' ';
  const wchar_t key = AsAccessKey(static_cast<wchar_t>(message.wParam));

  // The tab stops whose captions mark this letter, greyed or not, in tab order (the order the
  // children were made in); and of them, those the focus can go to.
  std::size_t sharing = 0;
  std::vector<HWND> reachable;
  for (HWND control = GetWindow(window_, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP) || AccessKeyOf(WindowText(control)) != key) continue;
    ++sharing;
    if (IsWindowEnabled(control) && IsWindowVisible(control)) reachable.push_back(control);
  }
  if (sharing < 2) return false;

  // As in any Windows dialog, a letter that several controls share moves the focus among them
  // and presses none: Alt+C must not end the program when the user meant Color. The letter
  // stays shared while one of them is greyed, as both captions still show it: Alt+C then goes
  // to Close and still presses nothing.
  if (reachable.empty()) return true;
  const HWND focus = GetFocus();
  auto next = std::find(reachable.begin(), reachable.end(), focus);
  next = (next == reachable.end() || next + 1 == reachable.end()) ? reachable.begin() : next + 1;
  SetFocus(*next);
  PostMessageW(window_, kShowDefaultButton, 0, 0);
  return true;
}

void DialogKeys::OnActivate(bool active) {
  // An ordinary window, unlike a dialog, forgets its focused control when it is deactivated.
  if (!active) {
    const HWND focus = GetFocus();
    if (focus && IsChild(window_, focus)) focus_ = focus;
    return;
  }
  if (!focus_ || !IsWindowEnabled(focus_) || !IsWindowVisible(focus_))
    focus_ = GetNextDlgTabItem(window_, nullptr, FALSE);
  SetFocus(focus_ ? focus_ : window_);
}

// The dialog manager asks for this to move the focus: to a given control, or to the next or
// previous tab stop.
void DialogKeys::OnNextDlgCtl(WPARAM target, bool isHandle) {
  const HWND next = isHandle ? reinterpret_cast<HWND>(target) : GetNextDlgTabItem(window_, GetFocus(), target != 0);
  if (next && IsChild(window_, next) && (GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP)) SetFocus(next);
}

LRESULT DialogKeys::OnGetDefId() const { return MAKELRESULT(defaultId_, DC_HASDEFID); }

// Enter presses the push button that has the focus, as in any Windows dialog, and the default
// button from everywhere else; the heavy border follows suit.
void DialogKeys::ShowDefaultButton() {
  const HWND focus = GetFocus();
  bool onOtherButton = false;
  for (const Button* button : otherButtons_) {
    button->ShowAsDefault(focus == button->hwnd);
    onOtherButton = onOtherButton || focus == button->hwnd;
  }
  defaultButton_->ShowAsDefault(!onOtherButton);
}

// Only the push buttons report focus: the border changes when one of them gains or loses it.
void DialogKeys::OnButtonFocus() { PostMessageW(window_, kShowDefaultButton, 0, 0); }

void DialogKeys::ForgetDisabledFocus() {
  if (focus_ && !IsWindowEnabled(focus_)) focus_ = GetNextDlgTabItem(window_, nullptr, FALSE);
}

}  // namespace ui
