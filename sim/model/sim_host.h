// A simulated Solid Edge with Draft documents, for tests, benchmarks and the COM server
// that stands in for the real host. It answers the host's identifiers, dispatch ids and
// member names as sim/model/host_interface.h states them, through the same host::Object
// interface as the COM adapter, and lets a test inject faults, script answers, and watch
// every call and reference count.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/automation.h"
#include "host/error.h"
#include "host/object.h"
#include "host/value.h"

namespace sim {

// Whether automation takes two member names for one: it looks names up without regard to case.
bool SameMemberName(std::u16string_view a, std::u16string_view b);

enum class CallKind { Get, Put, Call, Query, Release };
const char* NameOf(CallKind kind);

struct CallRecord {
  std::string object;  // "app", "doc1", "doc1.selection2", an element's name, "<element>.style"
  std::string member;  // "Count", "Layer", "QueryInterface", ...
  CallKind kind;
  std::vector<host::ValueType> argTypes;  // arguments of a Get, the value of a Put
  std::string group;  // the name the object shares with others of its kind ("doc1.selection"), else its id
};

// A fault fires when the named object's named member is used: on every use (nth == 0)
// or only on the nth use (counting from 1, per object and member). A document's selection
// objects go by one name together ("doc1.selection"), and their uses count together.
struct Fault {
  std::string object;  // "*" matches any object
  std::string member;  // as in CallRecord; "*" matches any member
  int nth = 0;
  std::int32_t code = host::hr::kException;
  host::Text description;
};

struct ElementData {
  std::string name;
  host::Value type;  // usually VT_I4; may be empty, null or text for tests
  host::Text layer;
  std::int32_t color = 0;
  double width = 0.0;
  host::Text dashName;
};

class Host;

// Counted objects of the simulation. Persistent ones (application, documents, elements)
// live as long as the Host; selection and style objects are made fresh on every read of a
// document's "Selection" or an element's "Style" and go away with their last reference.
class SimObject : public host::Object {
 public:
  // `group`: the name faults give this object together with others of its kind; empty when
  // the object goes by its id alone.
  SimObject(Host& host, std::string id, bool transient, std::string group = {});
  void AddRef() noexcept override;
  void Release() noexcept override;
  host::Value Get(const host::Member& member, std::span<const host::Value> args) override;
  host::Value GetByName(std::u16string_view name) override;
  void PutByName(std::u16string_view name, const host::Value& value) override;
  void Call(const host::Member& member) override;
  host::Ref Query(const host::Guid& iid) override;

  virtual ~SimObject() = default;

  const std::string& id() const { return id_; }
  const std::string& group() const { return group_; }
  int refs() const { return refs_; }

 protected:
  // Member implementations; the public entry points log and inject faults first.
  virtual host::Value DoGet(const host::Member& member, std::span<const host::Value> args);
  virtual host::Value DoGetByName(std::u16string_view name);
  virtual void DoPutByName(std::u16string_view name, const host::Value& value);
  virtual void DoCall(const host::Member& member);
  virtual bool Offers(const host::Guid& iid) const;
  // The members the object answers: by dispatch id for a typed object, by name for the
  // others. The call log and the member implementations know them by these names.
  virtual std::span<const host::Member> TypedMembers() const { return {}; }
  virtual std::span<const std::u16string_view> NamedMembers() const { return {}; }
  [[noreturn]] void NoSuchMember(std::u16string_view name) const;

  Host& host_;

 private:
  friend class Host;
  // Logs the use of `member` (the object's own name) and fires the faults set for it; a
  // failure names the member as the client called it, `asked`.
  void Enter(std::u16string_view member, std::u16string_view asked, CallKind kind,
             std::vector<host::ValueType> argTypes);
  // The object's own member for what a client asked: the same dispatch id, or the name
  // spelled as the object spells it. The client's own when the object has no such member.
  host::Member Own(const host::Member& member) const;
  std::u16string_view Own(std::u16string_view name) const;

  std::string id_;
  std::string group_;
  bool transient_;
  int refs_ = 0;
};

struct DocumentData;
class ElementObject;
class SelectionObject;

class Host final : public host::Automation {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // --- building the drawing ---
  // A name that does not fit the drawing (an unknown document, a second element of one
  // name) is refused with a sim::Refusal, here and in the lookups below.
  // The application is "running" (attachable) unless told otherwise.
  void SetRunning(bool running) { running_ = running; }
  void AddDocument(const std::string& name, std::int32_t kind);  // becomes active
  ElementData& AddElement(const std::string& document, ElementData element);
  void Select(const std::string& document, const std::vector<std::string>& elements);
  void SetActiveDocument(const std::string& name);  // "" for none
  // Count answers these values, one per read, before it answers the real count again.
  void ScriptCounts(const std::string& document, std::vector<std::int32_t> counts);
  // The application offers no application interface (a foreign object under the ProgID).
  void SetApplicationOffersInterface(bool offers) { appOffersInterface_ = offers; }

  // --- watching ---
  void InjectFault(Fault fault);
  void ClearFaults();
  void SetLogging(bool on) { logging_ = on; }
  const std::vector<CallRecord>& calls() const { return calls_; }
  void ClearCalls() {
    calls_.clear();
    releases_.clear();
  }
  // Object ids in the order their reference counts were given up.
  const std::vector<std::string>& releases() const { return releases_; }
  // Live references on an object by id, other than a style object: 0 for a selection object
  // that has gone, -1 for an id never handed out.
  int RefsOf(const std::string& id) const;
  int LiveStyles() const { return liveStyles_; }
  // The sum of live references on every object: zero when a client leaked nothing.
  int TotalRefs() const;

  ElementData& element(const std::string& name);
  std::vector<std::string> Selection(const std::string& document) const;
  std::vector<std::string> DocumentNames() const;
  std::vector<std::string> ElementNames(const std::string& document) const;
  std::string ActiveDocument() const { return activeDocument_; }
  // The document whose live selection object has this id ("Sheet1.selection2"); empty for an
  // id that names none.
  std::string DocumentOfSelection(const std::string& id) const;
  // The ids of the document's selection objects that are still held, oldest first.
  std::vector<std::string> SelectionObjects(const std::string& document) const;

  // The application object itself, as a server would hand it out (for in-process use).
  host::Ref Application();

  // host::Automation
  host::Ref GetActiveObject(std::u16string_view prog_id) override;

 private:
  friend class SimObject;
  friend class ApplicationObject;
  friend class DocumentObject;
  friend class SelectionObject;
  friend class ElementObject;
  friend class StyleObject;

  void Log(const SimObject& object, const std::string& member, CallKind kind, std::vector<host::ValueType> argTypes);
  void MaybeFail(const SimObject& object, const std::string& member, std::u16string_view asked, CallKind kind);
  DocumentData& document(const std::string& name);
  const DocumentData& document(const std::string& name) const;

  bool running_ = true;
  bool appOffersInterface_ = true;
  bool logging_ = true;
  std::string activeDocument_;
  std::unique_ptr<SimObject> app_;
  std::map<std::string, std::unique_ptr<DocumentData>> documents_;
  std::vector<std::string> documentOrder_;
  std::map<std::string, std::unique_ptr<ElementObject>> elements_;
  // Borrowed: each selection object enters when it is made and leaves when it goes.
  std::map<std::string, SelectionObject*> liveSelections_;
  std::vector<Fault> faults_;
  std::map<std::pair<std::string, std::string>, int> useCounts_;
  std::vector<CallRecord> calls_;
  std::vector<std::string> releases_;
  int liveStyles_ = 0;
};

}  // namespace sim
