#include "host/com/com_automation.h"

#include <string>

#include "host/com/com_object.h"
#include "host/com/scoped.h"
#include "host/com/variant.h"
#include "host/error.h"

namespace host::com {

namespace {

// The target names match the portable conversions, so reports read the same.
UniqueVariant Converted(const Value& value, VARTYPE type, const char16_t* target) {
  if (value.type() == ValueType::Object) throw HostError(hr::kTypeMismatch, Operation::Convert, target);
  UniqueVariant source = ToVariant(value, Operation::Convert, target);
  UniqueVariant result;
  HRESULT hr = VariantChangeType(result.get(), source.get(), 0, type);
  if (FAILED(hr)) throw HostError(hr, Operation::Convert, target);
  return result;
}

}  // namespace

ComAutomation::ComAutomation(RetryPolicy policy)
    : policy_(policy), filter_(policy), filterRegistration_(&filter_) {}

Ref ComAutomation::GetActiveObject(std::u16string_view prog_id) {
  const std::wstring name(prog_id.begin(), prog_id.end());
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
  if (FAILED(hr)) throw HostError(hr, Operation::Attach, Text(prog_id));

  ComPtr<IUnknown> running;
  hr = ::GetActiveObject(clsid, nullptr, running.GetAddressOf());
  if (FAILED(hr)) throw HostError(hr, Operation::Attach, Text(prog_id));

  ComPtr<IDispatch> dispatch;
  hr = RetryWhileBusy(policy_, [&] {
    return running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.ReleaseAndGetAddressOf()));
  });
  if (FAILED(hr)) throw HostError(hr, Operation::Attach, Text(prog_id));
  return ComObject::Wrap(std::move(dispatch), policy_);
}

Text ComAutomation::ToText(const Value& value) const {
  UniqueVariant text = Converted(value, VT_BSTR, u"text");
  return UniqueBstr::Adopt(std::exchange(text->bstrVal, nullptr)).text();
}

std::int32_t ComAutomation::ToInt32(const Value& value) const {
  return Converted(value, VT_I4, u"32-bit integer")->lVal;
}

double ComAutomation::ToDouble(const Value& value) const {
  return Converted(value, VT_R8, u"double")->dblVal;
}

}  // namespace host::com
