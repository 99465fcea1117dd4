#include "host/com/variant.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "host/com/com_object.h"

namespace host::com {

namespace {

[[noreturn]] void Unsupported(VARTYPE vt, Operation operation, std::u16string_view member) {
  char given[48];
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
bool IsFractionalType(VARTYPE vt) {
  return vt == VT_R4 || vt == VT_CY || vt == VT_DECIMAL || vt == VT_DATE;
}

}  // namespace

UniqueVariant ToVariant(const Value& value, Operation operation, std::u16string_view member) {
  UniqueVariant variant;
  VARIANT& v = *variant.get();
  switch (value.type()) {
    case ValueType::Empty: break;
    case ValueType::Null: v.vt = VT_NULL; break;
    case ValueType::Int16: v.vt = VT_I2; v.iVal = *value.get_if<std::int16_t>(); break;
    case ValueType::Int32: v.vt = VT_I4; v.lVal = *value.get_if<std::int32_t>(); break;
    case ValueType::Double: v.vt = VT_R8; v.dblVal = *value.get_if<double>(); break;
    case ValueType::Boolean: v.vt = VT_BOOL; v.boolVal = *value.get_if<bool>() ? VARIANT_TRUE : VARIANT_FALSE; break;
    case ValueType::Text: {
      UniqueBstr text(*value.get_if<Text>());
      if (!text.get()) throw HostError(E_OUTOFMEMORY, operation, Text(member));
      v.vt = VT_BSTR;
      v.bstrVal = text.release();
      break;
    }
    case ValueType::Object: {
      const Ref& object = *value.get_if<Ref>();
      IDispatch* dispatch = nullptr;
      if (object) {
        dispatch = ComObject::DispatchOf(*object.get());
        if (!dispatch) throw HostError(hr::kTypeMismatch, operation, Text(member), u"Not an object of Solid Edge");
        dispatch->AddRef();
      }
      v.vt = VT_DISPATCH;
      v.pdispVal = dispatch;
      break;
    }
  }
  return variant;
}

Value FromVariant(UniqueVariant variant, BusyWait& wait, Operation operation, std::u16string_view member) {
  if (variant->vt & VT_BYREF) {
    UniqueVariant direct;
    HRESULT hr = VariantCopyInd(direct.get(), variant.get());
    if (FAILED(hr)) throw HostError(hr, operation, Text(member));
    variant = std::move(direct);
  }

  VARIANT& v = *variant.get();
  switch (v.vt) {
    case VT_EMPTY: return Value();
    case VT_NULL: return Value::Null();
    case VT_I2: return Value::I2(v.iVal);
    case VT_I4: return Value::I4(v.lVal);
    case VT_R8: return Value::R8(v.dblVal);
    case VT_BOOL: return Value::Bool(v.boolVal != VARIANT_FALSE);
    case VT_BSTR: return Value::Str(UniqueBstr::Adopt(std::exchange(v.bstrVal, nullptr)).text());
    case VT_DISPATCH: {
      // A count of our own; the variant gives up its count when it goes.
      return Value::Object(ComObject::Wrap(ComPtr<IDispatch>(v.pdispVal), wait.policy()));
    }
    case VT_UNKNOWN: {
      // Handed over as IUnknown: the untyped reference is its IDispatch.
      ComPtr<IDispatch> dispatch;
      if (v.punkVal) {
        HRESULT hr = RetryWhileBusy(wait, [&] {
          return v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.ReleaseAndGetAddressOf()));
        });
        if (FAILED(hr)) throw HostError(hr, operation, Text(member), u"Solid Edge answered with an object that cannot be automated");
      }
      return Value::Object(ComObject::Wrap(std::move(dispatch), wait.policy()));
    }
    default: break;
  }

  if (std::optional<std::int64_t> whole = WholeNumber(v)) {
    if (*whole >= INT32_MIN && *whole <= INT32_MAX) return Value::I4(static_cast<std::int32_t>(*whole));
    return Value::R8(static_cast<double>(*whole));
  }
  if (v.vt == VT_UI8) return Value::R8(static_cast<double>(v.ullVal));
  if (!IsFractionalType(v.vt)) Unsupported(v.vt, operation, member);
  UniqueVariant number;
  HRESULT hr = VariantChangeType(number.get(), variant.get(), 0, VT_R8);
  if (FAILED(hr)) throw HostError(hr, operation, Text(member));
  return Value::R8(number->dblVal);
}

}  // namespace host::com
