/*
 * Drives a selection through late-bound IDispatch calls. Match finds the selection and its
 * elements by fixed dispatch ids, while an element's own properties go by name, with the id looked
 * up again at each access. Every member call passes through Invoke, which ends the process on a
 * failed HRESULT, so the code above it handles no errors.
 */
#include "bench/floors/bare_match.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/eligibility.h"
#include "host/error.h"
#include "host/ole/guid.h"
#include "host/solid_edge.h"
#include "win32/com.h"

namespace bare_match {
namespace {

namespace se = host::solid_edge;
using win32::ComPtr;
using win32::UniqueVariant;

// Both flags together let a member answer whether the object exposes it as a property or as a
// method.
constexpr WORD kRead = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

// std::exit does not unwind the stack, so interfaces held by the callers' locals are not released
// here.
[[noreturn]] void Fail(const char* what, HRESULT hr) {
  std::fprintf(stderr, "bare match: %s failed with %s\n", what, host::ToAsciiLossy(host::HexCode(hr)).c_str());
  std::exit(1);
}

// A property put must name its one argument DISPID_PROPERTYPUT and takes no result, so with `put`
// set the returned variant stays empty.
UniqueVariant Invoke(IDispatch* object, DISPID id, WORD flags, VARIANT* args, UINT count, bool put = false) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{args, put ? &named : nullptr, count, put ? 1u : 0u};
  UniqueVariant result;
  const HRESULT hr =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : result.get(), nullptr, nullptr);
  if (FAILED(hr)) Fail("Invoke", hr);
  return result;
}

DISPID IdOf(IDispatch* object, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) Fail("GetIDsOfNames", hr);
  return id;
}

ComPtr<IDispatch> ObjectOf(UniqueVariant value) {
  if (value->vt != VT_DISPATCH || !value->pdispVal) Fail("a read that gives an object", E_UNEXPECTED);
  return ComPtr<IDispatch>(value->pdispVal);
}

ComPtr<IDispatch> Typed(const ComPtr<IDispatch>& object, const host::Guid& iid) {
  ComPtr<IDispatch> typed;
  const HRESULT hr = object->QueryInterface(host::ole::ToGuid(iid), reinterpret_cast<void**>(typed.GetAddressOf()));
  if (FAILED(hr)) Fail("QueryInterface", hr);
  return typed;
}

UniqueVariant GetByName(IDispatch* object, const wchar_t* name) {
  return Invoke(object, IdOf(object, name), kRead, nullptr, 0);
}

void PutByName(IDispatch* object, const wchar_t* name, VARIANT& value) {
  Invoke(object, IdOf(object, name), DISPATCH_PROPERTYPUT, &value, 1, true);
}

// The variant's type is tested first, because lVal means something only for VT_I4; any other type
// counts as not eligible.
bool IsEligible(const UniqueVariant& type) {
  const auto& codes = core::EligibleTypeCodes;
  return type->vt == VT_I4 && std::find(codes.begin(), codes.end(), type->lVal) != codes.end();
}

}  // namespace

void Match(IDispatch* document, const SourceValues& source) {
  ComPtr<IDispatch> selection =
      Typed(ObjectOf(Invoke(document, se::document::kSelection.id, kRead, nullptr, 0)), se::kSelectionIid);
  const long count = Invoke(selection.Get(), se::selection::kCount.id, kRead, nullptr, 0)->lVal;
  // Positions start at 1: a count of 3 reads items 1, 2 and 3, and a count of 0 goes straight to
  // the closing calls.
  for (long position = 1; position <= count; ++position) {
    VARIANT index{};
    index.vt = VT_I4;
    index.lVal = position;
    ComPtr<IDispatch> element = ObjectOf(Invoke(selection.Get(), se::selection::kItem.id, kRead, &index, 1));
    // A skipped element costs two Invokes, Item and Type; an eligible one costs nine.
    if (!IsEligible(GetByName(element.Get(), L"Type"))) continue;

    // A plain VARIANT, not a UniqueVariant, since clearing it would free the borrowed BSTRs.
    VARIANT value{};
    value.vt = VT_BSTR;
    value.bstrVal = source.layer;
    PutByName(element.Get(), L"Layer", value);
    value.vt = VT_I4;
    value.lVal = source.color;
    // Style is read anew before each of its three writes; sharing one object would drop two host
    // calls per element.
    PutByName(ObjectOf(GetByName(element.Get(), L"Style")).Get(), L"LinearColor", value);
    value.vt = VT_R8;
    value.dblVal = source.width;
    PutByName(ObjectOf(GetByName(element.Get(), L"Style")).Get(), L"Width", value);
    value.vt = VT_BSTR;
    value.bstrVal = source.dashName;
    PutByName(ObjectOf(GetByName(element.Get(), L"Style")).Get(), L"DashName", value);
  }
  Invoke(selection.Get(), se::selection::kClosingCall1.id, DISPATCH_METHOD, nullptr, 0);
  Invoke(selection.Get(), se::selection::kClosingCall2.id, DISPATCH_METHOD, nullptr, 0);
}

}  // namespace bare_match
