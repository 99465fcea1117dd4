#include "ui/form1.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/captured_text.h"
#include "ui/art/pictures.h"
#include "ui/placement.h"
#include "ui/resource.h"
#include "ui/twips.h"
#include "ui/web_link_settings.h"
#include "win32/dialog_font.h"
#include "win32/wide.h"

namespace ui {

namespace {

constexpr wchar_t kClassName[] = L"Quorvel.Form1";
constexpr wchar_t kCaption[] = L"Quorvel";
// A fixed tool window: small caption with a close box only, no sizing border, no minimise or
// maximise, and no taskbar entry.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;

// Control ids run in tab order. None is IDOK or IDCANCEL: the dialog manager turns Escape
// into IDCANCEL, and Escape must do nothing.
enum ControlId : int {
  kChkLayer = 100,
  kChkColor,
  kChkWidth,
  kChkLtype,
  kPicture1,
  kPicture2,
  kPicture3,
  kPicture4,
  kCmdHelp,
  kCmdCancel,
  kCmdOK,
  kLabel1,
};

constexpr TwipsRect kClientArea{0, 0, 3015, 2280};

struct ControlLayout {
  ControlId id;
  std::wstring_view text;  // caption, "&" before the access key; for a picture its accessible name
  TwipsRect twips;         // left, top, width, height in the client area
};

// The whole layout, in twips and in tab order, which is also the order of creation: Tab
// follows the order in which the children were made. Each row of the window pairs a picture
// at left 480 with its check box at left 1320; the buttons sit below them and the link last.
// The label reaches 15 twips past the client area, so its lowest pixel row is cut off.
constexpr ControlLayout kLayout[] = {
    // clang-format off
    {kChkLayer, L"&Layer", {1320, 120, 975, 255}},
    {kChkColor, L"&Color", {1320, 480, 975, 255}},
    {kChkWidth, L"Line &width", {1320, 840, 1095, 255}},
    {kChkLtype, L"Line &type", {1320, 1200, 1095, 255}},
    {kPicture1, L"Layers", {480, 120, 720, 285}},
    {kPicture2, L"Colors", {480, 480, 720, 285}},
    {kPicture3, L"Line widths", {480, 840, 720, 285}},
    {kPicture4, L"Line types", {480, 1200, 720, 285}},
    {kCmdHelp, L"&Help", {2160, 1560, 735, 375}},
    {kCmdCancel, L"&Close", {1200, 1560, 855, 375}},
    {kCmdOK, L"&Match", {120, 1560, 975, 375}},
    {kLabel1, kLabelText, {300, 2040, 2415, 255}},
    // clang-format on
};

constexpr bool IdsRunInTableOrder() {
  for (std::size_t i = 0; i < std::size(kLayout); ++i)
    if (kLayout[i].id != kChkLayer + static_cast<int>(i)) return false;
  return true;
}
static_assert(IdsRunInTableOrder(), "LayoutOf finds a control's row by its id");

const ControlLayout& LayoutOf(ControlId id) { return kLayout[id - kChkLayer]; }

// The check boxes' ids run as the properties do, top to bottom: OnCommand finds a box's
// property by its id.
static_assert(kChkLtype - kChkLayer + 1 == static_cast<int>(core::kPropertyCount));

constexpr COLORREF kLinkHoverColor = RGB(0, 0, 255);
COLORREF ButtonTextColor() { return GetSysColor(COLOR_BTNTEXT); }

}  // namespace

Form1::Form1(HINSTANCE instance, host::Automation& automation, ShellExecuteCall shellExecute)
    : instance_(instance),
      session_(automation, *this),
      pictures_{DibImage(art::LayersPicture()), DibImage(art::ColorsPicture()), DibImage(art::WidthsPicture()),
                DibImage(art::LineTypesPicture())},
      link_(std::move(shellExecute)),
      help_(instance) {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  win32::RegisterWindowClass<Form1>(instance_, kClassName, [&](WNDCLASSEXW& windowClass) {
    windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_QUORVEL));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_QUORVEL), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  });
  // At the origin, so that the window starts on the primary screen and takes its DPI. It is
  // made at the size the system DPI gives, which is the primary screen's nearly always;
  // OnCreate corrects it when the window's own DPI differs, or when the system cut it down to
  // a screen smaller than the window.
  dpi_ = GetDpiForSystem();
  const RECT outer = WindowRectForLayout();
  CreateWindowExW(kExStyle, kClassName, kCaption, kStyle, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                  nullptr, nullptr, instance_, this);
}

