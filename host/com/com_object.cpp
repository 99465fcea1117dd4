/*
 * Carries out operations on a host object through its IDispatch. An operation starts one BusyWait,
 * looks up the id if the member is given by name, converts arguments to VARIANTs and goes through
 * the private Invoke; the same wait then passes to the conversion of a result. Query instead asks
 * for another interface and wraps it as a new object with the same policy. Failed calls are thrown
 * as HostError with the operation and the member's name.
 */
#include "host/com/com_object.h"

#include <string>
#include <vector>

#include "host/com/variant.h"
#include "host/error.h"
#include "host/ole/guid.h"

namespace host::com {

using win32::ComPtr;
using win32::UniqueExcepInfo;
using win32::UniqueVariant;

// refs_ starts at 1, and that count is the one the returned Ref takes over, so no AddRef belongs
// here.
Ref ComObject::Wrap(ComPtr<IDispatch> dispatch, const RetryPolicy& policy) {
  if (!dispatch) return Ref();
  return Ref::Adopt(new ComObject(std::move(dispatch), policy));
}

// Null for an Object of another kind. No count is added, so the pointer is good only while
// `object` holds its own.
IDispatch* ComObject::DispatchOf(const Object& object) {
  const auto* ours = dynamic_cast<const ComObject*>(&object);
  return ours ? ours->dispatch_.Get() : nullptr;
}

// Deleting the object also gives back its count on the IDispatch, through dispatch_.
void ComObject::Release() noexcept {
  if (--refs_ == 0) delete this;
}

Value ComObject::Get(const Member& member, std::span<const Value> args) {
  // IDispatch takes its arguments last first.
  std::vector<UniqueVariant> reversed;
  // Arguments (a, b, c) are stored as c, b, a, so element 0 is the last one.
  reversed.reserve(args.size());
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg)
    reversed.push_back(ToVariant(*arg, Operation::Read, member.name));
  BusyWait wait(policy_);
  UniqueVariant result;
  // Both flags are passed because a server may offer the member as a property or as a method.
  Invoke(member.id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, reversed, false, &result, Operation::Read, member.name,
         wait);
  return FromVariant(std::move(result), wait, Operation::Read, member.name);
}

Value ComObject::GetByName(std::u16string_view name) {
  BusyWait wait(policy_);
  DISPID id = IdOf(name, Operation::Read, wait);
  UniqueVariant result;
  Invoke(id, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, false, &result, Operation::Read, name, wait);
  return FromVariant(std::move(result), wait, Operation::Read, name);
}

// The name is looked up before the value is converted, so an unknown name is reported first.
void ComObject::PutByName(std::u16string_view name, const Value& value) {
  BusyWait wait(policy_);
  DISPID id = IdOf(name, Operation::Write, wait);
  UniqueVariant arg = ToVariant(value, Operation::Write, name);
  Invoke(id, DISPATCH_PROPERTYPUT, std::span(&arg, 1), true, nullptr, Operation::Write, name, wait);
}

void ComObject::Call(const Member& member) {
  // Some servers write a result without asking whether anyone wants it: give them a place.
  BusyWait wait(policy_);
  UniqueVariant dropped;
  Invoke(member.id, DISPATCH_METHOD, {}, false, &dropped, Operation::Call, member.name, wait);
}

Ref ComObject::Query(const Guid& iid) {
  const GUID wanted = ole::ToGuid(iid);
  ComPtr<IDispatch> typed;
  // The interface is dual: its first methods are IDispatch's, which is how it is called.
  BusyWait wait(policy_);
  HRESULT hr = RetryWhileBusy(wait, [&] {
    return dispatch_->QueryInterface(wanted, reinterpret_cast<void**>(typed.ReleaseAndGetAddressOf()));
  });
  if (FAILED(hr)) throw HostError(hr, Operation::Query, u"QueryInterface");
  // Guards against a success code with no pointer, which Wrap would otherwise turn into an empty
  // reference.
  if (!typed) throw HostError(hr::kPointer, Operation::Query, u"QueryInterface");
  return Wrap(std::move(typed), policy_);
}

DISPID ComObject::IdOf(std::u16string_view name, Operation operation, BusyWait& wait) {
  std::wstring wide = win32::WideString(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr =
      RetryWhileBusy(wait, [&] { return dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); });
  if (FAILED(hr)) throw HostError(hr, operation, Text(name));
  return id;
}

// The shared path for reads, writes and calls. `reversed_args` must already be last first, and its
// owners keep the VARIANTs alive through all retries.
void ComObject::Invoke(DISPID id, WORD flags, std::span<UniqueVariant> reversed_args, bool named_put,
                       UniqueVariant* result, Operation operation, std::u16string_view member, BusyWait& wait) {
  // UniqueVariant is exactly a VARIANT, so the owners themselves form rgvarg.
  static_assert(sizeof(UniqueVariant) == sizeof(VARIANT));
  DISPID put_id = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  // front() needs an element, so a call without arguments passes null.
  params.rgvarg = reversed_args.empty() ? nullptr : reversed_args.front().get();
  params.cArgs = static_cast<UINT>(reversed_args.size());
  // A property put must name its value argument DISPID_PROPERTYPUT. `params` keeps the address of
  // put_id, which therefore has to outlive the call.
  if (named_put) {
    params.rgdispidNamedArgs = &put_id;
    params.cNamedArgs = 1;
  }

  // Declared outside the lambda so that the last attempt's description is still there for the
  // throw below.
  UniqueExcepInfo exception;
  HRESULT hr = RetryWhileBusy(wait, [&] {
    UINT arg_error = 0;
    // Result and exception are reset on each attempt, so nothing from a rejected call leaks or is
    // mistaken for the new answer.
    HRESULT call = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                     result ? result->reset() : nullptr, exception.reset(), &arg_error);
    if (call != DISP_E_EXCEPTION) return call;
    // The host's own error code, when it gives one, says more than "exception occurred",
    // and a host that reports being busy or gone this way is treated as such.
    exception.FillIn();
    // An scode that is no failure, such as 0, leaves DISP_E_EXCEPTION in place, so the exception
    // is never taken for success. An scode of RPC_E_CALL_REJECTED makes the loop try again.
    return FAILED(exception.scode()) ? exception.scode() : call;
  });
  if (FAILED(hr)) throw HostError(hr, operation, Text(member), exception.description());
}

}  // namespace host::com
