// The simulated host's objects as COM sees them: one IDispatch per model object, strict in
// the way a real automation server is. Typed objects (application, document, selection)
// answer their host interface and its dispatch ids; elements and style objects are plain
// IDispatch reached by name.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/object.h"
#include "sim/script/commands.h"
#include "sim/server/busy.h"
#include "sim/server/type_library.h"
#include "win32/com.h"

namespace hostsim {

class ObjectTable;

class DispatchObject final : public IDispatch, public IExternalConnection {
 public:
  DispatchObject(ObjectTable& table, host::Ref target, Kind kind);
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* arg_error) override;

  // IExternalConnection, offered by the application only. The running object table holds
  // the application weakly and hostsim holds it itself, so its own count never tells when
  // a client lets go; COM's connection calls do.
  DWORD STDMETHODCALLTYPE AddConnection(DWORD type, DWORD) override;
  DWORD STDMETHODCALLTYPE ReleaseConnection(DWORD type, DWORD, BOOL) override;

  const std::string& id() const { return id_; }
  Kind kind() const { return kind_; }
  // Counts held by clients: for the application, its strong connections.
  long clientRefs() const { return kind_ == Kind::Application ? connections_ : refs_; }
  // The model goes away before a stray count does: further calls fail cleanly.
  void Orphan();

 private:
  ~DispatchObject();

  const std::vector<MemberInfo>& Members() const;
  // The three kinds of Invoke, once the member is known.
  HRESULT Put(const MemberInfo& member, const DISPPARAMS& params, UINT* arg_error);
  HRESULT CallMethod(const MemberInfo& member, const DISPPARAMS& params);
  HRESULT Read(const MemberInfo& member, const DISPPARAMS& params, VARIANT* result, UINT* arg_error);

  ObjectTable* table_;  // null once orphaned
  host::Ref target_;
  host::Object* key_;  // the model object, as the table knows it
  Kind kind_;
  std::string id_;
  long refs_ = 0;
  long connections_ = 0;
};

// Every live wrapper, so that a model object has one COM identity while a client holds
// it, and what hostsim tells about them: counts, releases, calls.
class ObjectTable {
 public:
  // The typed objects answer as `library` declares their interfaces.
  ObjectTable(const BusyClock& busy, const TypeLibrary& library);
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  // The wrapper of `target`, made on first use, with a count of its own for the caller.
  win32::ComPtr<IDispatch> Wrap(const host::Ref& target, Kind kind);

  // Run when the last client lets go of the application.
  void OnApplicationReleased(std::function<void()> hook) { applicationReleased_ = std::move(hook); }
  // Run after a client's write or method call has gone through, with the object's kind and
  // id and the member's dispatch id: what may change what a viewer of the drawing shows.
  using EditHook = std::function<void(Kind kind, const std::string& id, DISPID member)>;
  void OnClientEdit(EditHook hook) { clientEdit_ = std::move(hook); }

  // Cuts every client off (for shutdown): their proxies fail from now on.
  void DisconnectAll();
  // The same for the objects of these ids only; returns how many there were.
  int Disconnect(const std::vector<std::string>& ids);

  std::vector<std::pair<std::string, long>> ClientReferences() const;
  long LiveObjects() const;
  const std::vector<std::string>& releases() const { return releases_; }
  void ClearReleases() { releases_.clear(); }
  CallStats& stats() { return stats_; }
  const CallStats& stats() const { return stats_; }
  bool busy() const { return busy_.busy(); }
  const TypeLibrary& library() const { return library_; }

 private:
  friend class DispatchObject;
  void Forget(host::Object* model);
  void NoteReleased(const DispatchObject& object);
  void NoteEdit(const DispatchObject& object, DISPID member);

  const BusyClock& busy_;
  const TypeLibrary& library_;
  std::map<host::Object*, DispatchObject*> live_;  // borrowed: each wrapper leaves on its own
  std::vector<std::string> releases_;
  CallStats stats_;
  std::function<void()> applicationReleased_;
  EditHook clientEdit_;
};

}  // namespace hostsim
