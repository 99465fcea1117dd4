// The main window: a small tool window that floats above the host while the user picks
// elements, with the four check boxes, their pictures, Match, Close, Help and the web link.
// It carries the session with the host and is the window that session talks to.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "core/host_session.h"
#include "core/form_port.h"
#include "core/property.h"
#include "host/automation.h"
#include "ui/controls.h"
#include "ui/dialog_keys.h"
#include "ui/dib_image.h"
#include "ui/help_window.h"
#include "ui/web_link.h"
#include "win32/unique.h"
#include "win32/window_class.h"

namespace ui {

class Form1 final : public core::FormPort {
 public:
  // Creates the window and its controls, hidden. The link hands its page to `shellExecute`.
  Form1(HINSTANCE instance, host::Automation& automation, ShellExecuteCall shellExecute = CallShellExecute);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;
  ~Form1();

  // The Load event: topmost, centred, then the start-up sequence. Returns only when the
  // window is to be shown; after a failed start-up check it shows the check's message and
  // ends the program.
  void Form_Load();
  // Shows the window, and once it has painted adds what only hovering shows.
  void Show();

  HWND hwnd() const { return hwnd_; }

  // For the message loop, before IsDialogMessage: DialogKeys::HandleAccessKey of this window.
  bool HandleAccessKey(const MSG& message);

  // core::FormPort
  void ShowMessage(std::u16string_view text, core::MessageIcon icon) override;
  int CheckValue(core::Property property) override;

 private:
  template <class Window>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Window messages.
  void OnCreate();
  void OnCommand(int id, int code);
  void OnMouseMove(POINT at);
  void OnDrawItem(const DRAWITEMSTRUCT& item);
  LRESULT OnCtlColorStatic(HDC dc, HWND control);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnGetMinMaxInfo(MINMAXINFO& limits) const;
  // The close box, WM_CLOSE and the end of the session: unloads, unless already unloading.
  void OnCloseRequest();
  // Leaves from where it is called: no further window message, no Unload.
  [[noreturn]] void EndProgramAtOnce();

  // The events of the window and its controls.
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void Label1_Click();
  void Label1_MouseMove();
  void Form_MouseMove();
  [[noreturn]] void Form_Unload();
  void frmHelp_Unloaded();

  // Whether the controls act on a click: only while the window is on screen for the user, not
  // while it loads, is hidden for the help or unloads.
  bool ControlsAct() const;

  void CreateControls();
  void ApplyFont();
  void LayOut();
  // The window's rectangle, frame included, around the layout's client area at dpi_.
  RECT WindowRectForLayout() const;
  void ShowWhatWasCaptured();
  // The captured value of each check box, as the tooltip it shows.
  void AddTooltips();
  // Blue, or the button-text colour the system has now.
  void SetLabel1Hovered(bool hovered);

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  core::HostSession session_;

  // In tab order; the check boxes first, by property.
  core::PerProperty<CheckBox> checkBoxes_;
  CheckBox& chkLayer() { return checkBoxes_[core::Property::Layer]; }
  CheckBox& chkColor() { return checkBoxes_[core::Property::Color]; }
  CheckBox& chkWidth() { return checkBoxes_[core::Property::Width]; }
  CheckBox& chkLtype() { return checkBoxes_[core::Property::LineType]; }
  PictureBox Picture1, Picture2, Picture3, Picture4;
  Button cmdHelp, cmdCancel, cmdOK;
  Label Label1;

  Tooltip tooltip_;
  win32::UniqueFont font_;
  std::array<DibImage, 4> pictures_;  // Picture1 to Picture4
  bool label1Hovered_ = false;
  DialogKeys keys_;
  WebLink link_;
  bool unloading_ = false;
  frmHelp help_;
};

}  // namespace ui
