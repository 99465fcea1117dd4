#include "sim/server/dispatch.h"

#include <algorithm>
#include <bit>
#include <cwctype>
#include <span>

#include "host/error.h"
#include "host/ole/guid.h"
#include "host/ole/variant.h"
#include "host/solid_edge.h"
#include "host/value.h"
#include "sim/model/sim_host.h"

namespace hostsim {

enum class Access { Read, ReadWrite, Method };

struct MemberInfo {
  DISPID id;
  std::u16string_view name;       // as the model and the call log know it
  std::u16string_view published;  // as GetIDsOfNames and the typelib know it
  Access access;
  std::optional<Kind> produces;   // the kind of object a read returns, if any
};

namespace {

namespace se = host::solid_edge;
using win32::MakeBstr;

// Typed members carry the host's dispatch ids. Members reached by name get ids of
// hostsim's choosing, distinct from those, so that a client mixing them up is caught.
constexpr MemberInfo kApplicationMembers[] = {
    {se::application::kActiveDocument.id, se::application::kActiveDocument.name, u"ActiveDocument",
     Access::Read, Kind::Document},
};
constexpr MemberInfo kDocumentMembers[] = {
    {se::document::kKind.id, se::document::kKind.name, u"DocumentKind", Access::Read, std::nullopt},
    {se::document::kSelection.id, se::document::kSelection.name, u"Selection", Access::Read, Kind::Selection},
};
constexpr MemberInfo kSelectionMembers[] = {
    {se::selection::kCount.id, se::selection::kCount.name, u"Count", Access::Read, std::nullopt},
    {se::selection::kItem.id, se::selection::kItem.name, u"Item", Access::Read, Kind::Element},
    {se::selection::kClosingCall1.id, se::selection::kClosingCall1.name, u"Member6", Access::Method, std::nullopt},
    {se::selection::kClosingCall2.id, se::selection::kClosingCall2.name, u"Member9", Access::Method, std::nullopt},
};
constexpr MemberInfo kElementMembers[] = {
    {101, se::element::kType, se::element::kType, Access::Read, std::nullopt},
    {102, se::element::kLayer, se::element::kLayer, Access::ReadWrite, std::nullopt},
    {103, se::element::kStyle, se::element::kStyle, Access::Read, Kind::Style},
};
constexpr MemberInfo kStyleMembers[] = {
    {201, se::style::kLinearColor, se::style::kLinearColor, Access::ReadWrite, std::nullopt},
    {202, se::style::kWidth, se::style::kWidth, Access::ReadWrite, std::nullopt},
    {203, se::style::kDashName, se::style::kDashName, Access::ReadWrite, std::nullopt},
};

std::span<const MemberInfo> MembersOf(Kind kind) {
  switch (kind) {
    case Kind::Application: return kApplicationMembers;
    case Kind::Document: return kDocumentMembers;
    case Kind::Selection: return kSelectionMembers;
    case Kind::Element: return kElementMembers;
    case Kind::Style: return kStyleMembers;
  }
  return {};
}

bool IsTyped(Kind kind) { return kind == Kind::Application || kind == Kind::Document || kind == Kind::Selection; }

std::optional<host::Guid> InterfaceOf(Kind kind) {
  switch (kind) {
    case Kind::Application: return se::kApplicationIid;
    case Kind::Document: return se::kDocumentIid;
    case Kind::Selection: return se::kSelectionIid;
    default: return std::nullopt;
  }
}

bool IsHostInterface(REFIID iid) {
  for (const host::Guid& known : {se::kApplicationIid, se::kDocumentIid, se::kSelectionIid})
    if (iid == host::ole::ToGuid(known)) return true;
  return false;
}

const MemberInfo* FindMember(Kind kind, DISPID id) {
  for (const MemberInfo& member : MembersOf(kind))
    if (member.id == id) return &member;
  return nullptr;
}

// Automation looks names up without regard to case.
bool SameName(const wchar_t* name, std::u16string_view published) {
  std::size_t i = 0;
  for (; name[i] && i < published.size(); ++i)
    if (std::towlower(name[i]) != std::towlower(static_cast<wchar_t>(published[i]))) return false;
  return !name[i] && i == published.size();
}

// What a model-side failure looks like to a COM client. The dispatch protocol's own
// errors and RPC errors are answers of Invoke itself; everything else is the host's
// exception, with its words in the EXCEPINFO, as automation servers report them.
bool IsProtocolError(HRESULT code) {
  unsigned facility = HRESULT_FACILITY(code);
  if (facility == FACILITY_DISPATCH) return code != DISP_E_EXCEPTION;
  if (facility == FACILITY_RPC) return true;
  return (static_cast<unsigned>(code) & 0xFFFFFF00u) == 0x80070600u;  // RPC_S_* as HRESULTs
}

HRESULT Answer(const host::HostError& error, EXCEPINFO* exception, UINT* arg_error) {
  const HRESULT code = error.code();
  if (IsProtocolError(code) || !exception) {
    if (code == DISP_E_TYPEMISMATCH && arg_error) *arg_error = 0;
    return code;
  }
  *exception = EXCEPINFO{};
  exception->scode = code;
  exception->bstrSource = MakeBstr(u"hostsim").release();
  if (!error.description().empty()) exception->bstrDescription = MakeBstr(error.description()).release();
  return DISP_E_EXCEPTION;
}

// The variant types the host exchanges. A by-reference argument is read through, as
// automation's own coercion does; anything else, objects included, is a type mismatch.
std::optional<host::Value> ToValue(const VARIANT& in) {
  return host::ole::ToValue(in, [](IDispatch*) { return std::nullopt; });
}

}  // namespace

// --- DispatchObject ----------------------------------------------------------------------

DispatchObject::DispatchObject(ObjectTable& table, host::Ref target, Kind kind)
    : table_(&table), target_(std::move(target)), key_(target_.get()), kind_(kind) {
  if (auto* model = dynamic_cast<sim::SimObject*>(target_.get())) id_ = model->id();
}

DispatchObject::~DispatchObject() {
  if (table_) table_->Forget(key_);
}

void DispatchObject::Orphan() {
  table_ = nullptr;
  target_.reset();
}

HRESULT DispatchObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
  } else if (iid == IID_IExternalConnection && kind_ == Kind::Application) {
    *object = static_cast<IExternalConnection*>(this);
  } else if (IsHostInterface(iid) && table_) {
    // Asked for by a client, not by COM's own plumbing: the model decides, and logs it.
    ++table_->stats().queries;
    try {
      target_.Query(std::bit_cast<host::Guid>(iid));
    } catch (const host::HostError&) {
      return E_NOINTERFACE;
    }
    *object = static_cast<IDispatch*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG DispatchObject::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG DispatchObject::Release() {
  const long left = --refs_;
  if (left == 0) {
    if (table_ && kind_ != Kind::Application) table_->NoteReleased(*this);
    delete this;
  }
  return static_cast<ULONG>(left);
}

DWORD DispatchObject::AddConnection(DWORD type, DWORD) {
  if (type & EXTCONN_STRONG) ++connections_;
  return static_cast<DWORD>(connections_);
}

DWORD DispatchObject::ReleaseConnection(DWORD type, DWORD, BOOL) {
  if ((type & EXTCONN_STRONG) && connections_ > 0 && --connections_ == 0 && table_) table_->NoteReleased(*this);
  return static_cast<DWORD>(connections_);
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = IsTyped(kind_) && table_ && table_->TypeInfo(kind_) ? 1 : 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  ITypeInfo* typeInfo = IsTyped(kind_) && table_ && index == 0 ? table_->TypeInfo(kind_) : nullptr;
  if (!typeInfo) return DISP_E_BADINDEX;
  typeInfo->AddRef();
  *info = typeInfo;
  return S_OK;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!table_) return RPC_E_DISCONNECTED;
  if (table_->busy()) {
    ++table_->stats().rejected;
    return RPC_E_SERVERCALL_RETRYLATER;
  }
  ++table_->stats().names;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  std::fill(ids, ids + count, DISPID_UNKNOWN);
  for (const MemberInfo& member : MembersOf(kind_)) {
    if (SameName(names[0], member.published)) {
      ids[0] = member.id;
      // The host's members take no named arguments.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* arg_error) {
  if (!table_) return RPC_E_DISCONNECTED;
  if (table_->busy()) {
    ++table_->stats().rejected;
    return RPC_E_SERVERCALL_RETRYLATER;
  }
  ++table_->stats().invokes;
  const MemberInfo* member = FindMember(kind_, id);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  if (!params) return E_INVALIDARG;
  if (result) VariantInit(result);

  try {
    if (flags & DISPATCH_PROPERTYPUT) return Put(*member, *params, arg_error);
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (member->access == Access::Method) return CallMethod(*member, flags, *params);
    return Read(*member, flags, *params, result, arg_error);
  } catch (const host::HostError& error) {
    return Answer(error, exception, arg_error);
  }
}

HRESULT DispatchObject::Put(const MemberInfo& member, const DISPPARAMS& params, UINT* arg_error) {
  if (member.access != Access::ReadWrite) return DISP_E_MEMBERNOTFOUND;
  if (params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
  if (params.cArgs != 1) return DISP_E_BADPARAMCOUNT;
  std::optional<host::Value> value = ToValue(params.rgvarg[0]);
  if (!value) {
    if (arg_error) *arg_error = 0;
    return DISP_E_TYPEMISMATCH;
  }
  target_.PutByName(member.name, *value);
  table_->NoteEdit(*this, member.id);
  return S_OK;
}

HRESULT DispatchObject::CallMethod(const MemberInfo& member, WORD flags, const DISPPARAMS& params) {
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
  target_.Call(host::Member{member.id, member.name});
  table_->NoteEdit(*this, member.id);
  return S_OK;
}

HRESULT DispatchObject::Read(const MemberInfo& member, WORD flags, const DISPPARAMS& params, VARIANT* result,
                             UINT* arg_error) {
  if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
  // rgvarg holds the arguments last first.
  std::vector<host::Value> args;
  for (UINT i = params.cArgs; i-- > 0;) {
    std::optional<host::Value> arg = ToValue(params.rgvarg[i]);
    if (!arg) {
      if (arg_error) *arg_error = i;
      return DISP_E_TYPEMISMATCH;
    }
    args.push_back(std::move(*arg));
  }
  host::Value value;
  if (IsTyped(kind_)) {
    value = target_.get()->Get(host::Member{member.id, member.name}, args);
  } else {
    if (!args.empty()) return DISP_E_BADPARAMCOUNT;
    value = target_.GetByName(member.name);
  }
  if (!result) return S_OK;
  *result = host::ole::ToVariant(value, host::Operation::Read, member.name, [&](const host::Ref& object) {
              return table_->Wrap(object, member.produces.value_or(Kind::Element));
            }).release();
  return S_OK;
}

// --- ObjectTable -------------------------------------------------------------------------

ObjectTable::ObjectTable(const BusyClock& busy) : busy_(busy) {}

ObjectTable::~ObjectTable() {
  for (auto& [model, object] : live_) object->Orphan();
}

win32::ComPtr<IDispatch> ObjectTable::Wrap(const host::Ref& target, Kind kind) {
  auto it = live_.find(target.get());
  if (it != live_.end()) return win32::ComPtr<IDispatch>(it->second);
  // Born with no count: the pointer returned takes the first.
  auto* object = new DispatchObject(*this, target, kind);
  live_.emplace(target.get(), object);
  return win32::ComPtr<IDispatch>(object);
}

void ObjectTable::Forget(host::Object* model) { live_.erase(model); }

void ObjectTable::NoteReleased(const DispatchObject& object) {
  releases_.push_back(object.id());
  if (object.kind() == Kind::Application && applicationReleased_) applicationReleased_();
}

void ObjectTable::NoteEdit(const DispatchObject& object, DISPID member) {
  if (clientEdit_) clientEdit_(object.kind(), object.id(), member);
}

void ObjectTable::DisconnectAll() {
  // Disconnecting releases COM's counts, which may end wrappers: work on a copy.
  std::vector<win32::ComPtr<IDispatch>> objects;
  for (auto& [model, object] : live_) objects.emplace_back(object);
  for (auto& object : objects) CoDisconnectObject(object.Get(), 0);
}

int ObjectTable::Disconnect(const std::vector<std::string>& ids) {
  std::vector<win32::ComPtr<IDispatch>> objects;
  for (auto& [model, object] : live_)
    if (std::find(ids.begin(), ids.end(), object->id()) != ids.end()) objects.emplace_back(object);
  for (auto& object : objects) CoDisconnectObject(object.Get(), 0);
  return static_cast<int>(objects.size());
}

std::vector<std::pair<std::string, long>> ObjectTable::ClientReferences() const {
  std::map<std::string, long> byId;  // three reads of "Style" are three objects of one id
  for (const auto& [model, object] : live_)
    if (object->clientRefs() > 0) byId[object->id()] += object->clientRefs();
  return {byId.begin(), byId.end()};
}

long ObjectTable::LiveObjects() const {
  long live = 0;
  for (const auto& [model, object] : live_)
    if (object->clientRefs() > 0) ++live;
  return live;
}

ITypeInfo* ObjectTable::TypeInfo(Kind kind) {
  auto known = typeInfos_.find(kind);
  if (known != typeInfos_.end()) return known->second.Get();
  win32::ComPtr<ITypeInfo>& info = typeInfos_[kind];  // a failure is remembered too
  std::optional<host::Guid> iid = InterfaceOf(kind);
  wchar_t path[MAX_PATH];
  win32::ComPtr<ITypeLib> typeLib;
  // The typelib is the exe's own resource.
  if (iid && GetModuleFileNameW(nullptr, path, MAX_PATH) &&
      SUCCEEDED(LoadTypeLibEx(path, REGKIND_NONE, typeLib.GetAddressOf())))
    typeLib->GetTypeInfoOfGuid(host::ole::ToGuid(*iid), info.GetAddressOf());
  return info.Get();
}

}  // namespace hostsim
