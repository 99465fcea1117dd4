// hostsim's type library read back: the host's typed interfaces as hostsim.idl declares
// them. hostsim's COM objects take their interface ids, dispatch ids and member names from
// here, registration the interfaces whose keys the library writes.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "win32/com.h"

namespace hostsim {

enum class Kind { Application, Document, Selection, Element, Style };

enum class Access { Read, ReadWrite, Method };

// One member of an object's interface, as hostsim publishes it.
struct MemberInfo {
  DISPID id;
  std::u16string name;  // as GetIDsOfNames finds it and the model takes it
  Access access;
  std::optional<Kind> produces;  // the kind of object a read returns, if any
};

// A typed object's interface: its identifier, its description and its members.
struct HostInterface {
  GUID iid;
  win32::ComPtr<ITypeInfo> info;
  std::vector<MemberInfo> members;
};

class TypeLibrary {
 public:
  // Reads the library kept in `file` (hostsim.exe holds it as a resource); throws
  // sim::Refusal when it cannot, or when an interface of the typed kinds is missing.
  explicit TypeLibrary(const std::wstring& file);

  // The interface of a typed kind; null for the kinds reached by name.
  const HostInterface* Of(Kind kind) const;
  // Whether `iid` is one of the typed kinds' interfaces.
  bool Declares(REFIID iid) const;
  std::vector<GUID> InterfaceIds() const;

 private:
  std::map<Kind, HostInterface> interfaces_;
};

}  // namespace hostsim