Form1::~Form1() {
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT Form1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_ACTIVATE: keys_.OnActivate(LOWORD(wParam) != WA_INACTIVE); return 0;
    case WM_NEXTDLGCTL: keys_.OnNextDlgCtl(wParam, LOWORD(lParam) != 0); return 0;
    case DM_GETDEFID: return keys_.OnGetDefId();
    case DialogKeys::kShowDefaultButton: keys_.ShowDefaultButton(); return 0;
    case WM_MOUSEMOVE: OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case WM_DRAWITEM: OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_CTLCOLORSTATIC: return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam)); return 0;
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_ENDSESSION:
      if (wParam) OnCloseRequest();  // FALSE: the session goes on after all
      return 0;
    // The close box, Alt+F4, the task manager and Windows ending the session all close the
    // window the same way; none of them can be refused. Only one arriving during the unload
    // returns.
    case WM_CLOSE: OnCloseRequest(); return 0;
    case WM_QUERYENDSESSION: OnCloseRequest(); return TRUE;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// ---- Creation and layout ----

void Form1::OnCreate() {
  dpi_ = GetDpiForWindow(hwnd_);
  const RECT outer = WindowRectForLayout();
  RECT made{};
  GetWindowRect(hwnd_, &made);
  if (made.right - made.left != outer.right - outer.left || made.bottom - made.top != outer.bottom - outer.top)
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CreateControls();
  ApplyFont();
}

// A captioned window is kept within the screen by default. This one keeps the size of its
// layout on a screen smaller than itself, its edges beyond the screen's and its centre on the
// screen's centre; the size it is made at is asked for before the window is ours, hence the
// correction in OnCreate.
void Form1::OnGetMinMaxInfo(MINMAXINFO& limits) const {
  const RECT outer = WindowRectForLayout();
  limits.ptMaxTrackSize.x = std::max(limits.ptMaxTrackSize.x, outer.right - outer.left);
  limits.ptMaxTrackSize.y = std::max(limits.ptMaxTrackSize.y, outer.bottom - outer.top);
}

RECT Form1::WindowRectForLayout() const {
  RECT outer = ToPixels(kClientArea, dpi_);
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, kExStyle, dpi_);
  return outer;
}

void Form1::CreateControls() {
  const auto args = [&](ControlId id) {
    const ControlLayout& layout = LayoutOf(id);
    return ControlArgs{hwnd_, id, layout.text, ToPixels(layout.twips, dpi_)};
  };
  chkLayer().Create(args(kChkLayer));
  chkColor().Create(args(kChkColor));
  chkWidth().Create(args(kChkWidth));
  chkLtype().Create(args(kChkLtype));
  Picture1.Create(args(kPicture1));
  Picture2.Create(args(kPicture2));
  Picture3.Create(args(kPicture3));
  Picture4.Create(args(kPicture4));
  cmdHelp.Create(args(kCmdHelp));
  cmdCancel.Create(args(kCmdCancel));
  cmdOK.Create(args(kCmdOK));
  Label1.Create(args(kLabel1));

  // All four ticked at every start: nothing is kept between runs.
  for (const CheckBox& box : checkBoxes_) box.SetTicked(true);
  keys_.Attach(hwnd_, cmdOK, {&cmdHelp, &cmdCancel}, chkLayer().hwnd);
  link_.Attach(
      Label1.hwnd, [this] { Label1_MouseMove(); }, [this] { Label1_Click(); });

  const auto acts = [this] { return ControlsAct(); };
  for (CheckBox& box : checkBoxes_) box.accessible.SetActs(acts);
  for (PictureBox* picture : {&Picture1, &Picture2, &Picture3, &Picture4}) picture->accessible.SetActs(acts);
  for (Button* button : {&cmdHelp, &cmdCancel, &cmdOK}) button->accessible.SetActs(acts);
  link_.SetActs(acts);
}

