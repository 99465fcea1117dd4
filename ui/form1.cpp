#include "ui/form1.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ui/art/pictures.h"
#include "ui/captured_text.h"
#include "ui/placement.h"
#include "ui/resource.h"
#include "ui/twips.h"
#include "ui/web_link_settings.h"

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
};

constexpr bool IdsRunInTableOrder() {
  for (std::size_t i = 0; i < std::size(kLayout); ++i)
    if (kLayout[i].id != kChkLayer + static_cast<int>(i)) return false;
  return true;
}
static_assert(IdsRunInTableOrder(), "LayoutOf finds a control's row by its id");

const ControlLayout& LayoutOf(ControlId id) { return kLayout[id - kChkLayer]; }

// Sent to the window itself once the dialog manager has finished moving the focus.
constexpr UINT kShowDefaultButton = WM_APP + 1;

constexpr COLORREF kLinkHoverColor = RGB(0, 0, 255);
COLORREF ButtonTextColor() { return GetSysColor(COLOR_BTNTEXT); }

// The captions' font: the dialog font Windows gives every dialog, 8 points at the window's
// DPI. The layout's widths were made for it; the larger message font of recent Windows
// versions would cut "Line width" short.
win32::UniqueFont DialogFont(UINT dpi) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(8, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
  return win32::UniqueFont(CreateFontIndirectW(&font));
}

// The folder that holds the program file, in the ANSI code page, as the shell call takes it.
std::string ProgramFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  // "C:\" keeps its backslash: "C:" alone would mean the current folder of drive C.
  path.resize(slash == 2 && path[1] == ':' ? slash + 1 : slash);
  return path;
}

// shell32 is loaded at the first click on the link, not with the program: under Wine its
// loading is a visible share of the start-up, for a call most runs never make. It stays
// loaded from then on.
decltype(&ShellExecuteA) ShellExecuteAOnDemand() {
  static const win32::UniqueModule shell32(LoadLibraryW(L"shell32.dll"));
  if (!shell32) return nullptr;
  // Through the generic function type, which GCC accepts from any other.
  return reinterpret_cast<decltype(&ShellExecuteA)>(
      reinterpret_cast<void (*)()>(GetProcAddress(shell32.get(), "ShellExecuteA")));
}

// Whether the window system puts `point` (in `window`'s client area) on `window`: the part of
// the label cut off by the window's edge, or covered by another window, does not count.
bool IsUnder(HWND window, POINT point) {
  ClientToScreen(window, &point);
  return WindowFromPoint(point) == window;
}

}  // namespace

Form1::Form1(HINSTANCE instance, host::Automation& automation)
    : instance_(instance),
      logic_(automation, *this),
      pictures_{DibImage(art::LayersPicture()), DibImage(art::ColorsPicture()), DibImage(art::WidthsPicture()),
                DibImage(art::LineTypesPicture())},
      help_(instance) {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  win32::RegisterWindowClass<Form1>(instance_, kClassName, [&](WNDCLASSEXW& windowClass) {
    windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_QUORVEL));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_QUORVEL), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  });
  // At the origin, so that the window starts on the primary screen and takes its DPI. It is
  // made at the size the system DPI gives, which is the primary screen's nearly always;
  // OnCreate corrects it when the window's own DPI differs, or when the system cut it down to
  // a screen smaller than the window.
  dpi_ = GetDpiForSystem();
  const RECT outer = OuterRect();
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
    case WM_ACTIVATE: OnActivate(LOWORD(wParam) != WA_INACTIVE); return 0;
    case WM_NEXTDLGCTL: OnNextDlgCtl(wParam, LOWORD(lParam) != 0); return 0;
    case DM_GETDEFID: return MAKELRESULT(kCmdOK, DC_HASDEFID);
    case kShowDefaultButton: ShowDefaultButton(); return 0;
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
    case WM_CLOSE:
      OnCloseRequest();
      return 0;
    case WM_QUERYENDSESSION:
      OnCloseRequest();
      return TRUE;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// ---- Creation and layout ----

void Form1::OnCreate() {
  dpi_ = GetDpiForWindow(hwnd_);
  const RECT outer = OuterRect();
  RECT made{};
  GetWindowRect(hwnd_, &made);
  if (made.right - made.left != outer.right - outer.left || made.bottom - made.top != outer.bottom - outer.top)
    SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CreateControls();
  ApplyFont();
}

// A captioned window is kept within the screen by default. This one keeps its designed size
// on a screen smaller than itself, its edges beyond the screen's and its centre on the
// screen's centre; the size it is made at is asked for before the window is ours, hence the
// correction in OnCreate.
void Form1::OnGetMinMaxInfo(MINMAXINFO& limits) const {
  const RECT outer = OuterRect();
  limits.ptMaxTrackSize.x = std::max(limits.ptMaxTrackSize.x, outer.right - outer.left);
  limits.ptMaxTrackSize.y = std::max(limits.ptMaxTrackSize.y, outer.bottom - outer.top);
}

