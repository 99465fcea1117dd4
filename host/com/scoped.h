// Owners for the COM resources the adapter handles: the apartment, BSTRs, VARIANTs and
// the texts of an EXCEPINFO. Interface pointers are owned by ComPtr.
#pragma once

#include <utility>

#include "host/com/com_headers.h"

namespace host::com {

// The calling thread as a single-threaded apartment, for as long as this lives.
class UniqueCoInitialize {
 public:
  UniqueCoInitialize() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~UniqueCoInitialize() {
    // S_FALSE (already initialised on this thread) still takes a count to give back.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  UniqueCoInitialize(const UniqueCoInitialize&) = delete;
  UniqueCoInitialize& operator=(const UniqueCoInitialize&) = delete;

  bool ok() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

class UniqueBstr {
 public:
  UniqueBstr() = default;
  explicit UniqueBstr(std::u16string_view text)
      : bstr_(SysAllocStringLen(Wide(text.data()), static_cast<UINT>(text.size()))) {}
  UniqueBstr(UniqueBstr&& other) noexcept : bstr_(std::exchange(other.bstr_, nullptr)) {}
  UniqueBstr& operator=(UniqueBstr&& other) noexcept {
    UniqueBstr moved(std::move(other));
    std::swap(bstr_, moved.bstr_);
    return *this;
  }
  ~UniqueBstr() { SysFreeString(bstr_); }

  // Takes over a BSTR the caller owns.
  static UniqueBstr Adopt(BSTR bstr) {
    UniqueBstr owner;
    owner.bstr_ = bstr;
    return owner;
  }

  BSTR get() const { return bstr_; }
  BSTR release() { return std::exchange(bstr_, nullptr); }
  // A null BSTR is the empty text.
  Text text() const { return bstr_ ? ToText(bstr_, SysStringLen(bstr_)) : Text(); }

 private:
  BSTR bstr_ = nullptr;
};

class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&variant_); }
  UniqueVariant(UniqueVariant&& other) noexcept : variant_(other.variant_) { VariantInit(&other.variant_); }
  UniqueVariant& operator=(UniqueVariant&& other) noexcept {
    UniqueVariant moved(std::move(other));
    std::swap(variant_, moved.variant_);
    return *this;
  }
  ~UniqueVariant() { VariantClear(&variant_); }

  VARIANT* get() { return &variant_; }
  const VARIANT* get() const { return &variant_; }
  VARIANT* operator->() { return &variant_; }
  const VARIANT* operator->() const { return &variant_; }
  // Empties the variant and hands it out to be filled, as an [out] parameter.
  VARIANT* reset() {
    VariantClear(&variant_);
    return &variant_;
  }

 private:
  VARIANT variant_;
};

// An EXCEPINFO whose texts are freed with it.
class UniqueExcepInfo {
 public:
  UniqueExcepInfo() = default;
  UniqueExcepInfo(const UniqueExcepInfo&) = delete;
  UniqueExcepInfo& operator=(const UniqueExcepInfo&) = delete;
  ~UniqueExcepInfo() { Clear(); }

  EXCEPINFO* reset() {
    Clear();
    return &info_;
  }
  // The server may leave the texts to be filled in only when someone asks for them.
  void FillIn() {
    if (info_.pfnDeferredFillIn) {
      auto fill = std::exchange(info_.pfnDeferredFillIn, nullptr);
      fill(&info_);
    }
  }
  HRESULT scode() const { return info_.scode; }
  Text description() const { return info_.bstrDescription ? ToText(info_.bstrDescription, SysStringLen(info_.bstrDescription)) : Text(); }

 private:
  void Clear() {
    UniqueBstr::Adopt(std::exchange(info_.bstrSource, nullptr));
    UniqueBstr::Adopt(std::exchange(info_.bstrDescription, nullptr));
    UniqueBstr::Adopt(std::exchange(info_.bstrHelpFile, nullptr));
    info_ = EXCEPINFO{};
  }

  EXCEPINFO info_{};
};

}  // namespace host::com
