// IUnknown for a COM object that COM does not own: it lives on the stack or inside another
// object, for longer than any count COM takes on it (the message filters, hostsim's class
// factory).
#pragma once

#include <windows.h>
#include <objbase.h>

namespace win32 {

// Answers IUnknown, `Interface` and the `Bases` it derives from (IDispatch under a dual
// interface). The counts are kept, so that a test can see COM give them back, but they never
// end the object.
template <class Interface, class... Bases>
class NotOwnedByCom : public Interface {
 public:
  NotOwnedByCom() = default;
  NotOwnedByCom(const NotOwnedByCom&) = delete;
  NotOwnedByCom& operator=(const NotOwnedByCom&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(Interface) || ((iid == __uuidof(Bases)) || ...)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }

  // The counts COM holds now.
  ULONG refs() const { return refs_; }

 protected:
  ~NotOwnedByCom() = default;

 private:
  ULONG refs_ = 0;
};

}  // namespace win32
