// How hostsim's sheet window looks: every size, in pixels at 96 dpi (Px converts them for
// the window's DPI), the lettering, the drawing frame in millimetres of paper, and the colours.
#pragma once

#include <windows.h>

namespace sim::sheet::look {

constexpr int kWindowWidth = 1180;
constexpr int kWindowHeight = 800;
constexpr int kPanelWidth = 300;
constexpr int kStatusHeight = 26;
constexpr int kPaperMargin = 28;
constexpr int kPaperShadow = 4;  // how far the paper's shadow falls, right and down

// The side panel: a heading and a summary over the list of elements.
constexpr int kIndent = 12;  // of the panel's words and of the status line's, from their edges
constexpr int kHeadingTop = 8, kHeadingBottom = 30;
constexpr int kSummaryTop = 28, kSummaryBottom = 44;
constexpr int kListTop = 46;  // where the list, its header first, begins
constexpr int kRowHeight = 24;
// The list's columns: the line's sample, which has no title, then name, kind and layer; the
// layer column takes the rest of the panel. A cell's words start where the header puts its
// title, kCellPadding in from the column's edge.
constexpr int kSampleColumn = 46, kNameColumn = 60, kKindColumn = 74;
constexpr int kCellPadding = 6;
constexpr int kSampleLeft = 12, kSampleWidth = 30;  // the sample line, within its column

constexpr int kHitTolerance = 5;
constexpr int kSymbolRadius = 5;
constexpr int kSelectedHalo = 6;  // added to the line's own width
constexpr int kHoverHalo = 4;
constexpr int kGripSize = 6;
constexpr double kMinDashUnit = 2.0;

// Lettering: the panel's in points, the title block's in pixels at 96 dpi at the least (it
// grows with the sheet).
constexpr int kTextPoints = 9, kHeadingPoints = 11;
constexpr int kTitleLetters = 15, kNoteLetters = 10;
constexpr double kTitleLettersOnPaper = 6, kNoteLettersOnPaper = 3;  // millimetres

// The drawing frame and title block, in millimetres of paper, as on an ISO drawing sheet.
constexpr double kFrameLeft = 20, kFrameOther = 10;
constexpr double kTitleWidth = 130, kTitleHeight = 26, kTitleSplit = 45;
constexpr double kTitleInsetLeft = 2.5, kTitleInsetRight = 2;  // of the words in their cells
// Elements given no geometry stand in a grid: at this point of an empty sheet, else this far
// to the right of the drawing, level with its top.
constexpr double kGridLeftOnEmptySheet = kFrameLeft + 10, kGridTopOnEmptySheet = 190;
constexpr double kGridGap = 15;

constexpr COLORREF kBackdrop = RGB(96, 104, 116);
constexpr COLORREF kPaperShadowColour = RGB(66, 72, 82);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kFrameInk = RGB(70, 74, 80);
constexpr COLORREF kSelectedColour = RGB(255, 196, 110);
constexpr COLORREF kHoverColour = RGB(150, 198, 255);
constexpr COLORREF kGripColour = RGB(224, 112, 0);
constexpr COLORREF kPanelBack = RGB(246, 247, 249);
constexpr COLORREF kPanelRule = RGB(216, 220, 226);
constexpr COLORREF kRowSelected = RGB(255, 233, 204);
constexpr COLORREF kRowHover = RGB(229, 239, 252);
constexpr COLORREF kText = RGB(30, 34, 40);
constexpr COLORREF kTextDim = RGB(112, 118, 128);
constexpr COLORREF kStatusBack = RGB(232, 235, 240);

// A length of this table at `dpi`.
inline int Px(int units96, UINT dpi) { return MulDiv(units96, static_cast<int>(dpi), 96); }

}  // namespace sim::sheet::look
