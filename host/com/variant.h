// host::Value to and from VARIANT, as the adapter sees it.
#pragma once

#include <string_view>

#include "host/com/retry.h"
#include "host/error.h"
#include "host/value.h"
#include "win32/com.h"

namespace host::com {

// An object value must come from this adapter (an empty reference is a null object);
// anything else is a type mismatch. Throws HostError(operation, member) then.
win32::UniqueVariant ToVariant(const Value& value, Operation operation, std::u16string_view member);

// Takes the value out of `variant`. Objects are wrapped as untyped references that wait
// for a busy host by the policy of `wait`, the operation that read the value. The host's
// own types map directly; other numeric types, which a foreign host may send, become a
// 32-bit integer when they are integers that fit and a double otherwise, so no digit is
// lost by rounding; by-reference values are read through. Anything else (errors, arrays,
// records) is a type mismatch, thrown as HostError(operation, member) like any failure of
// the call that returned it.
Value FromVariant(win32::UniqueVariant variant, BusyWait& wait, Operation operation, std::u16string_view member);

}  // namespace host::com
