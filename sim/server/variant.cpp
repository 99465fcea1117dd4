#include "sim/server/variant.h"

#include <cstdint>

#include "host/error.h"

namespace hostsim {

std::optional<host::Value> ArgumentValue(const VARIANT& argument) {
  switch (V_VT(&argument)) {
    case VT_I2: return host::Value::I2(V_I2(&argument));
    case VT_I4: return host::Value::I4(V_I4(&argument));
    case VT_R8: return host::Value::R8(V_R8(&argument));
    case VT_BSTR: return host::Value::Str(win32::TextOf(V_BSTR(&argument)));
    case VT_I2 | VT_BYREF:
      if (V_I2REF(&argument)) return host::Value::I2(*V_I2REF(&argument));
      break;
    case VT_I4 | VT_BYREF:
      if (V_I4REF(&argument)) return host::Value::I4(*V_I4REF(&argument));
      break;
    case VT_R8 | VT_BYREF:
      if (V_R8REF(&argument)) return host::Value::R8(*V_R8REF(&argument));
      break;
    case VT_BSTR | VT_BYREF:
      if (V_BSTRREF(&argument)) return host::Value::Str(win32::TextOf(*V_BSTRREF(&argument)));
      break;
    case VT_VARIANT | VT_BYREF: {
      // One level through: a reference to a variant that is itself a variant reference is
      // not something automation reads through either.
      const VARIANT* inner = V_VARIANTREF(&argument);
      if (inner && V_VT(inner) != (VT_VARIANT | VT_BYREF)) return ArgumentValue(*inner);
      break;
    }
    default: break;
  }
  return std::nullopt;
}

win32::UniqueVariant ResultVariant(const host::Value& value, const DispatchFor& dispatchFor) {
  win32::UniqueVariant result;
  VARIANT& v = *result.get();
  switch (value.type()) {
    case host::ValueType::Empty: break;
    case host::ValueType::Null: V_VT(&v) = VT_NULL; break;
    case host::ValueType::Int16:
      V_VT(&v) = VT_I2;
      V_I2(&v) = *value.get_if<std::int16_t>();
      break;
    case host::ValueType::Int32:
      V_VT(&v) = VT_I4;
      V_I4(&v) = *value.get_if<std::int32_t>();
      break;
    case host::ValueType::Double:
      V_VT(&v) = VT_R8;
      V_R8(&v) = *value.get_if<double>();
      break;
    case host::ValueType::Boolean:
      V_VT(&v) = VT_BOOL;
      V_BOOL(&v) = *value.get_if<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case host::ValueType::String: {
      win32::UniqueBstr text = win32::MakeBstr(*value.get_if<host::Text>());
      if (!text) throw host::HostError(E_OUTOFMEMORY, host::Operation::Read, {});
      V_VT(&v) = VT_BSTR;
      V_BSTR(&v) = text.release();
      break;
    }
    case host::ValueType::Dispatch: {
      const host::Ref& object = *value.get_if<host::Ref>();
      V_VT(&v) = VT_DISPATCH;
      V_DISPATCH(&v) = object ? dispatchFor(object).Detach() : nullptr;
      break;
    }
  }
  return result;
}

}  // namespace hostsim
