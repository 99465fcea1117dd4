#include "sim/server/dispatch.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/error.h"
#include "host/ole/guid.h"
#include "host/value.h"
#include "sim/model/host_interface.h"
#include "sim/model/sim_host.h"
#include "sim/server/variant.h"

namespace hostsim {

namespace {

using win32::MakeBstr;

bool IsTyped(Kind kind) { return kind == Kind::Application || kind == Kind::Document || kind == Kind::Selection; }

// Elements and style objects, reached by name, get dispatch ids of hostsim's choosing,
// distinct from the typed ones, so that a client mixing them up is caught.
const std::vector<MemberInfo>& NamedMembersOf(Kind kind) {
  namespace element = sim::host_interface::element;
  namespace style = sim::host_interface::style;
  static const std::vector<MemberInfo> kElementMembers{
      {101, std::u16string(element::kType), Access::Read, std::nullopt},
      {102, std::u16string(element::kLayer), Access::ReadWrite, std::nullopt},
      {103, std::u16string(element::kStyle), Access::Read, Kind::Style},
  };
  static const std::vector<MemberInfo> kStyleMembers{
      {201, std::u16string(style::kLinearColor), Access::ReadWrite, std::nullopt},
      {202, std::u16string(style::kWidth), Access::ReadWrite, std::nullopt},
      {203, std::u16string(style::kDashName), Access::ReadWrite, std::nullopt},
  };
  static const std::vector<MemberInfo> kNone;
  return kind == Kind::Element ? kElementMembers : kind == Kind::Style ? kStyleMembers : kNone;
}

const MemberInfo* FindMember(const std::vector<MemberInfo>& members, DISPID id) {
  for (const MemberInfo& member : members)
    if (member.id == id) return &member;
  return nullptr;
}

// What a model-side failure looks like to a COM client. The dispatch protocol's own
// errors and RPC errors are answers of Invoke itself; everything else is the host's
// exception, with its words in the EXCEPINFO, as automation servers report them.
bool IsProtocolError(HRESULT code) {
  unsigned facility = HRESULT_FACILITY(code);
  if (facility == FACILITY_DISPATCH) return code != DISP_E_EXCEPTION;
  if (facility == FACILITY_RPC) return true;
  // 0x800706BA carries the Win32 facility, but clearing its low byte leaves 0x80070600, so it
  // counts as an RPC error. 0x80070005 leaves 0x80070000 and is reported as the host's exception.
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
  // The strings of an EXCEPINFO belong to the caller of Invoke, who frees them, so ownership is
  // given up here.
  exception->bstrSource = MakeBstr(u"hostsim").release();
  if (!error.description().empty()) exception->bstrDescription = MakeBstr(error.description()).release();
  return DISP_E_EXCEPTION;
}

// Each member is invoked one way only, as the host's clients are told to invoke it: a read
// as property get and method together, a write as property put, a call as method. Many
// automation servers also take a bare property get, or a method invoked as a read; this one
// refuses them, so that a client invoking a member the wrong way fails here already.
constexpr WORD kRead = DISPATCH_PROPERTYGET | DISPATCH_METHOD;
constexpr WORD kWrite = DISPATCH_PROPERTYPUT;
constexpr WORD kCall = DISPATCH_METHOD;

}  // namespace

// --- DispatchObject ----------------------------------------------------------------------

DispatchObject::DispatchObject(ObjectTable& table, host::Ref target, Kind kind)
    : table_(&table), target_(std::move(target)), key_(target_.get()), kind_(kind) {
  // Copied so that the id can still be read after Orphan has let go of the model. It stays empty
  // when the target is not a SimObject.
  if (auto* model = dynamic_cast<sim::SimObject*>(target_.get())) id_ = model->id();
}

DispatchObject::~DispatchObject() {
  if (table_) table_->Forget(key_);
}

// Clearing table_ keeps the destructor from reaching for a table that is gone, and makes
// GetIDsOfNames and Invoke return before they touch target_.
void DispatchObject::Orphan() {
  table_ = nullptr;
  target_.reset();
}

HRESULT DispatchObject::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Both base interfaces derive from IUnknown, so one must be picked and kept to: COM clients
  // compare IUnknown pointers to tell whether two interfaces belong to the same object.
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
  } else if (iid == IID_IExternalConnection && kind_ == Kind::Application) {
    *object = static_cast<IExternalConnection*>(this);
  } else if (table_ && table_->library().Declares(iid)) {
    // Asked for by a client, not by COM's own plumbing: the model decides, and logs it.
    ++table_->stats().queries;
    // Query throws when the model refuses the interface, and the exception must not cross the COM
    // boundary. An accepted interface is served by the same IDispatch pointer.
    try {
      target_.Query(host::ole::FromGuid(iid));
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
  // Kept in a local because `delete this` ends the life of refs_. NoteReleased comes before the
  // delete since it reads the object's id, and skips the application, whose release is noted by
  // ReleaseConnection instead.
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
  // Only the step from one strong connection to none is noted. The test for a positive count keeps
  // an unmatched release from taking it below zero or noting the release twice.
  if ((type & EXTCONN_STRONG) && connections_ > 0 && --connections_ == 0 && table_) table_->NoteReleased(*this);
  return static_cast<DWORD>(connections_);
}

const std::vector<MemberInfo>& DispatchObject::Members() const {
  // Kinds the library does not declare fall back to the built-in name tables. Without a table a
  // typed object would have no members at all, so callers check table_ first.
  const HostInterface* typed = table_ ? table_->library().Of(kind_) : nullptr;
  return typed ? typed->members : NamedMembersOf(kind_);
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = table_ && table_->library().Of(kind_) ? 1 : 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  const HostInterface* typed = table_ && index == 0 ? table_->library().Of(kind_) : nullptr;
  if (!typed) return DISP_E_BADINDEX;
  return typed->info.CopyTo(info);
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!table_) return RPC_E_DISCONNECTED;
  // A call turned away here counts as rejected only; `names` grows just for calls that get past
  // this point. Invoke does the same with `invokes`.
  if (table_->busy()) {
    ++table_->stats().rejected;
    return RPC_E_SERVERCALL_RETRYLATER;
  }
  ++table_->stats().names;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Names left unresolved must read DISPID_UNKNOWN. With a count of 3 and a known first name, the
  // ids end as the member's id followed by two DISPID_UNKNOWN, and the result is still
  // DISP_E_UNKNOWNNAME.
  std::fill(ids, ids + count, DISPID_UNKNOWN);
  const std::u16string_view asked = names[0] ? std::u16string_view(reinterpret_cast<const char16_t*>(names[0])) : u"";
  for (const MemberInfo& member : Members()) {
    if (sim::SameMemberName(asked, member.name)) {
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
  const MemberInfo* member = FindMember(Members(), id);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  if (!params) return E_INVALIDARG;
  if (result) VariantInit(result);

  // Only the four kinds are compared: the word is the marshaller's too, across processes.
  const WORD kind = flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  try {
    if (kind == kWrite && member->access == Access::ReadWrite) return Put(*member, *params, arg_error);
    const bool method = member->access == Access::Method;
    if (kind != (method ? kCall : kRead)) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (method) return CallMethod(*member, *params);
    return Read(*member, *params, result, arg_error);
  } catch (const host::HostError& error) {
    return Answer(error, exception, arg_error);
  }
}

HRESULT DispatchObject::Put(const MemberInfo& member, const DISPPARAMS& params, UINT* arg_error) {
  if (params.cNamedArgs != 1 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTOPTIONAL;
  if (params.cArgs != 1) return DISP_E_BADPARAMCOUNT;
  std::optional<host::Value> value = ArgumentValue(params.rgvarg[0]);
  if (!value) {
    if (arg_error) *arg_error = 0;
    return DISP_E_TYPEMISMATCH;
  }
  target_.PutByName(member.name, *value);
  table_->NoteEdit(*this, member.id);
  return S_OK;
}

HRESULT DispatchObject::CallMethod(const MemberInfo& member, const DISPPARAMS& params) {
  if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
  target_.Call(host::Member{member.id, member.name});
  table_->NoteEdit(*this, member.id);
  return S_OK;
}

HRESULT DispatchObject::Read(const MemberInfo& member, const DISPPARAMS& params, VARIANT* result, UINT* arg_error) {
  // rgvarg holds the arguments last first.
  std::vector<host::Value> args;
  for (UINT i = params.cArgs; i-- > 0;) {
    std::optional<host::Value> arg = ArgumentValue(params.rgvarg[i]);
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
  *result = ResultVariant(value, [&](const host::Ref& object) {
              return table_->Wrap(object, member.produces.value_or(Kind::Element));
            }).release();
  return S_OK;
}

// --- ObjectTable -------------------------------------------------------------------------

ObjectTable::ObjectTable(const BusyClock& busy, const TypeLibrary& library) : busy_(busy), library_(library) {}

// Clients may still hold counts on wrappers, so these are orphaned rather than deleted. Orphan
// leaves live_ alone, which keeps this loop valid.
ObjectTable::~ObjectTable() {
  for (auto& [model, object] : live_) object->Orphan();
}

win32::ComPtr<IDispatch> ObjectTable::Wrap(const host::Ref& target, Kind kind) {
  auto it = live_.find(target.get());
  // An existing wrapper keeps the kind it was created with; `kind` matters only on first use.
  if (it != live_.end()) return win32::ComPtr<IDispatch>(it->second);
  // Born with no count: the pointer returned takes the first.
  auto* object = new DispatchObject(*this, target, kind);
  live_.emplace(target.get(), object);
  return win32::ComPtr<IDispatch>(object);
}

void ObjectTable::Forget(host::Object* model) { live_.erase(model); }

void ObjectTable::NoteReleased(const DispatchObject& object) {
  // Recorded before the hook runs, so the hook already finds the application among the releases.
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
  // These counts keep each wrapper alive through its CoDisconnectObject call. A wrapper left with
  // no other count is deleted, and leaves live_, when `objects` is destroyed.
  std::vector<win32::ComPtr<IDispatch>> objects;
  for (auto& [model, object] : live_)
    if (std::find(ids.begin(), ids.end(), object->id()) != ids.end()) objects.emplace_back(object);
  for (auto& object : objects) CoDisconnectObject(object.Get(), 0);
  // Counts wrappers, not ids: three wrappers sharing one requested id give 3, and an id nobody
  // holds adds nothing.
  return static_cast<int>(objects.size());
}

std::vector<std::pair<std::string, long>> ObjectTable::ClientReferences() const {
  std::map<std::string, long> byId;  // three reads of "Style" are three objects of one id
  // Sums by id: three wrappers of one id with counts 1, 2 and 1 give a single entry of 4, where
  // LiveObjects counts 3. The application is left out while it has no strong connection, even
  // though its wrapper is in live_.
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

}  // namespace hostsim