// The captions' font: the dialog font Windows gives every dialog, 8 points at the window's
// DPI. The layout's widths were made for it; the larger message font of recent Windows
// versions would cut "Line width" short.
void Form1::ApplyFont() {
  font_ = win32::CreateDialogFont(dpi_);
  for (const ControlLayout& layout : kLayout) SetFont(GetDlgItem(hwnd_, layout.id), font_.get());
}

void Form1::LayOut() {
  for (const ControlLayout& layout : kLayout) Place(GetDlgItem(hwnd_, layout.id), ToPixels(layout.twips, dpi_));
}

void Form1::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  ApplyFont();
  LayOut();
  for (const ControlLayout& layout : kLayout) tooltip_.Follow(GetDlgItem(hwnd_, layout.id));
  // The layout fixes the client area; the frame around it comes from Windows.
  const RECT outer = WindowRectForLayout();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- Load, show and the messages the logic asks for ----

void Form1::Form_Load() {
  MakeTopmost(hwnd_);
  CentreOnPrimaryScreen(hwnd_);
  const core::StartUpOutcome outcome = session_.ConnectAndCapture();
  if (outcome.message) {
    ShowMessage(outcome.message->text, outcome.message->icon);
    EndProgramAtOnce();
  }
  ShowWhatWasCaptured();
}

void Form1::Show() {
  ShowWindow(hwnd_, SW_SHOW);
  // The tooltips come once the window and its controls have painted: nobody hovers over a
  // window before it is on screen, and making them is a noticeable share of the start-up.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  AddTooltips();
}

void Form1::ShowWhatWasCaptured() {
  const core::WorkingState& state = session_.state();
  for (core::Property property : core::kProperties) {
    CheckBox& control = checkBoxes_[property];
    // A property start-up could not read is never written: its box says so.
    if (!state.captured[property]) {
      control.SetTicked(false);
      control.Enable(false);
    }
    control.Describe(win32::WideString(core::DescribeCaptured(property, state)));
  }
  keys_.ForgetDisabledFocus();
}

void Form1::AddTooltips() {
  // Wine: an owned topmost popup stops its owner turning topmost; on Windows try making them with the controls.
  tooltip_.Create(hwnd_);
  const core::WorkingState& state = session_.state();
  for (core::Property property : core::kProperties) {
    const std::u16string text = core::DescribeCaptured(property, state);
    tooltip_.Add(checkBoxes_[property].hwnd, win32::WideString(text));
  }
}

void Form1::ShowMessage(std::u16string_view text, core::MessageIcon icon) {
  // The caption is read now, as the title of every message.
  const std::wstring title = WindowText(hwnd_);
  const std::wstring body = win32::WideString(text);
  // At start-up the window is still hidden: the box stands on its own, with a taskbar entry,
  // rather than hang off a window nobody can see.
  const HWND owner = IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
  static_assert(static_cast<UINT>(core::MessageIcon::Error) == MB_ICONERROR);
  static_assert(static_cast<UINT>(core::MessageIcon::Information) == MB_ICONINFORMATION);
  MessageBoxW(owner, body.c_str(), title.c_str(), MB_OK | static_cast<UINT>(icon));
}

int Form1::CheckValue(core::Property property) {
  static_assert(core::kTicked == BST_CHECKED);
  return checkBoxes_[property].Value();
}

void Form1::EndProgramAtOnce() { ExitProcess(0); }

// ---- Input ----

// Clicks reach the controls of a window that is not on screen too: sent by assistive technology
// or automation tools, or by the keyboard's messages posted to them. Only ControlsAct lets one
// through.
bool Form1::ControlsAct() const { return IsWindowVisible(hwnd_) && !help_.IsLoaded() && !unloading_; }

