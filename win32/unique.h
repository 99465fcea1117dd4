// One owner per kind of Windows resource: kernel handles, loaded DLLs, GDI objects and device
// contexts, and an object selected into a DC. Nobody outside this layer closes, deletes, releases or
// deselects anything by hand.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

// A handle and the call that gives it back, for handles that need nothing else to close.
template <class Handle, class Close>
class UniqueAny {
 public:
  UniqueAny() noexcept = default;
  explicit UniqueAny(Handle handle) noexcept : handle_(handle) {}
  UniqueAny(UniqueAny&& other) noexcept : handle_(other.release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  ~UniqueAny() { reset(); }

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != nullptr; }
  Handle release() noexcept { return std::exchange(handle_, nullptr); }
  void reset(Handle handle = nullptr) noexcept {
    if (Handle old = std::exchange(handle_, handle)) Close{}(old);
  }

 private:
  Handle handle_ = nullptr;
};

namespace detail {
struct CloseKernelHandle {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
struct DeleteMemoryDC {
  void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
struct FreeModule {
  void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
}  // namespace detail

// A kernel handle: process, thread, pipe, file.
class UniqueHandle : public UniqueAny<HANDLE, detail::CloseKernelHandle> {
 public:
  UniqueHandle() noexcept = default;
  // CreateFile and CreateNamedPipe fail with INVALID_HANDLE_VALUE, most others with null:
  // both are no handle.
  explicit UniqueHandle(HANDLE handle) noexcept : UniqueAny(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
};

// A DLL this program loaded itself (LoadLibrary).
using UniqueModule = UniqueAny<HMODULE, detail::FreeModule>;

// A font, brush, pen or bitmap this program created and must delete.
template <class Handle>
using UniqueGdiObject = UniqueAny<Handle, detail::DeleteGdiObject>;
using UniqueFont = UniqueGdiObject<HFONT>;
using UniqueBrush = UniqueGdiObject<HBRUSH>;
using UniquePen = UniqueGdiObject<HPEN>;
using UniqueBitmap = UniqueGdiObject<HBITMAP>;

// A memory DC from CreateCompatibleDC.
using UniqueDC = UniqueAny<HDC, detail::DeleteMemoryDC>;

// A window's DC from GetDC (the screen's for no window), given back when the scope ends.
class UniqueWindowDC {
 public:
  explicit UniqueWindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
  UniqueWindowDC(const UniqueWindowDC&) = delete;
  UniqueWindowDC& operator=(const UniqueWindowDC&) = delete;
  ~UniqueWindowDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }

  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint and EndPaint around one WM_PAINT.
class UniquePaintDC {
 public:
  explicit UniquePaintDC(HWND window) noexcept : window_(window), dc_(BeginPaint(window, &paint_)) {}
  UniquePaintDC(const UniquePaintDC&) = delete;
  UniquePaintDC& operator=(const UniquePaintDC&) = delete;
  ~UniquePaintDC() { EndPaint(window_, &paint_); }

  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a DC for the scope; the one it replaced goes back afterwards.
class UniqueSelectObject {
 public:
  UniqueSelectObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
  UniqueSelectObject(const UniqueSelectObject&) = delete;
  UniqueSelectObject& operator=(const UniqueSelectObject&) = delete;
  ~UniqueSelectObject() {
    if (previous_) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace win32
