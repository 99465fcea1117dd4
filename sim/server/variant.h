// Values between hostsim's model and its COM clients, read and written here rather than by
// the program's own conversions (host/ole): the client and hostsim are two ends of a call
// written apart, so that a slip in the client's variants is a call hostsim refuses.
#pragma once

#include <functional>
#include <optional>

#include "host/value.h"
#include "win32/com.h"

namespace hostsim {

// An argument or a written value as the host takes it: a 16- or 32-bit integer, a double or
// a text (VT_I2, VT_I4, VT_R8, VT_BSTR), held directly or by reference, also through a
// VT_VARIANT reference, as automation's own coercion reads a reference. Any other type is
// nullopt: a type mismatch.
std::optional<host::Value> ArgumentValue(const VARIANT& argument);

// The IDispatch a client gets for one of the model's objects, with a count of its own.
using DispatchFor = std::function<win32::ComPtr<IDispatch>(const host::Ref& object)>;

// A model's answer as the client receives it; an empty reference is a null VT_DISPATCH.
// Throws host::HostError (out of memory) when a text cannot be made.
win32::UniqueVariant ResultVariant(const host::Value& value, const DispatchFor& dispatchFor);

}  // namespace hostsim
