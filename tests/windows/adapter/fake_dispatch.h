// An in-process IDispatch that records how the adapter calls it and answers as told.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win32/com.h"

namespace fake {

struct Invocation {
  DISPID id;
  WORD flags;
  std::vector<win32::UniqueVariant> args;  // copies, as passed: last argument first
  std::vector<DISPID> named;
  bool wants_result;
};

// Fills the result and the exception information of one Invoke and returns its HRESULT.
using Answer = std::function<HRESULT(const Invocation&, VARIANT* result, EXCEPINFO* exception)>;

class Dispatch final : public IDispatch {
 public:
  Dispatch() = default;
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  // Set up by the test.
  std::map<std::wstring, DISPID> names;
  std::vector<GUID> offered;          // further interfaces, answered by `typed` (or this)
  IDispatch* typed = nullptr;         // borrowed
  std::vector<HRESULT> name_results;  // one per GetIDsOfNames call, then S_OK
  Answer answer = [](const Invocation&, VARIANT*, EXCEPINFO*) { return S_OK; };

  // Seen.
  std::vector<Invocation> calls;
  std::vector<std::wstring> looked_up;
  int query_count = 0;
  long refs = 0;  // counts beyond the test's own

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    ++query_count;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else {
      for (const GUID& guid : offered)
        if (iid == guid) *object = typed ? typed : static_cast<IDispatch*>(this);
    }
    if (!*object) return E_NOINTERFACE;
    static_cast<IUnknown*>(*object)->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs + 1); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs + 1); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* requested, UINT count, LCID, DISPID* ids) override {
    if (count != 1) return E_INVALIDARG;
    looked_up.emplace_back(requested[0]);
    if (looked_up.size() <= name_results.size() && FAILED(name_results[looked_up.size() - 1]))
      return name_results[looked_up.size() - 1];
    auto found = names.find(requested[0]);
    if (found == names.end()) {
      ids[0] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    ids[0] = found->second;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT*) override {
    Invocation call{id, flags, {}, {}, result != nullptr};
    for (UINT i = 0; i < params->cArgs; ++i) {
      win32::UniqueVariant copy;
      VariantCopy(copy.get(), &params->rgvarg[i]);
      call.args.push_back(std::move(copy));
    }
    call.named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
    calls.push_back(std::move(call));
    return answer(calls.back(), result, exception);
  }
};

}  // namespace fake
