// A host object in another process, reached through its IDispatch.
#pragma once

#include <span>
#include <string_view>

#include "host/com/retry.h"
#include "host/error.h"
#include "host/object.h"
#include "host/value.h"
#include "win32/com.h"

namespace host::com {

// One count on the IDispatch for the object's whole life. A typed reference (the result
// of Query) holds the interface that QueryInterface gave for the IID and invokes dispatch
// ids on it; an untyped one holds the IDispatch the host handed over and looks its
// members up by name at every call. Every call is one Invoke (plus one GetIDsOfNames for a
// member by name): nothing is cached, so each call sees the host as it is now. Counted
// without atomics: it lives on the program's one apartment thread.
class ComObject final : public Object {
 public:
  // An empty reference for a null pointer.
  static Ref Wrap(win32::ComPtr<IDispatch> dispatch, const RetryPolicy& policy);
  // The interface behind `object` when it is one of ours; borrowed.
  static IDispatch* DispatchOf(const Object& object);

  void AddRef() noexcept override { ++refs_; }
  void Release() noexcept override;

  Value Get(const Member& member, std::span<const Value> args) override;
  Value GetByName(std::u16string_view name) override;
  void PutByName(std::u16string_view name, const Value& value) override;
  void Call(const Member& member) override;
  Ref Query(const Guid& iid) override;

 private:
  ComObject(win32::ComPtr<IDispatch> dispatch, const RetryPolicy& policy)
      : dispatch_(std::move(dispatch)), policy_(policy) {}
  ~ComObject() = default;

  // Each operation makes one BusyWait and hands it to every call it makes.
  DISPID IdOf(std::u16string_view name, Operation operation, BusyWait& wait);
  // `result` is null for a property put.
  void Invoke(DISPID id, WORD flags, std::span<win32::UniqueVariant> reversed_args, bool named_put,
              win32::UniqueVariant* result, Operation operation, std::u16string_view member, BusyWait& wait);

  win32::ComPtr<IDispatch> dispatch_;
  RetryPolicy policy_;
  unsigned long refs_ = 1;
};

}  // namespace host::com