RECT Form1::OuterRect() const {
  RECT outer = ToPixels(kClientArea, dpi_);
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, kExStyle, dpi_);
  return outer;
}

void Form1::CreateControls() {
  const auto args = [&](ControlId id) {
    const ControlLayout& layout = LayoutOf(id);
    return ControlArgs{hwnd_, id, layout.text, ToPixels(layout.twips, dpi_)};
  };
  chkLayer.Create(args(kChkLayer));
  chkColor.Create(args(kChkColor));
  chkWidth.Create(args(kChkWidth));
  chkLtype.Create(args(kChkLtype));
  Picture1.Create(args(kPicture1));
  Picture2.Create(args(kPicture2));
  Picture3.Create(args(kPicture3));
  Picture4.Create(args(kPicture4));
  cmdHelp.Create(args(kCmdHelp));
  cmdCancel.Create(args(kCmdCancel));
  cmdOK.Create(args(kCmdOK));
  Label1.Create(args(kLabel1));

  // All four ticked at every start: nothing is kept between runs.
  for (const CheckBox* box : {&chkLayer, &chkColor, &chkWidth, &chkLtype}) box->SetTicked(true);
  cmdOK.ShowAsDefault(true);
  focus_ = chkLayer.hwnd;
  SetWindowSubclass(Label1.hwnd, &Label1Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void Form1::ApplyFont() {
  font_ = DialogFont(dpi_);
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
  // The client area is what the design fixes; the frame around it comes from Windows.
  const RECT outer = OuterRect();
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- Load, show and the messages the logic asks for ----

void Form1::Form_Load() {
  MakeTopmost(hwnd_);
  CentreOnPrimaryScreen(hwnd_);
  logic_.ConnectAndCapture();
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
  const core::WorkingState& state = logic_.state();
  for (core::CheckBox box : core::kCheckBoxes) {
    // A property start-up could not read is never written: its box says so.
    if (!state.captured.of(box)) {
      const CheckBox& control = CheckBoxFor(box);
      control.SetTicked(false);
      control.Enable(false);
    }
  }
  if (focus_ && !IsWindowEnabled(focus_)) focus_ = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
}

void Form1::AddTooltips() {
  // Made only once the window is topmost: under Wine an owned topmost popup that exists
  // already keeps its owner from becoming topmost.
  tooltip_.Create(hwnd_);
  const core::WorkingState& state = logic_.state();
  for (core::CheckBox box : core::kCheckBoxes) {
    const std::u16string text = DescribeCaptured(box, state);
    tooltip_.Add(CheckBoxFor(box).hwnd, std::wstring(text.begin(), text.end()));
  }
}

const CheckBox& Form1::CheckBoxFor(core::CheckBox box) const {
  switch (box) {
    case core::CheckBox::chkLayer: return chkLayer;
    case core::CheckBox::chkColor: return chkColor;
    case core::CheckBox::chkWidth: return chkWidth;
    case core::CheckBox::chkLtype: return chkLtype;
  }
  return chkLayer;
}

void Form1::ShowMessage(std::u16string_view text, core::MessageIcon icon) {
  // The caption is read now, as the title of every message.
  const std::wstring title = WindowText(hwnd_);
  const std::wstring body(text.begin(), text.end());
  // At start-up the window is still hidden: the box stands on its own, with a taskbar entry,
  // rather than hang off a window nobody can see.
  const HWND owner = IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
  MessageBoxW(owner, body.c_str(), title.c_str(), MB_OK | static_cast<UINT>(icon));
}

int Form1::CheckValue(core::CheckBox box) { return CheckBoxFor(box).Value(); }

void Form1::EndProgramAtOnce() {
  // Leaves from where it is called: no further window message, no Unload.
  ExitProcess(0);
}

// ---- Input ----

void Form1::OnCommand(int id, int code) {
  // Two quick clicks are two clicks: the second arrives as BN_DOUBLECLICKED.
  const bool clicked = code == BN_CLICKED || code == BN_DOUBLECLICKED;
  switch (id) {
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
  // Only the push buttons report focus: the border changes when one of them gains or loses it.
  if (code == BN_SETFOCUS || code == BN_KILLFOCUS) PostMessageW(hwnd_, kShowDefaultButton, 0, 0);
}

bool Form1::HandleAccessKey(const MSG& message) {
  if (message.message != WM_SYSCHAR && message.message != WM_CHAR) return false;
  if (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)) return false;
  // No control here takes typing, so the dialog manager would take a character typed without
  // Alt as an access key: a stray M would run Match. Access keys need Alt. Space and the
  // control characters go on: they are nobody's access key, and Space presses the focus.
  if (message.message == WM_CHAR) return message.wParam > L' ';
  const wchar_t key = static_cast<wchar_t>(
      reinterpret_cast<UINT_PTR>(CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(message.wParam)))));

  // The controls that answer this letter, in tab order.
  std::vector<HWND> answering;
  const HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  for (HWND control = first; control;) {
    if (IsWindowEnabled(control) && AccessKeyOf(WindowText(control)) == key) answering.push_back(control);
    control = GetNextDlgTabItem(hwnd_, control, FALSE);
    if (control == first) break;
  }
  if (answering.size() < 2) return false;

  // As in any Windows dialog, a letter that several controls share moves the focus among them
  // and presses none: Alt+C must not end the program when the user meant Color.
  const HWND focus = GetFocus();
  auto next = std::find(answering.begin(), answering.end(), focus);
  next = (next == answering.end() || next + 1 == answering.end()) ? answering.begin() : next + 1;
  SetFocus(*next);
  PostMessageW(hwnd_, kShowDefaultButton, 0, 0);
  return true;
}

void Form1::OnActivate(bool active) {
  // An ordinary window, unlike a dialog, forgets its focused control when it is deactivated.
  if (!active) {
    const HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) focus_ = focus;
    return;
  }
  if (!focus_ || !IsWindowEnabled(focus_) || !IsWindowVisible(focus_))
    focus_ = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  SetFocus(focus_ ? focus_ : hwnd_);
}

