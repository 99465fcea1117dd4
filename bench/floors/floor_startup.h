// The part of the start-up floors that stands for the host: the same host calls as
// quorvel.exe's start-up, in the same order, made with nothing but IDispatch; and the same
// bare tool window, topmost and centred. Shared by the bare and the themed start-up, so that
// they differ in nothing else.
#pragma once

#include <windows.h>

#include "host/ole/guid.h"
#include "host/solid_edge.h"
#include "win32/com.h"

namespace floor_startup {

namespace se = host::solid_edge;
using win32::ComPtr;
using win32::UniqueVariant;

inline constexpr WORD kRead = DISPATCH_PROPERTYGET | DISPATCH_METHOD;

inline UniqueVariant Read(IDispatch* object, DISPID id, VARIANT* args = nullptr, UINT count = 0) {
  DISPPARAMS params{args, nullptr, count, 0};
  UniqueVariant result;
  if (object) object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kRead, &params, result.get(), nullptr, nullptr);
  return result;
}

inline UniqueVariant ReadByName(IDispatch* object, const wchar_t* name) {
  if (!object) return {};
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return Read(object, id);
}

// The object a read gave, asked for `iid` (or as it came when `iid` is null).
inline ComPtr<IDispatch> ObjectOf(const UniqueVariant& value, const GUID* iid = nullptr) {
  ComPtr<IDispatch> object;
  if (value->vt != VT_DISPATCH || !value->pdispVal) return object;
  if (!iid) return ComPtr<IDispatch>(value->pdispVal);
  value->pdispVal->QueryInterface(*iid, reinterpret_cast<void**>(object.GetAddressOf()));
  return object;
}

struct Attached {
  ComPtr<IDispatch> application, document, selection, source;
  // The source's properties as the host gave them, for a Match to write.
  UniqueVariant layer, color, width, dashName;
};

// Attach, members 2, 70 and 39, the count three times, Item(VT_I2 1), "Type", "Layer", and
// "Style" once for each of its three properties.
inline Attached ConnectAndCapture() {
  Attached held;
  CLSID clsid{};
  ComPtr<IUnknown> running;
  ComPtr<IDispatch> dispatch;
  const GUID applicationIid = host::ole::ToGuid(se::kApplicationIid);
  const GUID documentIid = host::ole::ToGuid(se::kDocumentIid);
  const GUID selectionIid = host::ole::ToGuid(se::kSelectionIid);
  if (FAILED(CLSIDFromProgID(L"SolidEdge.Application", &clsid)) ||
      FAILED(GetActiveObject(clsid, nullptr, running.GetAddressOf())) ||
      FAILED(running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.GetAddressOf()))) ||
      FAILED(dispatch->QueryInterface(applicationIid, reinterpret_cast<void**>(held.application.GetAddressOf()))))
    return held;

  held.document = ObjectOf(Read(held.application.Get(), se::application::kActiveDocument.id), &documentIid);
  Read(held.document.Get(), se::document::kKind.id);
  held.selection = ObjectOf(Read(held.document.Get(), se::document::kSelection.id), &selectionIid);
  for (int i = 0; i < 3; ++i) Read(held.selection.Get(), se::selection::kCount.id);
  VARIANT position{};
  position.vt = VT_I2;
  position.iVal = 1;
  held.source = ObjectOf(Read(held.selection.Get(), se::selection::kItem.id, &position, 1));
  IDispatch* source = held.source.Get();
  ReadByName(source, L"Type");
  held.layer = ReadByName(source, L"Layer");
  held.color = ReadByName(ObjectOf(ReadByName(source, L"Style")).Get(), L"LinearColor");
  held.width = ReadByName(ObjectOf(ReadByName(source, L"Style")).Get(), L"Width");
  held.dashName = ReadByName(ObjectOf(ReadByName(source, L"Style")).Get(), L"DashName");
  return held;
}

// Quorvel's outer size at 96 dpi.
inline constexpr int kWidth = 207, kHeight = 171;

// Made at the origin and then topmost and centred, as quorvel.exe places its window before it
// asks the host anything.
inline HWND CreateBareWindow(HINSTANCE instance, const wchar_t* className, WNDPROC procedure = DefWindowProcW) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = className;
  RegisterClassW(&windowClass);
  return CreateWindowExW(WS_EX_TOOLWINDOW, className, L"Bare", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 0, kWidth,
                         kHeight, nullptr, nullptr, instance, nullptr);
}

inline void PlaceLikeQuorvel(HWND window) {
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  SetWindowPos(window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

inline int RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

}  // namespace floor_startup