void Form1::OnCommand(int id, int code) {
  if (unloading_) return;
  // Two quick clicks are two clicks: the second arrives as BN_DOUBLECLICKED.
  const bool clicked = (code == BN_CLICKED || code == BN_DOUBLECLICKED) && ControlsAct();
  switch (id) {
    case kChkLayer:
    case kChkColor:
    case kChkWidth:
    case kChkLtype:
      if (clicked) checkBoxes_[core::kProperties[id - kChkLayer]].Toggle();
      break;
    case kCmdOK:
      if (clicked) cmdOK_Click();
      break;
    case kCmdCancel:
      if (clicked) cmdCancel_Click();
      break;
    case kCmdHelp:
      if (clicked) cmdHelp_Click();
      break;
  }
  if (code == BN_SETFOCUS || code == BN_KILLFOCUS) keys_.OnButtonFocus();
}

bool Form1::HandleAccessKey(const MSG& message) { return keys_.HandleAccessKey(message); }

void Form1::OnMouseMove(POINT at) {
  // Pictures and disabled controls let mouse moves through to this window; only the bare
  // surface counts.
  if (ChildWindowFromPointEx(hwnd_, at, CWP_SKIPINVISIBLE) == hwnd_) Form_MouseMove();
}

// ---- Painting ----

void Form1::OnDrawItem(const DRAWITEMSTRUCT& item) {
  const int index = static_cast<int>(item.CtlID) - kPicture1;
  if (index < 0 || index >= static_cast<int>(pictures_.size())) return;
  const DibImage& picture = pictures_[static_cast<std::size_t>(index)];
  const RECT& box = item.rcItem;
  picture.Draw(item.hDC, box, picture.FitScale(box.right - box.left, box.bottom - box.top));
}

LRESULT Form1::OnCtlColorStatic(HDC dc, HWND control) {
  SetTextColor(dc, control == Label1.hwnd && label1Hovered_ ? kLinkHoverColor : ButtonTextColor());
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, OPAQUE);
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void Form1::SetLabel1Hovered(bool hovered) {
  if (hovered == label1Hovered_) return;
  label1Hovered_ = hovered;
  InvalidateRect(Label1.hwnd, nullptr, TRUE);
}

// ---- The events ----

void Form1::cmdOK_Click() { session_.CopySourceStyle(); }

// Close ends the program at once, as it always has, and unloads nothing: CleanUp1 does not
// run, and the host references are left to go with the process. Only the other ways of
// closing the window unload it (OnCloseRequest).
void Form1::cmdCancel_Click() { EndProgramAtOnce(); }

void Form1::cmdHelp_Click() {
  ShowWindow(hwnd_, SW_HIDE);
  help_.Show([this] { frmHelp_Unloaded(); });
}

void Form1::frmHelp_Unloaded() {
  // Still loaded, with its state and its ticks: showing it again runs no start-up.
  ShowWindow(hwnd_, SW_SHOW);
}

void Form1::Label1_Click() {
  if (!ControlsAct()) return;
  link_.Open(hwnd_, kDownloadUrl);
}

void Form1::Label1_MouseMove() { SetLabel1Hovered(true); }

void Form1::Form_MouseMove() { SetLabel1Hovered(false); }

// CleanUp1 runs once, to its end, and nothing else runs from its start. Its releases wait for
// the host, and COM delivers sent messages meanwhile: a second request to close can arrive in
// the middle of the first, and a second CleanUp1 would end the program under the first one's
// release; a click sent to a button or the link (assistive technology presses them so) would
// run its handler inside the release, a Match against a host that is going.
void Form1::OnCloseRequest() {
  if (std::exchange(unloading_, true)) return;
  help_.Hold();  // nor would the help's click show this window again
  Form_Unload();
}

void Form1::Form_Unload() {
  session_.CleanUp1();
  EndProgramAtOnce();
}

}  // namespace ui
