#include "ui/art/help_picture.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "ui/art/draw.h"
#include "quorvel_version.h"
#include "ui/art/palette.h"
#include "win32/dib_section.h"
#include "win32/unique.h"

namespace ui::art {

namespace {

// The classic grey desktop that the picture imitates; navy is its title bar, selection and
// the page's text.
constexpr Rgb kFace = kSilver;
constexpr Rgb kShadow = kGrey;

// Where everything goes, in pixels of the 433 x 371 picture; boxes include all four edges.
constexpr Box kWindow{0, 0, kHelpPictureWidth - 1, kHelpPictureHeight - 1};
// Leaves four pixels free at the left, top and right: 433 - 1 - 4 = 428. Its 18 rows hold the
// 16-row icon from row 5 to row 20.
constexpr Box kTitleBar{4, 4, 428, 21};
constexpr int kTitleIconLeft = 6;
constexpr int kTitleIconTop = 5;
// Starts after the icon, which ends at column 21, and stops short of the minimise button at 377.
constexpr Box kTitleText{26, 4, 370, 21};
constexpr int kCaptionButtonTop = 6;  // each 16 x 14
// Minimise and maximise touch, as 377 + 16 = 393. The maximise button ends at column 408, so two
// columns stay free before the close button.
constexpr int kMinimiseLeft = 377;
constexpr int kMaximiseLeft = 393;
constexpr int kCloseLeft = 411;  // set apart from the other two, as the classic title bar has it

// clang-format off
constexpr int kToolButtonLeft = 8;   // the first of four, side by side
constexpr int kToolButtonWidth = 50;
constexpr int kToolIconTop = 25;     // each 20 x 20, centred in its button
constexpr int kToolLabelTop = 46;
constexpr int kToolLabelBottom = 59;
constexpr int kToolbarRule = 64;     // an etched line, two rows
// clang-format on

constexpr Box kContentsTab{6, 68, 68, 88};  // in front: taller, and open into the panel
constexpr Box kSearchTab{68, 70, 120, 87};
constexpr Box kTabPanel{6, 87, 146, 366};
constexpr Box kTree{12, 93, 140, 360};
constexpr int kBookLeft = 16;
constexpr int kBookTop = 97;
constexpr int kTreeLabelLeft = 35;

constexpr Box kTopicPane{151, 68, 426, 366};  // sunken, around the page and its scroll bar
// Fits inside the pane's two-pixel sunken edge: 68 + 2 = 70 at the top, 366 - 2 = 364 at the
// bottom and 426 - 2 = 424 at the right.
constexpr Box kScrollBar{409, 70, 424, 364};
constexpr int kScrollThumbBottom = 250;
// Text wraps at this width of 236 pixels, and WritePage counts back from the bottom row to place
// the closing lines.
constexpr Box kPageText{163, 78, 398, 357};
constexpr int kBulletIndent = 12;
constexpr int kParagraphGap = 6;

// What the page says.
constexpr std::wstring_view kTitle = kHelpTitle;
constexpr std::wstring_view kToolLabels[] = {L"Hide", L"Back", L"Forward", L"Print"};
constexpr std::wstring_view kHeading = L"How do I use Quorvel?";
constexpr std::wstring_view kPoints[] = {
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a long point runs over two lines
    L"Quorvel copies the layer, color, line width and line type between points, lines, arcs, "
    L"circles, ellipses and curves of a Solid Edge Draft.",
    L"Select one element of these kinds as the source, then start Quorvel.",
    L"Let the Quorvel dialog stay floating above the drawing and pick the destination elements.",
    L"Click the Match button.",
    L"Keep clicking elements, check boxes and the Match button, in any order, for as long as "
    L"you need.",
};
constexpr std::wstring_view kContactLine = L"Questions, ideas and new versions:";
constexpr std::wstring_view kBullet = L"\x2022";
constexpr std::wstring_view kVersionLine = L"Quorvel " QUORVEL_SHORT_VERSION_TEXT;

// ---- Pixel art -------------------------------------------------------------------------------

Box Inset(Box box, int by) { return {box.left + by, box.top + by, box.right - by, box.bottom - by}; }

// One ring of a 3-D edge: the top and left lines in one colour, the bottom and right in the other,
// which also takes the two corners where they meet.
void Ring(Bitmap24& image, Box box, Rgb top_left, Rgb bottom_right) {
  Fill(image, {box.left, box.top, box.right - 1, box.top}, top_left);
  Fill(image, {box.left, box.top, box.left, box.bottom - 1}, top_left);
  Fill(image, {box.left, box.bottom, box.right, box.bottom}, bottom_right);
  Fill(image, {box.right, box.top, box.right, box.bottom}, bottom_right);
}

// The two rings of a classic 3-D edge, outer first.
struct Edge {
  Rgb outer_top_left;
  Rgb outer_bottom_right;
  Rgb inner_top_left;
  Rgb inner_bottom_right;
};
// Light lines at the top left and dark ones at the bottom right look raised; kSunkenEdge turns
// this round.
constexpr Edge kWindowEdge{kFace, kBlack, kWhite, kShadow};
constexpr Edge kButtonEdge{kWhite, kBlack, kFace, kShadow};
constexpr Edge kSunkenEdge{kShadow, kWhite, kBlack, kFace};

// Takes two pixels on each side of the box, so whatever goes inside has to start at an inset of 2.
void Bevel(Bitmap24& image, Box box, Edge edge) {
  Ring(image, box, edge.outer_top_left, edge.outer_bottom_right);
  Ring(image, Inset(box, 1), edge.inner_top_left, edge.inner_bottom_right);
}

// clang-format off
constexpr Ink kInks[] = {
    {'K', kBlack}, {'W', kWhite}, {'S', kFace},   {'G', kShadow}, {'N', kNavy},
    {'B', kBlue},  {'g', kGreen}, {'Y', kYellow},
};

// A closed book seen from the front: spine at the left, the pages' edge at the bottom.
constexpr std::string_view kBook[] = {
    "................",
    "...KKKKKKKKKKK..",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNBBBBBBBBBBK.",
    "..KNKKKKKKKKKKK.",
    "..KNWWWWWWWWWWK.",
    "..KNGGGGGGGGGGK.",
    "...KKKKKKKKKKK..",
};
// Drawn over the book for the help viewer's own icon.
constexpr std::string_view kQuestionMark[] = {
    ".YYYY.",
    "YY..YY",
    "....YY",
    "...YY.",
    "..YY..",
    "..YY..",
    "......",
    "..YY..",
};
// The mark is 6 x 8, so it covers columns 6 to 11 and rows 3 to 10 of the book and stays on the
// blue cover.
constexpr int kQuestionMarkLeft = 6;  // within the book
constexpr int kQuestionMarkTop = 3;

// The toolbar's icons, 20 x 20 each, in the order of kToolLabels.
constexpr std::string_view kHideIcon[] = {
    "....................",
    "....................",
    "....................",
    ".KKKKKKKKKKKKKKKKKK.",
    ".KNNNNNNNNNNNNNNNNK.",
    ".KKKKKKKKKKKKKKKKKK.",
    ".KSSSSSKWWWWWWWWWWK.",
    ".KSSSSSKWWWWWWWWWWK.",
    ".KSSSSSKWWWWKWWWWWK.",
    ".KSSSSSKWWWKKWWWWWK.",
    ".KSSSSSKWWKKKKKKKWK.",
    ".KSSSSSKWKKKKKKKKWK.",
    ".KSSSSSKWWKKKKKKKWK.",
    ".KSSSSSKWWWKKWWWWWK.",
    ".KSSSSSKWWWWKWWWWWK.",
    ".KSSSSSKWWWWWWWWWWK.",
    ".KSSSSSKWWWWWWWWWWK.",
    ".KKKKKKKKKKKKKKKKKK.",
    "....................",
    "....................",
};
constexpr std::string_view kBackIcon[] = {
    "....................",
    "....................",
    "....................",
    "........K...........",
    ".......KK...........",
    "......KgK...........",
    ".....KggKKKKKKKKKK..",
    "....KggggggggggggK..",
    "...KgggggggggggggK..",
    "..KggggggggggggggK..",
    "...KgggggggggggggK..",
    "....KggggggggggggK..",
    ".....KggKKKKKKKKKK..",
    "......KgK...........",
    ".......KK...........",
    "........K...........",
    "....................",
    "....................",
    "....................",
    "....................",
};
constexpr std::string_view kForwardIcon[] = {
    "....................",
    "....................",
    "....................",
    "...........K........",
    "...........KK.......",
    "...........KgK......",
    "..KKKKKKKKKKggK.....",
    "..KggggggggggggK....",
    "..KgggggggggggggK...",
    "..KggggggggggggggK..",
    "..KgggggggggggggK...",
    "..KggggggggggggK....",
    "..KKKKKKKKKKggK.....",
    "...........KgK......",
    "...........KK.......",
    "...........K........",
    "....................",
    "....................",
    "....................",
    "....................",
};
constexpr std::string_view kPrintIcon[] = {
    "....................",
    "....................",
    ".....KKKKKKKKK......",
    ".....KWWWWWWWK......",
    ".....KWGGGGGWK......",
    ".....KWWWWWWWK......",
    ".....KWGGGGWWK......",
    "...KKKKKKKKKKKKK....",
    "..KWWWWWWWWWWWWWK...",
    ".KSSSSSSSSSSSSSSSK..",
    ".KSSSSSSSSSSSSgSSK..",
    ".KSSSSSSSSSSSSSSSK..",
    ".KGGGGGGGGGGGGGGGK..",
    ".KKKKKKKKKKKKKKKKK..",
    "...KWWWWWWWWWWWK....",
    "...KWGGGGGGGGGWK....",
    "...KKKKKKKKKKKKK....",
    "....................",
    "....................",
    "....................",
};
// Matched to kToolLabels by index. DrawToolbar and WriteChromeText each count to four, so another
// button needs an icon, a label and a change to both loops.
constexpr std::span<const std::string_view> kToolIcons[] = {kHideIcon, kBackIcon, kForwardIcon,
                                                            kPrintIcon};

// Glyphs of the caption buttons, placed at the offsets given within their 16 x 14 buttons.
constexpr std::string_view kMinimiseGlyph[] = {
    "KKKKKK",
    "KKKKKK",
};
constexpr std::string_view kMaximiseGlyph[] = {
    "KKKKKKKKK",
    "KKKKKKKKK",
    "K.......K",
    "K.......K",
    "K.......K",
    "K.......K",
    "K.......K",
    "KKKKKKKKK",
};
constexpr std::string_view kCloseGlyph[] = {
    "KK....KK",
    ".KK..KK.",
    "..KKKK..",
    "...KK...",
    "..KKKK..",
    ".KK..KK.",
    "KK....KK",
};
constexpr std::string_view kUpArrow[] = {
    "...K...",
    "..KKK..",
    ".KKKKK.",
    "KKKKKKK",
};
constexpr std::string_view kDownArrow[] = {
    "KKKKKKK",
    ".KKKKK.",
    "..KKK..",
    "...K...",
};
// clang-format on

void DrawButton(Bitmap24& image, Box box) {
  Fill(image, box, kFace);
  Bevel(image, box, kButtonEdge);
}

void DrawFrameAndTitleBar(Bitmap24& image) {
  Bevel(image, kWindow, kWindowEdge);
  Fill(image, kTitleBar, kNavy);
  Sprite(image, kTitleIconLeft, kTitleIconTop, kBook, kInks);
  Sprite(image, kTitleIconLeft + kQuestionMarkLeft, kTitleIconTop + kQuestionMarkTop, kQuestionMark, kInks);
  for (int left : {kMinimiseLeft, kMaximiseLeft, kCloseLeft}) {
    DrawButton(image, {left, kCaptionButtonTop, left + 15, kCaptionButtonTop + 13});
  }
  Sprite(image, kMinimiseLeft + 4, kCaptionButtonTop + 8, kMinimiseGlyph, kInks);
  Sprite(image, kMaximiseLeft + 3, kCaptionButtonTop + 2, kMaximiseGlyph, kInks);
  Sprite(image, kCloseLeft + 4, kCaptionButtonTop + 3, kCloseGlyph, kInks);
}

void DrawToolbar(Bitmap24& image) {
  for (int i = 0; i < 4; ++i) {
    // Centres the 20-pixel icon in its button: (50 - 20) / 2 = 15, so the four icons start at
    // columns 23, 73, 123 and 173.
    const int left = kToolButtonLeft + i * kToolButtonWidth + (kToolButtonWidth - 20) / 2;
    Sprite(image, left, kToolIconTop, kToolIcons[i], kInks);
  }
  // A dark row directly above a white one reads as a groove in the grey face.
  Fill(image, {kWindow.left + 4, kToolbarRule, kWindow.right - 4, kToolbarRule}, kShadow);
  Fill(image, {kWindow.left + 4, kToolbarRule + 1, kWindow.right - 4, kToolbarRule + 1}, kWhite);
}

void DrawNavigationPane(Bitmap24& image) {
  // The back tab first, so that the front tab and the panel overlap it.
  Fill(image, {kSearchTab.left, kSearchTab.top + 1, kSearchTab.right - 2, kSearchTab.bottom}, kFace);
  Fill(image, {kSearchTab.left + 1, kSearchTab.top, kSearchTab.right - 2, kSearchTab.top}, kWhite);
  Fill(image, {kSearchTab.right - 1, kSearchTab.top + 1, kSearchTab.right - 1, kSearchTab.bottom}, kShadow);
  Fill(image, {kSearchTab.right, kSearchTab.top + 2, kSearchTab.right, kSearchTab.bottom}, kBlack);

  Ring(image, kTabPanel, kWhite, kBlack);
  Ring(image, Inset(kTabPanel, 1), kFace, kShadow);

  // The front tab: white on its left and top, shadows on its right, its foot open into the panel.
  Fill(image, {kContentsTab.left, kContentsTab.top + 2, kContentsTab.left, kContentsTab.bottom}, kWhite);
  Fill(image, {kContentsTab.left + 1, kContentsTab.top + 1, kContentsTab.left + 1, kContentsTab.top + 1}, kWhite);
  Fill(image, {kContentsTab.left + 2, kContentsTab.top, kContentsTab.right - 2, kContentsTab.top}, kWhite);
  Fill(image, {kContentsTab.left + 1, kContentsTab.top + 2, kContentsTab.right - 2, kContentsTab.bottom}, kFace);
  Fill(image, {kContentsTab.right - 1, kContentsTab.top + 1, kContentsTab.right - 1, kContentsTab.bottom}, kShadow);
  Fill(image, {kContentsTab.right, kContentsTab.top + 2, kContentsTab.right, kContentsTab.bottom}, kBlack);

  Fill(image, kTree, kWhite);
  Bevel(image, kTree, kSunkenEdge);
  Sprite(image, kBookLeft, kBookTop, kBook, kInks);
}

void DrawTopicPane(Bitmap24& image) {
  // Comes first, since the edge, the track and the buttons are all drawn over this white.
  Fill(image, kTopicPane, kWhite);
  Bevel(image, kTopicPane, kSunkenEdge);

  // The scroll bar's track is the classic checker of white and face grey.
  for (int y = kScrollBar.top; y <= kScrollBar.bottom; ++y) {
    // Odd sums are white: pixel (409, 70) adds up to 479 and is white, while its neighbours (410,
    // 70) and (409, 71) are grey.
    for (int x = kScrollBar.left; x <= kScrollBar.right; ++x) image.set(x, y, (x + y) % 2 ? kWhite : kFace);
  }
  // The bar is 16 columns wide, so 15 more or less makes the end buttons square: rows 70 to 85 and
  // rows 349 to 364.
  const Box up{kScrollBar.left, kScrollBar.top, kScrollBar.right, kScrollBar.top + 15};
  const Box down{kScrollBar.left, kScrollBar.bottom - 15, kScrollBar.right, kScrollBar.bottom};
  DrawButton(image, up);
  DrawButton(image, down);
  Sprite(image, up.left + 4, up.top + 6, kUpArrow, kInks);
  Sprite(image, down.left + 4, down.top + 5, kDownArrow, kInks);
  // The thumb begins right under the up button, at row 86, and covers the track down to row 250;
  // the checker stays visible from 251 to 348.
  DrawButton(image, {kScrollBar.left, up.bottom + 1, kScrollBar.right, kScrollThumbBottom});
}

// ---- Text, with GDI ---------------------------------------------------------------------------

[[noreturn]] void ThrowLastError(const char* operation) {
  // Has to be reached before another API call on this thread replaces the last error, so callers
  // use it straight after the call that failed.
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), operation);
}

