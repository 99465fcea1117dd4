// The two addresses behind the link at the foot of the main window, kept together so that a
// release for another site changes this one file.
#pragma once

#include <string_view>

namespace ui {

// Shown on the label: host and path, no scheme.
inline constexpr std::wstring_view kLabelText = L"www.example.com/quorvel";
// Opened by a click: the download page, with the fragment of this product's entry. ASCII only,
// because the shell receives it as an 8-bit string.
inline constexpr const char* kDownloadUrl = "https://www.example.com/downloads/#quorvel";

}  // namespace ui
