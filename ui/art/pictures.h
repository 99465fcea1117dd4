// The four 48 x 19 pictures beside the check boxes of the main window, top to bottom.
// Each is pixel art on the light grey of the classic button face, meant to be enlarged only by
// whole-number steps.
#pragma once

#include "ui/art/bitmap.h"
#include "ui/art/palette.h"

namespace ui::art {

inline constexpr int kPictureWidth = 48;
inline constexpr int kPictureHeight = 19;
inline constexpr Rgb kPictureBackground = kSilver;

Bitmap24 LayersPicture();     // Picture1: three stacked sheets
Bitmap24 ColorsPicture();     // Picture2: three colour swatches in one frame
Bitmap24 WidthsPicture();     // Picture3: three line widths
Bitmap24 LineTypesPicture();  // Picture4: solid, dashed and dash-dot lines

}  // namespace ui::art
