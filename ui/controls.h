// Thin wrappers over the standard controls: the handle, a Create taking a plain struct, and
// the few operations the main window needs. The parent keeps the layout; these keep no state
// but what they tell assistive technology about themselves.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/accessible.h"

namespace ui {

struct ControlArgs {
  HWND parent;
  int id;
  std::wstring_view text;  // caption; for a picture, its accessible name
  RECT place;              // in pixels of the parent's client area
};

void Place(HWND control, const RECT& place);
void SetFont(HWND control, HFONT font);

struct Button {
  HWND hwnd = nullptr;
  AccessibleWindow accessible;

  void Create(const ControlArgs& args);
  // The heavy border that tells which button Enter presses.
  void ShowAsDefault(bool isDefault) const;
};

struct CheckBox {
  HWND hwnd = nullptr;
  AccessibleWindow accessible;

  void Create(const ControlArgs& args);
  // BST_UNCHECKED, BST_CHECKED (1) or BST_INDETERMINATE, as the control reports it.
  int Value() const;
  void SetTicked(bool ticked) const;
  // What a click on the box does, once its window has taken the click.
  void Toggle() const { SetTicked(Value() != BST_CHECKED); }
  void Enable(bool enabled) const;
  // What the box would copy, or why it will not: what its tooltip says, for those who never
  // hover over it.
  void Describe(const std::wstring& description) { accessible.SetDescription(description); }
};

// Shows a picture that its parent draws (WM_DRAWITEM). Not a tab stop; like every static it
// lets mouse moves through to its parent. Assistive technology reads it as a graphic named by
// its caption.
struct PictureBox {
  HWND hwnd = nullptr;
  AccessibleWindow accessible;

  void Create(const ControlArgs& args);
};

// Left-aligned text on the button face that takes the mouse itself, rather than letting it
// through to its parent.
struct Label {
  HWND hwnd = nullptr;

  void Create(const ControlArgs& args);
};

// One tooltip window serving several controls.
struct Tooltip {
  HWND hwnd = nullptr;

  void Create(HWND owner);
  // Shown while the pointer rests on `tool`. A disabled control gets no mouse messages, its
  // parent gets them instead: for one, the tooltip watches the parent over its rectangle.
  void Add(HWND tool, const std::wstring& text) const;
  // That rectangle again, once the control has moved; nothing for an enabled control.
  void Follow(HWND tool) const;
};

std::wstring WindowText(HWND window);
// The access key a caption marks with "&", as AsAccessKey gives it; 0 for none ("&&" is an
// ampersand).
wchar_t AccessKeyOf(std::wstring_view caption);
// A typed or marked letter as access keys are compared: upper-cased, by the system's rules.
wchar_t AsAccessKey(wchar_t letter);

}  // namespace ui
