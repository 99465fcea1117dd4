// The dialog font Windows gives every dialog, made at a window's DPI.
#pragma once

#include <windows.h>

#include "win32/unique.h"

namespace win32 {

// "MS Shell Dlg 2" at 8 points, which the system maps to its dialog face.
inline UniqueFont CreateDialogFont(UINT dpi) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(8, static_cast<int>(dpi), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
  return UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace win32
