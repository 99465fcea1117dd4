// The Windows headers as the COM adapter uses them, included in one way only.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <bit>
#include <string_view>

#include "host/object.h"
#include "host/text.h"

namespace host::com {

// mingw-w64's ComPtr::Attach takes a count of its own, unlike the Windows SDK's. Nothing in
// the program or in hostsim uses Attach, so both behave the same: a function that hands out
// a count returns a ComPtr, and the ComPtr made from a raw pointer takes a count of its own.
template <class Interface>
using ComPtr = Microsoft::WRL::ComPtr<Interface>;

static_assert(sizeof(wchar_t) == sizeof(char16_t), "COM text is UTF-16");
static_assert(sizeof(host::Guid) == sizeof(GUID));

inline GUID ToGuid(const host::Guid& guid) { return std::bit_cast<GUID>(guid); }

inline const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

inline Text ToText(const wchar_t* text, std::size_t length) {
  return Text(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace host::com
