// The sheet window's fonts, made before a paint needs them and kept while they fit: the
// panel's for the window's DPI, the title block's for the sheet's scale, since its lettering
// grows with the paper.
#pragma once

#include <windows.h>

#include "win32/unique.h"

namespace sim::sheet {

class SheetFonts {
 public:
  // The panel's fonts at `dpi`: on creation and on every change of DPI.
  void MakeForDpi(UINT dpi);
  // The title block's, for paper at `pixelsPerMm` on a window at `dpi`; remade only when
  // their height changes.
  void FitToPaper(double pixelsPerMm, UINT dpi);

  HFONT text() const { return text_.get(); }
  HFONT bold() const { return bold_.get(); }
  HFONT heading() const { return heading_.get(); }
  HFONT title() const { return title_.get(); }
  HFONT note() const { return note_.get(); }

 private:
  win32::UniqueFont text_, bold_, heading_;
  win32::UniqueFont title_, note_;
  int titleHeight_ = 0, noteHeight_ = 0;
};

}  // namespace sim::sheet
