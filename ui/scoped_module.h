// A DLL this program loaded itself and must let go of.
#pragma once

#include <windows.h>

#include <utility>

namespace ui {

class ScopedModule {
 public:
  explicit ScopedModule(HMODULE module) noexcept : module_(module) {}
  ScopedModule(const ScopedModule&) = delete;
  ScopedModule& operator=(const ScopedModule&) = delete;
  ~ScopedModule() {
    if (module_) FreeLibrary(module_);
  }

  HMODULE get() const noexcept { return module_; }
  explicit operator bool() const noexcept { return module_ != nullptr; }

 private:
  HMODULE module_;
};

}  // namespace ui