using win32::UniqueFont;

// Without a reference DC the new one is compatible with the screen. It starts with a 1 x 1
// monochrome bitmap, so nothing useful can be drawn until TextCanvas selects its section.
win32::UniqueDC MakeMemoryDC() {
  win32::UniqueDC dc(CreateCompatibleDC(nullptr));
  if (!dc) ThrowLastError("CreateCompatibleDC");
  return dc;
}

UniqueFont MakeFont(int pixel_height, int weight, bool underline = false) {
  // Not antialiased: the classic look, and every pixel stays crisp when the window enlarges it.
  UniqueFont font(CreateFontW(-pixel_height, 0, 0, 0, weight, FALSE, underline, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                              VARIABLE_PITCH | FF_SWISS, L"Tahoma"));
  if (!font) ThrowLastError("CreateFontW");
  return font;
}

COLORREF ToColorRef(Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

// A Box includes its right and bottom edges and a RECT does not, hence the + 1: columns 26 to 370
// become left 26 and right 371, a width of 345.
RECT ToRect(Box box) { return {box.left, box.top, box.right + 1, box.bottom + 1}; }

// A copy of the pixel art in a top-down 24-bit DIB section, written on with GDI and read back.
class TextCanvas {
 public:
  explicit TextCanvas(const Bitmap24& art)
      : width_(art.width()),
        height_(art.height()),
        section_(CreateSection(dc_.get(), width_, height_)),
        selection_(dc_.get(), section_.bitmap.get()) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Rgb c = art.at(x, y);
        std::uint8_t* pixel = Pixel(x, y);
        // The section stores blue, green, red, the reverse of Rgb's order; Result swaps them back.
        pixel[0] = c.b;
        pixel[1] = c.g;
        pixel[2] = c.r;
      }
    }
    // Otherwise GDI would paint a background-coloured box behind the text and hide the art.
    SetBkMode(dc_.get(), TRANSPARENT);
  }

  // Draws text into box with DrawText's flags; returns the height the text took.
  int Write(std::wstring_view text, Box box, const UniqueFont& font, Rgb colour, UINT flags) {
    const win32::UniqueSelectObject selected(dc_.get(), font.get());
    SetTextColor(dc_.get(), ToColorRef(colour));
    RECT rect = ToRect(box);
    const int height = DrawTextW(dc_.get(), text.data(), static_cast<int>(text.size()), &rect, flags | DT_NOPREFIX);
    if (height == 0) ThrowLastError("DrawTextW");
    return height;
  }

  // How high text wrapped to the box's width would be.
  int Measure(std::wstring_view text, Box box, const UniqueFont& font) {
    const win32::UniqueSelectObject selected(dc_.get(), font.get());
    RECT rect = ToRect(box);
    // DT_CALCRECT makes DrawTextW work out the size without drawing; the adjusted rect is dropped
    // and only the height is used.
    return DrawTextW(dc_.get(), text.data(), static_cast<int>(text.size()), &rect,
                     DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }

  // Measures the text as a single line, with no wrapping; the tree's selection box is sized from
  // it.
  int TextWidth(std::wstring_view text, const UniqueFont& font) {
    const win32::UniqueSelectObject selected(dc_.get(), font.get());
    SIZE size{};
    if (!GetTextExtentPoint32W(dc_.get(), text.data(), static_cast<int>(text.size()), &size)) {
      ThrowLastError("GetTextExtentPoint32W");
    }
    return size.cx;
  }

  void FillBox(Box box, Rgb colour) {
    const win32::UniqueBrush brush(CreateSolidBrush(ToColorRef(colour)));
    const RECT rect = ToRect(box);
    // FillRect leaves out the right and bottom edges of the rect, which the extra pixel from
    // ToRect makes up for.
    FillRect(dc_.get(), &rect, brush.get());
  }

  Bitmap24 Result() {
    GdiFlush();  // GDI may still be drawing into the section's memory
    // The colour is only a placeholder, as the loops overwrite each pixel.
    Bitmap24 result(width_, height_, kFace);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::uint8_t* pixel = Pixel(x, y);
        result.set(x, y, Rgb{pixel[2], pixel[1], pixel[0]});
      }
    }
    return result;
  }

 private:
  // Top-down, like Bitmap24.
  static win32::DibSection CreateSection(HDC dc, int width, int height) {
    // Static, because it runs while the members are still being initialised and must not depend on
    // them.
    win32::DibSection section = win32::CreateTopDownDib(dc, width, height, 24);
    if (!section.bits) ThrowLastError("CreateDIBSection");
    return section;
  }

  std::uint8_t* Pixel(int x, int y) {
    return static_cast<std::uint8_t*>(section_.bits) +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(DibStride(width_)) + static_cast<std::size_t>(3 * x);
  }

  int width_;
  int height_;
  // The order of these members matters. The DC has to exist before the section and the selection
  // that use it, and destruction runs backwards, so the selection goes first: GDI does not delete
  // a bitmap while it is selected into a DC.
  win32::UniqueDC dc_ = MakeMemoryDC();
  win32::DibSection section_;
  win32::UniqueSelectObject selection_;
};

