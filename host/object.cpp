/*
 * Passes each operation on a counted reference to the object it holds, after one shared check
 * whose error carries the member's name and the operation attempted.
 */
#include "host/object.h"

#include "host/error.h"
#include "host/value.h"

namespace host {

Object& Ref::Checked(std::u16string_view member, Operation operation) const {
  if (!object_) throw HostError(hr::kPointer, operation, Text(member), u"Object variable not set");
  return *object_;
}

Value Ref::Get(const Member& member, std::initializer_list<Value> args) const {
  // The span views the initializer list's own array, which ends with the caller's full expression,
  // so an implementation must copy arguments it keeps.
  return Checked(member.name, Operation::Read).Get(member, std::span<const Value>(args.begin(), args.size()));
}

Value Ref::GetByName(std::u16string_view name) const { return Checked(name, Operation::Read).GetByName(name); }

void Ref::PutByName(std::u16string_view name, const Value& value) const {
  Checked(name, Operation::Write).PutByName(name, value);
}

void Ref::Call(const Member& member) const { Checked(member.name, Operation::Call).Call(member); }

Ref Ref::Query(const Guid& iid) const { return Checked(u"QueryInterface", Operation::Query).Query(iid); }

}  // namespace host
