// The help screen's whole content: the image of a help viewer showing how to use Quorvel.
#pragma once

#include <string>
#include <string_view>

#include "ui/art/bitmap.h"

namespace ui::art {

inline constexpr int kHelpPictureWidth = 433;
inline constexpr int kHelpPictureHeight = 371;
// The title its drawn title bar shows.
inline constexpr std::wstring_view kHelpTitle = L"Quorvel Help";

// Drawn with GDI so that its text is real text in a classic desktop font, always at 96 dots per
// inch; the window enlarges it by whole-number steps. The page ends with `linkText`, the web
// address the main window's link shows. Throws std::system_error when GDI fails.
Bitmap24 HelpPicture(std::wstring_view linkText);

// The text of the picture's page, top to bottom, one paragraph a line: the heading, the points
// with their bullets, and the contact lines ending with `linkText`. For those who cannot read
// it off the picture.
std::wstring HelpPageText(std::wstring_view linkText);

}  // namespace ui::art