// Made once per picture and shared by both text functions. Heights are in pixels, and the link
// differs from the page font only by its underline.
struct Fonts {
  UniqueFont chrome = MakeFont(11, FW_NORMAL);
  UniqueFont title = MakeFont(11, FW_BOLD);
  UniqueFont heading = MakeFont(14, FW_BOLD);
  UniqueFont page = MakeFont(11, FW_NORMAL);
  UniqueFont link = MakeFont(11, FW_NORMAL, true);
};

void WriteChromeText(TextCanvas& canvas, const Fonts& fonts) {
  canvas.Write(kTitle, kTitleText, fonts.title, kWhite, DT_SINGLELINE | DT_VCENTER);
  for (int i = 0; i < 4; ++i) {
    const int left = kToolButtonLeft + i * kToolButtonWidth;
    canvas.Write(kToolLabels[i], {left, kToolLabelTop, left + kToolButtonWidth - 1, kToolLabelBottom}, fonts.chrome,
                 kBlack, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  canvas.Write(L"Contents", {kContentsTab.left, kContentsTab.top + 2, kContentsTab.right, kContentsTab.bottom},
               fonts.chrome, kBlack, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  canvas.Write(L"Search", {kSearchTab.left, kSearchTab.top + 1, kSearchTab.right, kSearchTab.bottom}, fonts.chrome,
               kBlack, DT_SINGLELINE | DT_CENTER | DT_VCENTER);

  // The tree's one entry, selected: white on the selection colour.
  constexpr std::wstring_view kEntry = L"Quorvel";
  const Box selection{kTreeLabelLeft, kBookTop, kTreeLabelLeft + canvas.TextWidth(kEntry, fonts.chrome) + 3,
                      kBookTop + 15};
  canvas.FillBox(selection, kNavy);
  canvas.Write(kEntry, selection, fonts.chrome, kWhite, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// Lays the page out from top to bottom. rest is the space still free, and its top moves down as
// each paragraph is written, so the order of the calls is the order on the page.
void WritePage(TextCanvas& canvas, const Fonts& fonts, std::wstring_view linkText) {
  Box rest = kPageText;
  auto write = [&](std::wstring_view text, const UniqueFont& font, int indent, int gap_after) {
    const Box box{rest.left + indent, rest.top, rest.right, rest.bottom};
    // Advances by the height actually drawn, so a paragraph that wraps onto more lines pushes down
    // what follows.
    rest.top += canvas.Write(text, box, font, kNavy, DT_WORDBREAK) + gap_after;
  };

  write(kHeading, fonts.heading, 0, 2 * kParagraphGap);
  for (std::wstring_view point : kPoints) {
    // Drawn without moving rest.top, so the point's first line lands beside the bullet. The indent
    // applies to the point's whole box, which keeps its wrapped lines clear of the bullet too.
    canvas.Write(kBullet, rest, fonts.page, kNavy, DT_SINGLELINE);
    write(point, fonts.page, kBulletIndent, kParagraphGap);
  }

  // The contact lines close the page at its foot, or straight after the points should a font
  // wider than the one this was laid out with push them down that far.
  const int line = canvas.Measure(kContactLine, kPageText, fonts.page);
  // Reserves one line each for version, contact and link, plus the gap under the rule. With a line
  // height of 13 this is 358 - 39 - 6 = 313: the rule sits on row 313, the text starts at 319 and
  // ends on row 357. Points reaching below 313 win through max.
  rest.top = std::max(rest.top, kPageText.bottom + 1 - 3 * line - kParagraphGap);
  // The same row as top and bottom makes a rule one pixel high, since both edges are included.
  canvas.FillBox({rest.left, rest.top, rest.right, rest.top}, kNavy);
  rest.top += kParagraphGap;
  write(kVersionLine, fonts.page, 0, 0);
  write(kContactLine, fonts.page, 0, 0);
  write(linkText, fonts.link, 0, 0);
}

}  // namespace

// Art drawn after the canvas is made would not reach the result. A failed GDI call that is checked
// leaves as std::system_error, and no partial picture is returned.
Bitmap24 HelpPicture(std::wstring_view linkText) {
  Bitmap24 art(kHelpPictureWidth, kHelpPictureHeight, kFace);
  DrawFrameAndTitleBar(art);
  DrawToolbar(art);
  DrawNavigationPane(art);
  DrawTopicPane(art);

  TextCanvas canvas(art);
  const Fonts fonts;
  WriteChromeText(canvas, fonts);
  WritePage(canvas, fonts, linkText);
  return canvas.Result();
}

// Follows the order of WritePage: heading, points, version, contact, link. The strings are shared,
// but a paragraph added there has to be added here as well. Lines are separated by a newline, with
// none after the last.
std::wstring HelpPageText(std::wstring_view linkText) {
  std::wstring text(kHeading);
  for (std::wstring_view point : kPoints) text.append(L"\n").append(kBullet).append(L" ").append(point);
  for (std::wstring_view line : {kVersionLine, kContactLine, linkText}) text.append(L"\n").append(line);
  return text;
}

}  // namespace ui::art
