// The classic 16-colour palette that the pictures imitate, as the Windows desktop of the
// 1990s drew in it.
#pragma once

#include "ui/art/bitmap.h"

namespace ui::art {

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kSilver{192, 192, 192};  // the button face
inline constexpr Rgb kGrey{128, 128, 128};    // the button shadow
inline constexpr Rgb kNavy{0, 0, 128};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kTeal{0, 128, 128};
inline constexpr Rgb kYellow{255, 255, 0};
inline constexpr Rgb kMagenta{255, 0, 255};

}  // namespace ui::art
