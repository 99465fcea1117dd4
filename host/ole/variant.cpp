#include "host/ole/variant.h"

#include <cstdint>

namespace host::ole {

win32::UniqueVariant ToVariant(const Value& value, Operation operation, std::u16string_view member,
                               const DispatchFor& dispatchFor) {
  win32::UniqueVariant variant;
  VARIANT& v = *variant.get();
  switch (value.type()) {
    case ValueType::Empty: break;
    case ValueType::Null: v.vt = VT_NULL; break;
    // clang-format off
    case ValueType::Int16: v.vt = VT_I2; v.iVal = *value.get_if<std::int16_t>(); break;
    case ValueType::Int32: v.vt = VT_I4; v.lVal = *value.get_if<std::int32_t>(); break;
    case ValueType::Double: v.vt = VT_R8; v.dblVal = *value.get_if<double>(); break;
    case ValueType::Boolean: v.vt = VT_BOOL; v.boolVal = *value.get_if<bool>() ? VARIANT_TRUE : VARIANT_FALSE; break;
    // clang-format on
    case ValueType::String: {
      win32::UniqueBstr text = win32::MakeBstr(*value.get_if<Text>());
      if (!text) throw HostError(E_OUTOFMEMORY, operation, Text(member));
      v.vt = VT_BSTR;
      v.bstrVal = text.release();
      break;
    }
    case ValueType::Dispatch: {
      const Ref& object = *value.get_if<Ref>();
      win32::ComPtr<IDispatch> dispatch = object ? dispatchFor(object) : nullptr;
      v.vt = VT_DISPATCH;
      v.pdispVal = dispatch.Detach();
      break;
    }
  }
  return variant;
}

std::optional<Value> ToValue(const VARIANT& in, const ObjectFor& objectFor) {
  win32::UniqueVariant copy;
  HRESULT failure = S_OK;
  const VARIANT* v = ReadThrough(in, copy, failure);
  // The reason in `failure` is dropped here; a failed copy and an unsupported type both give
  // nullopt.
  if (!v) return std::nullopt;
  switch (V_VT(v)) {
    case VT_EMPTY: return Value();
    case VT_NULL: return Value::Null();
    case VT_I2: return Value::I2(V_I2(v));
    case VT_I4: return Value::I4(V_I4(v));
    case VT_R8: return Value::R8(V_R8(v));
    // Any non-zero value reads as true, 1 as well as -1.
    case VT_BOOL: return Value::Bool(V_BOOL(v) != VARIANT_FALSE);
    case VT_BSTR: return Value::Str(win32::TextOf(V_BSTR(v)));
    case VT_DISPATCH: return objectFor(V_DISPATCH(v));
    default: return std::nullopt;
  }
}

const VARIANT* ReadThrough(const VARIANT& variant, win32::UniqueVariant& copy, HRESULT& failure) {
  if (!(V_VT(&variant) & VT_BYREF)) return &variant;
  // The source is only read; mingw-w64 declares it non-const.
  failure = VariantCopyInd(copy.reset(), const_cast<VARIANT*>(&variant));
  return SUCCEEDED(failure) ? copy.get() : nullptr;
}

}  // namespace host::ole
