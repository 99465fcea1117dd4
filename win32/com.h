// Owners for COM's resources: interface pointers, the apartment, BSTRs, VARIANTs, the
// texts of an EXCEPINFO and the descriptions a type library lends.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <string>
#include <string_view>
#include <utility>

#include "win32/unique.h"
#include "win32/wide.h"

namespace win32 {

// mingw-w64's ComPtr::Attach takes a count of its own, unlike the Windows SDK's. Nothing in
// the program or in hostsim uses Attach, so both behave the same: a function that hands out
// a count returns a ComPtr, and the ComPtr made from a raw pointer takes a count of its own.
template <class Interface>
using ComPtr = Microsoft::WRL::ComPtr<Interface>;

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

namespace detail {
struct FreeBstr {
  void operator()(BSTR bstr) const noexcept { SysFreeString(bstr); }
};
}  // namespace detail

using UniqueBstr = UniqueAny<BSTR, detail::FreeBstr>;

// Empty when out of memory.
inline UniqueBstr MakeBstr(std::u16string_view text) {
  return UniqueBstr(SysAllocStringLen(Wide(text.data()), static_cast<UINT>(text.size())));
}

// A null BSTR is the empty text.
inline std::u16string TextOf(BSTR bstr) { return bstr ? Utf16(bstr, SysStringLen(bstr)) : std::u16string(); }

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
  // Hands the value over to an [out] parameter the caller fills.
  VARIANT release() {
    VARIANT out = variant_;
    VariantInit(&variant_);
    return out;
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
  std::u16string description() const { return TextOf(info_.bstrDescription); }

 private:
  void Clear() {
    // Taken over, and so freed, as Clear returns.
    const UniqueBstr oldSource(std::exchange(info_.bstrSource, nullptr));
    const UniqueBstr oldDescription(std::exchange(info_.bstrDescription, nullptr));
    const UniqueBstr oldHelpFile(std::exchange(info_.bstrHelpFile, nullptr));
    info_ = EXCEPINFO{};
  }

  EXCEPINFO info_{};
};

// A description that an ITypeInfo lends (GetTypeAttr, GetFuncDesc), given back to it.
template <class Description, void (STDMETHODCALLTYPE ITypeInfo::*GiveBack)(Description*)>
class LentDescription {
 public:
  LentDescription(ITypeInfo& info, Description* description) noexcept : info_(info), description_(description) {}
  LentDescription(const LentDescription&) = delete;
  LentDescription& operator=(const LentDescription&) = delete;
  ~LentDescription() {
    if (description_) (info_.*GiveBack)(description_);
  }
  const Description& operator*() const noexcept { return *description_; }
  const Description* operator->() const noexcept { return description_; }

 private:
  ITypeInfo& info_;
  Description* description_;
};
using LentTypeAttr = LentDescription<TYPEATTR, &ITypeInfo::ReleaseTypeAttr>;
using LentFuncDesc = LentDescription<FUNCDESC, &ITypeInfo::ReleaseFuncDesc>;

}  // namespace win32
