#include "sim/server/type_library.h"

#include <algorithm>
#include <cstdio>

#include "sim/model/refusal.h"
#include "sim/model/utf8.h"

namespace hostsim {

namespace {

using win32::ComPtr;

// The dispinterfaces of hostsim.idl that the typed kinds answer to.
struct TypedKind {
  Kind kind;
  std::u16string_view name;
};
// Names are matched exactly against the library's. The constructor requires each one, so a kind
// added here needs its interface in the library as well.
constexpr TypedKind kTypedKinds[] = {
    {Kind::Application, u"HostApplication"},
    {Kind::Document, u"HostDocument"},
    {Kind::Selection, u"HostSelection"},
};

[[noreturn]] void Unreadable(const std::wstring& file, const std::string& why) {
  throw sim::Refusal("cannot read the type library in " + sim::ToUtf8(file) + ": " + why, sim::kExitCannotServe);
}

// MEMBERID_NIL asks for the name of the type itself instead of a member's. The caller owns the
// BSTR that GetDocumentation returns, hence the owner around it.
std::u16string NameOf(ITypeInfo& info, MEMBERID member) {
  BSTR raw = nullptr;
  info.GetDocumentation(member, &raw, nullptr, nullptr, nullptr);
  win32::UniqueBstr name(raw);
  return win32::TextOf(name.get());
}

// What a read returns, from its declared type: a pointer to one of the typed interfaces is
// an object of that kind, any other object an element.
std::optional<Kind> Produces(ITypeInfo& info, const TYPEDESC& type) {
  // An object may be declared as VT_DISPATCH itself or as a pointer to it; both are elements, as
  // no interface is named.
  if (type.vt == VT_DISPATCH) return Kind::Element;
  if (type.vt != VT_PTR || !type.lptdesc) return std::nullopt;
  const TYPEDESC& pointee = *type.lptdesc;
  if (pointee.vt == VT_DISPATCH) return Kind::Element;
  if (pointee.vt != VT_USERDEFINED) return std::nullopt;
  ComPtr<ITypeInfo> target;
  // A user-defined type is only a reference number here, valid in this type info alone, and has to
  // be resolved before its name can be read.
  if (FAILED(info.GetRefTypeInfo(pointee.hreftype, target.GetAddressOf()))) return std::nullopt;
  const std::u16string name = NameOf(*target.Get(), MEMBERID_NIL);
  for (const TypedKind& typed : kTypedKinds)
    if (typed.name == name) return typed.kind;
  return Kind::Element;
}

std::vector<MemberInfo> MembersOf(ITypeInfo& info, const TYPEATTR& type) {
  std::vector<MemberInfo> members;
  for (UINT i = 0; i < type.cFuncs; ++i) {
    FUNCDESC* raw = nullptr;
    if (FAILED(info.GetFuncDesc(i, &raw))) continue;
    const win32::LentFuncDesc function(info, raw);
    auto known = std::find_if(members.begin(), members.end(),
                              [&](const MemberInfo& member) { return member.id == function->memid; });
    if (known != members.end()) {
      known->access = Access::ReadWrite;  // the get and the put of one property
      continue;
    }
    const Access access = function->invkind == INVOKE_FUNC          ? Access::Method
                          : function->invkind == INVOKE_PROPERTYGET ? Access::Read
                                                                    : Access::ReadWrite;
    members.push_back({function->memid, NameOf(info, function->memid), access,
                       access == Access::Method ? std::nullopt : Produces(info, function->elemdescFunc.tdesc)});
  }
  return members;
}

}  // namespace

TypeLibrary::TypeLibrary(const std::wstring& file) {
  ComPtr<ITypeLib> library;
  // Loading with REGKIND_NONE writes nothing to the registry, so the library can be read before
  // hostsim is registered.
  if (HRESULT hr = LoadTypeLibEx(file.c_str(), REGKIND_NONE, library.GetAddressOf()); FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    Unreadable(file, std::string("error ") + code);
  }
  for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
    BSTR raw = nullptr;
    library->GetDocumentation(static_cast<INT>(i), &raw, nullptr, nullptr, nullptr);
    const win32::UniqueBstr name(raw);
    auto typed = std::find_if(std::begin(kTypedKinds), std::end(kTypedKinds),
                              [&](const TypedKind& t) { return t.name == win32::TextOf(name.get()); });
    ComPtr<ITypeInfo> info;
    // Types that are not in the table are passed over. One that is but cannot be opened is skipped
    // too, and the check after the loop then reports it as not declared.
    if (typed == std::end(kTypedKinds) || FAILED(library->GetTypeInfo(i, info.GetAddressOf()))) continue;
    TYPEATTR* rawType = nullptr;
    if (FAILED(info->GetTypeAttr(&rawType))) continue;
    const win32::LentTypeAttr type(*info.Get(), rawType);
    interfaces_[typed->kind] = HostInterface{type->guid, info, MembersOf(*info.Get(), *type)};
  }
  for (const TypedKind& typed : kTypedKinds)
    if (!interfaces_.count(typed.kind)) Unreadable(file, "it declares no " + sim::ToUtf8(typed.name));
}

// Null for a kind without a typed interface, such as Element. The pointer leads into the table, so
// it must not outlive this object.
const HostInterface* TypeLibrary::Of(Kind kind) const {
  auto it = interfaces_.find(kind);
  return it == interfaces_.end() ? nullptr : &it->second;
}

bool TypeLibrary::Declares(REFIID iid) const {
  return std::any_of(interfaces_.begin(), interfaces_.end(),
                     [&](const auto& entry) { return entry.second.iid == iid; });
}

std::vector<GUID> TypeLibrary::InterfaceIds() const {
  std::vector<GUID> ids;
  for (const auto& [kind, declared] : interfaces_) ids.push_back(declared.iid);
  return ids;
}

}  // namespace hostsim
