/*
 * Attaches to a running host by turning a ProgID into a CLSID, taking the registered object and
 * wrapping its IDispatch in a ComObject that carries the same retry policy. Value conversions
 * share one helper that goes through a VARIANT and the system's conversion. Failures in both paths
 * surface as HostError.
 */
#include "host/com/com_automation.h"

#include <string>

#include "host/com/com_object.h"
#include "host/com/variant.h"
#include "host/error.h"

namespace host::com {

using win32::ComPtr;
using win32::UniqueVariant;

namespace {

// Failures are reported as the portable conversions report them, so messages read the same.
UniqueVariant Converted(const Value& value, VARTYPE type, std::u16string_view member, std::u16string_view wanted) {
  const auto unusable = [&](HRESULT hr) {
    return HostError::Unusable(hr, Operation::Convert, Text(member), Described(value), Text(wanted));
  };
  // Checked before any VARIANT is made, so an object never reaches VariantChangeType, which would
  // ask it for its default member.
  if (value.type() == ValueType::Dispatch) throw unusable(hr::kTypeMismatch);
  UniqueVariant source = ToVariant(value, Operation::Convert, member);
  UniqueVariant result;
  HRESULT hr = VariantChangeType(result.get(), source.get(), 0, type);
  if (FAILED(hr)) throw unusable(hr);
  return result;
}

}  // namespace

// The registration holds the address of filter_, so filter_ must stay declared before it: it is
// then built first and destroyed last.
ComAutomation::ComAutomation(RetryPolicy policy) : policy_(policy), filterRegistration_(&filter_) {}

Ref ComAutomation::GetActiveObject(std::u16string_view prog_id) {
  const std::wstring name = win32::WideString(prog_id);
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid);
  if (FAILED(hr)) throw HostError(hr, Operation::Attach, Text(prog_id));

  ComPtr<IUnknown> running;
  hr = ::GetActiveObject(clsid, nullptr, running.GetAddressOf());
  if (FAILED(hr)) throw HostError(hr, Operation::Attach, Text(prog_id));

  ComPtr<IDispatch> dispatch;
  BusyWait wait(policy_);
  // Only this step is retried while the host is busy. ReleaseAndGetAddressOf drops any pointer an
  // earlier attempt left.
  hr = RetryWhileBusy(wait, [&] {
    return running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.ReleaseAndGetAddressOf()));
  });
  if (FAILED(hr)) throw HostError(hr, Operation::Attach, Text(prog_id));
  return ComObject::Wrap(std::move(dispatch), policy_);
}

Text ComAutomation::ToText(const Value& value, std::u16string_view member) const {
  UniqueVariant text = Converted(value, VT_BSTR, member, kWantedText);
  return win32::TextOf(text->bstrVal);
}

std::int32_t ComAutomation::ToInt32(const Value& value, std::u16string_view member) const {
  // The temporary variant lives until the end of the statement, so the number is copied out before
  // it is cleared. A value too large for 32 bits fails the conversion and throws.
  return Converted(value, VT_I4, member, kWantedInt32)->lVal;
}

double ComAutomation::ToDouble(const Value& value, std::u16string_view member) const {
  return Converted(value, VT_R8, member, kWantedNumber)->dblVal;
}

}  // namespace host::com
