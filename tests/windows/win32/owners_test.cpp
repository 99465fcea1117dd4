// The owners of kernel handles and GDI objects, and the DIB section's layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "win32/dib_section.h"
#include "win32/unique.h"

namespace {

// The query fails for a closed handle. Windows reuses handle values, so the answer means something
// only while no new handle has been opened since the close.
bool IsOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

// Win32 calls report failure in two ways: CreateFileW returns INVALID_HANDLE_VALUE, CreateEventW
// returns null. The owner has to treat both as empty.
TEST(UniqueHandleTest, EitherFailureValueIsNoHandle) {
  EXPECT_FALSE(win32::UniqueHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(win32::UniqueHandle(nullptr));
  const win32::UniqueHandle missing(
      CreateFileW(L"Z:\\no\\such\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
}

TEST(UniqueHandleTest, ClosesOnceWhereverTheHandleEndsUp) {
  // The raw value is kept beside the owners so the handle can still be queried after they are
  // gone.
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    win32::UniqueHandle first(raw);
    win32::UniqueHandle second(std::move(first));
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): the owner moved from is what is tested
    EXPECT_EQ(second.get(), raw);
    win32::UniqueHandle third;
    // Covers move assignment, as the line for second covers move construction; the handle must
    // stay open through both.
    third = std::move(second);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));
}

TEST(UniqueSelectObjectTest, PutsBackWhatTheDCHadBefore) {
  const win32::UniqueDC dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_BRUSH);
  // Declared outside the inner block so that it outlives the selection: GDI does not delete a
  // brush that is still selected into a DC.
  const win32::UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
  {
    const win32::UniqueSelectObject selected(dc.get(), brush.get());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), before);
}

TEST(DibSectionTest, RowsRunTopDownFromTheFirstPixel) {
  const win32::UniqueWindowDC screen(nullptr);
  const win32::UniqueDC dc(CreateCompatibleDC(screen.get()));
  for (WORD bitsPerPixel : {WORD{24}, WORD{32}}) {
    const win32::DibSection dib = win32::CreateTopDownDib(screen.get(), 5, 3, bitsPerPixel);
    ASSERT_NE(dib.bits, nullptr);
    const win32::UniqueSelectObject selected(dc.get(), dib.bitmap.get());
    SetPixel(dc.get(), 0, 0, RGB(10, 20, 30));  // top left
    SetPixel(dc.get(), 4, 2, RGB(40, 50, 60));  // bottom right
    // GDI may batch drawing calls, so the pixels must be flushed before memory is read directly.
    GdiFlush();
    const auto* bytes = static_cast<const std::uint8_t*>(dib.bits);
    const int bytesPerPixel = bitsPerPixel / 8;
    // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes at 24 bits, rounded
    // up to 16, and exactly 20 at 32 bits.
    const int stride = (5 * bytesPerPixel + 3) / 4 * 4;
    // Pixels lie in memory as blue, green, red, so byte 2 is the red 10 (0x0A).
    EXPECT_EQ((std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[0], 0x0A141Eu) << bitsPerPixel;
    // Row 2, column 4: offset 2 * 16 + 4 * 3 = 44 at 24 bits, 2 * 20 + 4 * 4 = 56 at 32.
    const std::uint8_t* last = bytes + 2 * stride + 4 * bytesPerPixel;
    EXPECT_EQ((std::uint32_t{last[2]} << 16) | (std::uint32_t{last[1]} << 8) | last[0], 0x28323Cu) << bitsPerPixel;
  }
}

TEST(DibSectionTest, ARefusedSectionHasNoPixels) {
  const win32::UniqueWindowDC screen(nullptr);
  const win32::DibSection dib = win32::CreateTopDownDib(screen.get(), 0, 0, 32);
  EXPECT_FALSE(dib.bitmap);
  EXPECT_EQ(dib.bits, nullptr);
}

}  // namespace