// The dialog manager asks for this to move the focus: to a given control, or to the next or
// previous tab stop.
void Form1::OnNextDlgCtl(WPARAM target, bool isHandle) {
  const HWND next = isHandle ? reinterpret_cast<HWND>(target) : GetNextDlgTabItem(hwnd_, GetFocus(), target != 0);
  if (next && IsChild(hwnd_, next) && (GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP)) SetFocus(next);
}

// Enter presses the push button that has the focus, as in any Windows dialog, and Match from
// everywhere else; the heavy border follows suit.
void Form1::ShowDefaultButton() {
  const HWND focus = GetFocus();
  const bool onOtherButton = focus == cmdHelp.hwnd || focus == cmdCancel.hwnd;
  cmdHelp.ShowAsDefault(focus == cmdHelp.hwnd);
  cmdCancel.ShowAsDefault(focus == cmdCancel.hwnd);
  cmdOK.ShowAsDefault(!onOtherButton);
}

void Form1::OnMouseMove(POINT at) {
  // Pictures and disabled controls let mouse moves through to this window; only the bare
  // surface counts.
  if (ChildWindowFromPointEx(hwnd_, at, CWP_SKIPINVISIBLE) == hwnd_) Form_MouseMove();
}

// A click on the link is a press and a release over it. The static's own notification comes
// on the press, and a quick second press comes as a double-click, which it does not report as
// a click at all; so the label keeps the mouse from the press and decides on the release.
LRESULT CALLBACK Form1::Label1Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR self) {
  Form1& form = *reinterpret_cast<Form1*>(self);
  switch (message) {
    case WM_MOUSEMOVE:
      form.Label1_MouseMove();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != hwnd) return 0;  // pressed elsewhere
      ReleaseCapture();
      if (IsUnder(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) form.Label1_Click();
      return 0;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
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

void Form1::cmdOK_Click() { logic_.CopySourceStyle(); }

void Form1::cmdCancel_Click() { EndProgramAtOnce(); }

void Form1::cmdHelp_Click() {
  // Posted presses (automation tools, screen readers) still reach the hidden button while
  // the help is up; they must not open a second help window.
  if (help_.IsLoaded()) return;
  ShowWindow(hwnd_, SW_HIDE);
  help_.Show([this] { frmHelp_Unloaded(); });
}

void Form1::frmHelp_Unloaded() {
  // Still loaded, with its state and its ticks: showing it again runs no start-up.
  ShowWindow(hwnd_, SW_SHOW);
}

void Form1::Label1_Click() {
  // Whatever the shell answers, the tool carries on: a browser that cannot open the page
  // says so itself.
  const std::string folder = ProgramFolder();
  if (const auto shellExecute = ShellExecuteAOnDemand())
    shellExecute(hwnd_, "", kDownloadUrl, "", folder.c_str(), SW_SHOWNORMAL);
}

void Form1::Label1_MouseMove() { SetLabel1Hovered(true); }

void Form1::Form_MouseMove() { SetLabel1Hovered(false); }

// CleanUp1 runs once, to its end. Its releases wait for the host, and COM delivers sent
// messages meanwhile: a second request to close can arrive in the middle of the first, and
// a second CleanUp1 would end the program under the first one's release.
void Form1::OnCloseRequest() {
  if (std::exchange(unloading_, true)) return;
  Form_Unload();
}

void Form1::Form_Unload() { logic_.CleanUp1(); }

}  // namespace ui
