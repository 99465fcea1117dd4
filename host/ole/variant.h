// host::Value as a VARIANT and back, for the variant types the host exchanges, as the client
// adapter (host/com) sends and receives them; it hands in what an object is on its side.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "host/error.h"
#include "host/value.h"
#include "win32/com.h"

namespace host::ole {

// The IDispatch that stands for a non-empty `object`, with a count of its own for the
// variant; throws HostError when this side has none for it.
using DispatchFor = std::function<win32::ComPtr<IDispatch>(const Ref& object)>;

// An empty reference becomes a null VT_DISPATCH. Throws HostError(operation, member) when a
// text finds no memory or `dispatchFor` throws.
win32::UniqueVariant ToVariant(const Value& value, Operation operation, std::u16string_view member,
                               const DispatchFor& dispatchFor);

// The value that `dispatch` (borrowed, maybe null) stands for on this side; nullopt where
// this side takes no object.
using ObjectFor = std::function<std::optional<Value>(IDispatch* dispatch)>;

// VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR and VT_DISPATCH, directly or by
// reference (read through by ReadThrough); nullopt for any other type.
std::optional<Value> ToValue(const VARIANT& variant, const ObjectFor& objectFor);

// A by-reference variant read through, as automation's own coercion does: `variant` itself when
// it holds its value, else the value it refers to (also through a VT_VARIANT reference) copied
// into `copy`, which keeps it. Null when the copy fails, with the reason in `failure`.
const VARIANT* ReadThrough(const VARIANT& variant, win32::UniqueVariant& copy, HRESULT& failure);

}  // namespace host::ole
