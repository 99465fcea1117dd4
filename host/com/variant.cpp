#include "host/com/variant.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "host/com/com_object.h"
#include "host/ole/variant.h"

namespace host::com {

namespace {

[[noreturn]] void Unsupported(VARTYPE vt, Operation operation, std::u16string_view member) {
  char given[48];
  // The fixed text is 24 characters and a VARTYPE has at most 5 digits, so the buffer always holds
  // the whole message.
  std::snprintf(given, sizeof given, "a value of variant type %u", static_cast<unsigned>(vt));
  throw HostError::Unusable(hr::kTypeMismatch, operation, Text(member), Ascii(given));
}

// The whole-number types outside our own, read exactly (VT_UI8 may not fit).
std::optional<std::int64_t> WholeNumber(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_UINT: return v.uintVal;
    case VT_I8: return v.llVal;
    case VT_UI8:
      if (v.ullVal <= static_cast<ULONGLONG>(INT64_MAX)) return static_cast<std::int64_t>(v.ullVal);
      return std::nullopt;
    default: return std::nullopt;
  }
}
bool IsFractionalType(VARTYPE vt) { return vt == VT_R4 || vt == VT_CY || vt == VT_DECIMAL || vt == VT_DATE; }

}  // namespace

win32::UniqueVariant ToVariant(const Value& value, Operation operation, std::u16string_view member) {
  return ole::ToVariant(value, operation, member, [&](const Ref& object) {
    IDispatch* dispatch = ComObject::DispatchOf(*object.get());
    if (!dispatch) throw HostError(hr::kTypeMismatch, operation, Text(member), u"Not an object of Solid Edge");
    return win32::ComPtr<IDispatch>(dispatch);
  });
}

Value FromVariant(win32::UniqueVariant variant, BusyWait& wait, Operation operation, std::u16string_view member) {
  win32::UniqueVariant copy;
  HRESULT failure = S_OK;
  const VARIANT* direct = ole::ReadThrough(*variant.get(), copy, failure);
  if (!direct) throw HostError(failure, operation, Text(member));

  const VARIANT& v = *direct;
  std::optional<Value> own = ole::ToValue(v, [&](IDispatch* dispatch) {
    return Value::Object(ComObject::Wrap(win32::ComPtr<IDispatch>(dispatch), wait.policy()));
  });
  if (own) return std::move(*own);
  if (v.vt == VT_UNKNOWN) {
    // Handed over as IUnknown: the untyped reference is its IDispatch.
    win32::ComPtr<IDispatch> dispatch;
    if (v.punkVal) {
      HRESULT hr = RetryWhileBusy(wait, [&] {
        return v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.ReleaseAndGetAddressOf()));
      });
      if (FAILED(hr))
        throw HostError(hr, operation, Text(member), u"Solid Edge answered with an object that cannot be automated");
    }
    return Value::Object(ComObject::Wrap(std::move(dispatch), wait.policy()));
  }

  if (std::optional<std::int64_t> whole = WholeNumber(v)) {
    if (*whole >= INT32_MIN && *whole <= INT32_MAX) return Value::I4(static_cast<std::int32_t>(*whole));
    return Value::R8(static_cast<double>(*whole));
  }
  if (v.vt == VT_UI8) return Value::R8(static_cast<double>(v.ullVal));
  if (!IsFractionalType(v.vt)) Unsupported(v.vt, operation, member);
  win32::UniqueVariant number;
  // The source is only read; mingw-w64 declares it non-const.
  HRESULT hr = VariantChangeType(number.get(), const_cast<VARIANT*>(&v), 0, VT_R8);
  if (FAILED(hr)) throw HostError(hr, operation, Text(member));
  return Value::R8(number->dblVal);
}

}  // namespace host::com
