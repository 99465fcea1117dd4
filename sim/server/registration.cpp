#include "sim/server/registration.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/model/host_interface.h"
#include "sim/model/refusal.h"
#include "sim/script/syntax.h"
#include "sim/server/identity.h"
#include "sim/server/type_library.h"
#include "win32/com.h"

#if defined(__MINGW32__)
// In oleaut32 since Windows Vista, but not declared by mingw-w64's oleauto.h.
extern "C" {
WINOLEAUTAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path, OLECHAR* help_dir);
WINOLEAUTAPI UnRegisterTypeLibForUser(REFGUID library, WORD major, WORD minor, LCID lcid, SYSKIND kind);
}
#endif

namespace hostsim {

namespace {

using win32::ComPtr;

const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kProgId = win32::WideString(sim::host_interface::kProgId);

// Closes the key it holds on leaving scope. put() does not close a key already held, so use one
// object for one open call.
class UniqueKey {
 public:
  UniqueKey() = default;
  UniqueKey(const UniqueKey&) = delete;
  UniqueKey& operator=(const UniqueKey&) = delete;
  ~UniqueKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* put() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The text is 38 characters with its braces and hyphens, 39 with the terminator, so 40 is enough.
std::wstring GuidText(const GUID& guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

// Ignores case, because a GUID's hex digits may be written in either case in the registry and
// still name the same class.
bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void Say(const std::wstring& text) {
  std::fputws((text + L"\n").c_str(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void Refuse(const std::wstring& why) { throw sim::Refusal(ToUtf8(why), sim::kExitRefused); }

// The registry as hostsim reads it: a root, a view of it, and a name for messages.
struct Hive {
  HKEY root;
  // Joined to the access rights when a key is opened; 0 asks for the process's default view.
  REGSAM view;
  const wchar_t* name;
};
// A server of either bitness may have registered in just one of the two machine views, so both are
// looked at.
const Hive kMachine64{HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"HKLM (64-bit view)"};
const Hive kMachine32{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"HKLM (32-bit view)"};
const Hive kUser{HKEY_CURRENT_USER, 0, L"HKCU"};

bool KeyExists(const Hive& hive, const std::wstring& path) {
  UniqueKey key;
  return RegOpenKeyExW(hive.root, path.c_str(), 0, KEY_READ | hive.view, key.put()) == ERROR_SUCCESS;
}

std::optional<std::wstring> ReadDefault(const Hive& hive, const std::wstring& path) {
  UniqueKey key;
  if (RegOpenKeyExW(hive.root, path.c_str(), 0, KEY_READ | hive.view, key.put()) != ERROR_SUCCESS) return std::nullopt;
  wchar_t value[1024];
  DWORD size = sizeof value;
  DWORD type = 0;
  if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::wstring();
  return std::wstring(value, size / sizeof(wchar_t)).c_str();
}

// Where hostsim writes its class: the user's own classes, and, on a COM runtime that does
// not read those (Wine 8 does not), the merged view that it does read.
// Wine: COM reads no per-user classes; on Windows registering should say "for this user" alone.
struct ClassesRoot {
  HKEY root;
  const wchar_t* prefix;
  const wchar_t* name;
};
const ClassesRoot kUserClasses{HKEY_CURRENT_USER, L"Software\\Classes\\", L"HKCU\\Software\\Classes"};
const ClassesRoot kMergedClasses{HKEY_CLASSES_ROOT, L"", L"HKEY_CLASSES_ROOT"};

bool WriteDefault(const ClassesRoot& where, const std::wstring& path, const std::wstring& value) {
  UniqueKey key;
  if (RegCreateKeyExW(where.root, (where.prefix + path).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, key.put(),
                      nullptr) != ERROR_SUCCESS)
    return false;
  // REG_SZ data must include its terminator, and the size is in bytes: a value of 3 characters is
  // written as (3 + 1) * 2 = 8.
  return RegSetValueExW(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// COM goes from the ProgID's CLSID subkey to the class key, and from there to LocalServer32 for
// the command to run. The path is quoted because it may contain spaces.
bool WriteClass(const ClassesRoot& where, const std::wstring& exe) {
  const std::wstring clsid = GuidText(kClsid);
  const std::wstring classKey = L"CLSID\\" + clsid;
  return WriteDefault(where, kProgId, L"hostsim, a simulated Solid Edge") &&
         WriteDefault(where, kProgId + L"\\CLSID", clsid) && WriteDefault(where, classKey, L"hostsim application") &&
         WriteDefault(where, classKey + L"\\ProgID", kProgId) &&
         WriteDefault(where, classKey + L"\\LocalServer32", L"\"" + exe + L"\"") &&
         WriteDefault(where, classKey + L"\\TypeLib", GuidText(kLibid));
}

// Removes the ProgID only while it names hostsim's class; the class key is hostsim's own.
int RemoveClass(const ClassesRoot& where) {
  const std::wstring clsid = GuidText(kClsid);
  int removed = 0;
  wchar_t value[64];
  DWORD size = sizeof value;
  if (RegGetValueW(where.root, (where.prefix + kProgId + L"\\CLSID").c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value,
                   &size) == ERROR_SUCCESS &&
      SameText(value, clsid) && RegDeleteTreeW(where.root, (where.prefix + kProgId).c_str()) == ERROR_SUCCESS)
    ++removed;
  if (RegDeleteTreeW(where.root, (where.prefix + std::wstring(L"CLSID\\") + clsid).c_str()) == ERROR_SUCCESS) ++removed;
  return removed;
}

// Asks COM rather than the registry, so the answer is what a client would get, whichever hive it
// comes from.
bool ProgIdNamesUs() {
  CLSID found{};
  return SUCCEEDED(CLSIDFromProgID(kProgId.c_str(), &found)) && found == kClsid;
}

// hostsim's own library, whose interface keys registration writes and checks first.
TypeLibrary OwnLibrary(const std::wstring& exe) {
  try {
    return TypeLibrary(exe);
  } catch (const sim::Refusal& refusal) {
    // The same message under another exit code: TypeLibrary throws kExitCannotServe, but here
    // nothing was to be served.
    throw sim::Refusal(refusal.what(), sim::kExitRefused);
  }
}

// The keys of the host's interfaces, which registering the type library writes.
std::vector<std::wstring> HostInterfaces(const TypeLibrary& library) {
  std::vector<std::wstring> keys;
  for (const GUID& iid : library.InterfaceIds()) keys.push_back(kClasses + L"Interface\\" + GuidText(iid));
  return keys;
}

// Registrations of the ProgID or the host's interfaces that belong to someone else: the
// real host, most likely. A per-user registration of hostsim would hide them.
std::vector<std::wstring> ForeignRegistrations(const TypeLibrary& typeLibrary) {
  const std::wstring ours = GuidText(kClsid);
  const std::wstring ourLibrary = GuidText(kLibid);
  const std::vector<std::wstring> interfaceKeys = HostInterfaces(typeLibrary);
  std::vector<std::wstring> found;
  for (const Hive& hive : {kMachine64, kMachine32, kUser}) {
    std::optional<std::wstring> clsid = ReadDefault(hive, kClasses + kProgId + L"\\CLSID");
    // No key means nobody holds the ProgID in this hive. A key with an unreadable value is still
    // reported, with an empty class.
    if (clsid && !SameText(*clsid, ours))
      found.push_back(std::wstring(hive.name) + L": " + kProgId + L" is class " + *clsid);
    for (const std::wstring& key : interfaceKeys) {
      if (!KeyExists(hive, key)) continue;
      std::optional<std::wstring> library = ReadDefault(hive, key + L"\\TypeLib");
      // An interface key with no TypeLib subkey, or with another library's GUID, is someone
      // else's; only hostsim's own library GUID clears it.
      if (!library || !SameText(*library, ourLibrary))
        found.push_back(std::wstring(hive.name) + L": " + key.substr(kClasses.size()) + L" belongs to " +
                        (library && !library->empty() ? L"type library " + *library : L"another server"));
    }
  }
  return found;
}

HRESULT RegisterTypeLibrary(const std::wstring& exe) {
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads without registering, which leaves the registration to the per-user call
  // below.
  HRESULT hr = LoadTypeLibEx(exe.c_str(), REGKIND_NONE, library.GetAddressOf());
  if (FAILED(hr)) return hr;
  return RegisterTypeLibForUser(library.Get(), const_cast<wchar_t*>(exe.c_str()), nullptr);
}

}  // namespace

void Register(bool force) {
  const std::wstring exe = ExePath();

  // Comes before the first write, so a refusal here leaves the registry as it was.
  std::vector<std::wstring> foreign = ForeignRegistrations(OwnLibrary(exe));
  if (!foreign.empty()) {
    std::wstring list;
    for (const std::wstring& line : foreign) list += L"\n  " + line;
    if (!force)
      Refuse(L"not registering: another server is registered as the host:" + list +
             L"\nRegistering hostsim would hide it from every program this user runs.\n"
             L"Run hostsim --register --force to do so anyway; hostsim --unregister undoes it.");
    Say(L"hostsim: registering over another server, as asked (--force):" + list);
  }

  win32::UniqueCoInitialize com;
  if (!WriteClass(kUserClasses, exe)) Refuse(L"cannot write " + std::wstring(kUserClasses.name));
  // The class has just been written for the user. If COM still resolves the ProgID to something
  // else or to nothing, it is not reading that entry.
  const bool merged = !ProgIdNamesUs();
  if (merged) {
    // Here the per-user entry changes nothing, and writing the merged view would replace a
    // machine-wide registration of another server for good: not even --force does that.
    const Hive classesRoot{HKEY_CLASSES_ROOT, 0, L"HKEY_CLASSES_ROOT"};
    std::optional<std::wstring> owner = ReadDefault(classesRoot, kProgId + L"\\CLSID");
    if (owner && !SameText(*owner, GuidText(kClsid))) {
      // Takes back the per-user entry written a moment ago, so the refusal leaves no class behind.
      RemoveClass(kUserClasses);
      Refuse(L"not registering: this COM runtime reads no per-user classes, and " + kProgId + L" is class " + *owner +
             L" machine-wide");
    }
  }
  // Reached with the merged view's ProgID free or already hostsim's. COM is asked again after the
  // write, since a successful write does not prove that clients will find the class.
  if (merged && (!WriteClass(kMergedClasses, exe) || !ProgIdNamesUs()))
    Refuse(L"registered, but COM still does not find " + kProgId + L" as hostsim");
  if (HRESULT hr = RegisterTypeLibrary(exe); FAILED(hr)) {
    wchar_t code[16];
    swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    Refuse(L"registering the type library failed (" + std::wstring(code) + L")");
  }
  Say(L"hostsim: registered " + exe + L" as " + kProgId + L" for this user" +
      (merged ? L" (also in HKEY_CLASSES_ROOT: this COM runtime reads no per-user classes)" : L""));
}

void Unregister() {
  const std::wstring ourLibrary = GuidText(kLibid);
  const std::vector<std::wstring> interfaceKeys = HostInterfaces(OwnLibrary(ExePath()));
  // Both roots are tried because Register may have written either; where there is nothing of
  // hostsim's, RemoveClass returns 0.
  int removed = RemoveClass(kUserClasses) + RemoveClass(kMergedClasses);

  // The type library takes its interface keys with it; only when they are still ours.
  bool interfacesOurs = true;
  for (const Hive& hive : {kMachine64, kMachine32, kUser})
    for (const std::wstring& key : interfaceKeys) {
      std::optional<std::wstring> library = ReadDefault(hive, key + L"\\TypeLib");
      // The key must exist to count against removal, as ReadDefault gives nullopt for an absent
      // key too. One foreign key in any hive is enough to leave the type library registered.
      if (KeyExists(hive, key) && (!library || !SameText(*library, ourLibrary))) interfacesOurs = false;
    }
  if (interfacesOurs && SUCCEEDED(UnRegisterTypeLibForUser(kLibid, kLibMajor, kLibMinor, 0, SYS_WIN64))) ++removed;

  Say(removed ? L"hostsim: unregistered for this user" : L"hostsim: nothing of hostsim's was registered");
}

}  // namespace hostsim
