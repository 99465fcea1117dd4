/*
 * Models an automation host in memory, with an application, documents, selections, elements and
 * styles as SimObjects. A client's call comes in through a public SimObject method, which finds
 * the host's spelling of the member, logs the call and lets an injected fault throw before the
 * subclass's Do method answers. Host owns the application, documents and elements, while
 * selections and styles delete themselves on their last Release. Those short-lived objects keep
 * references into document and element data, so they show later changes too. A document has to
 * exist before its elements, and elements before they can be selected.
 */
#include "sim/model/sim_host.h"

#include <algorithm>
#include <deque>

#include "sim/model/host_interface.h"
#include "sim/model/refusal.h"

namespace sim {

namespace api = host_interface;
using host::HostError;
using host::Operation;
using host::Ref;
using host::Text;
using host::Value;

// Folds only A to Z, so the result does not depend on a locale. The four-iterator std::equal also
// compares lengths: "LAYER" matches "Layer", "Layers" does not.
bool SameMemberName(std::u16string_view a, std::u16string_view b) {
  const auto folded = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char16_t x, char16_t y) { return folded(x) == folded(y); });
}

const char* NameOf(CallKind kind) {
  switch (kind) {
    case CallKind::Get: return "get";
    case CallKind::Put: return "put";
    case CallKind::Call: return "call";
    case CallKind::Query: return "query";
    case CallKind::Release: return "release";
  }
  return "?";
}

namespace {

Operation OperationOf(CallKind kind) {
  switch (kind) {
    case CallKind::Get: return Operation::Read;
    case CallKind::Put: return Operation::Write;
    case CallKind::Call: return Operation::Call;
    case CallKind::Query: return Operation::Query;
    // SimObject::Release writes its own log entry and does not pass through Enter, so no fault is
    // raised for a release and this case needs no operation of its own.
    case CallKind::Release: break;
  }
  return Operation::Read;
}

std::vector<host::ValueType> TypesOf(std::span<const Value> values) {
  std::vector<host::ValueType> types;
  types.reserve(values.size());
  for (const Value& v : values) types.push_back(v.type());
  return types;
}

// What a client writes to `member`, as the host takes it: the one variant type each member
// is written in (text for "Layer" and "DashName", a 32-bit integer for "LinearColor", a
// double for "Width"), never converted from another.
template <class T>
const T& Written(const Value& value, std::u16string_view member) {
  // The reference points into `value` and is good only as long as that is. Callers assign from the
  // result, so a mismatch throws before the element changes.
  if (const T* written = value.get_if<T>()) return *written;
  throw HostError(host::hr::kTypeMismatch, Operation::Write, Text(member), u"Type mismatch.");
}

// A position in the selection, which the host takes as a 16- or 32-bit integer only.
std::int32_t PositionIn(const Value& value, std::u16string_view member) {
  // The 16-bit form widens without loss; a double or a text holding a number is refused.
  if (const auto* position = value.get_if<std::int16_t>()) return *position;
  if (const auto* position = value.get_if<std::int32_t>()) return *position;
  throw HostError(host::hr::kTypeMismatch, Operation::Read, Text(member), u"Type mismatch.");
}

}  // namespace

// A document's state, kept apart from the object clients hold. `elements` lists names in the order
// they were added; `selected` holds names too, which are looked up in the host's element map when
// an item is read.
struct DocumentData {
  std::string name;
  std::int32_t kind = api::document::kDraft;
  std::unique_ptr<SimObject> object;
  std::vector<std::string> elements;
  std::vector<std::string> selected;
  std::deque<std::int32_t> scriptedCounts;
  int selectionsMade = 0;  // numbers the selection objects: doc1.selection1, doc1.selection2, ...
};

// ---------------------------------------------------------------------------------------
// SimObject: logging and fault injection around every member; subclasses answer.

SimObject::SimObject(Host& host, std::string id, bool transient, std::string group)
    : host_(host), id_(std::move(id)), group_(group.empty() ? id_ : std::move(group)), transient_(transient) {}

void SimObject::AddRef() noexcept { ++refs_; }

// The log entry is written first because it needs host_, id_ and group_, which are gone after the
// delete. Objects that are not transient stay at zero references, since the host owns them.
void SimObject::Release() noexcept {
  --refs_;
  if (host_.logging_) {
    host_.calls_.push_back({id_, "Release", CallKind::Release, {}, group_});
    host_.releases_.push_back(id_);
  }
  if (refs_ == 0 && transient_) delete this;  // made for a client: lives exactly as long as its references
}

// Every member access and query passes here before it is answered. The call is logged before a
// fault can throw, so the log also shows calls that failed. `member` is the host's spelling, used
// for the log and for matching faults; `asked` is the client's own, which the error carries back.
// Uses are counted only while at least one fault is set.
void SimObject::Enter(std::u16string_view member, std::u16string_view asked, CallKind kind,
                      std::vector<host::ValueType> argTypes) {
  const std::string name = host::ToAsciiLossy(member);
  host_.Log(*this, name, kind, std::move(argTypes));
  if (!host_.faults_.empty()) host_.MaybeFail(*this, name, asked, kind);
}

// Matches by dispatch id alone, so the client may name the member differently. An unknown id
// passes through unchanged and is logged under the client's name before the Do method refuses it.
host::Member SimObject::Own(const host::Member& member) const {
  for (const host::Member& own : TypedMembers())
    if (own.id == member.id) return own;
  return member;
}

// Returns the listed spelling, which is why the DoGetByName and DoPutByName overrides can compare
// names exactly: a client's "layer" reaches them as "Layer".
std::u16string_view SimObject::Own(std::u16string_view name) const {
  for (std::u16string_view own : NamedMembers())
    if (SameMemberName(own, name)) return own;
  return name;
}

Value SimObject::Get(const host::Member& member, std::span<const Value> args) {
  const host::Member own = Own(member);
  Enter(own.name, member.name, CallKind::Get, TypesOf(args));
  // Not reached when Enter throws, so a faulted read of "Count" leaves its scripted value in the
  // queue for the next read.
  return DoGet(own, args);
}

Value SimObject::GetByName(std::u16string_view name) {
  const std::u16string_view own = Own(name);
  Enter(own, name, CallKind::Get, {});
  return DoGetByName(own);
}

void SimObject::PutByName(std::u16string_view name, const Value& value) {
  const std::u16string_view own = Own(name);
  Enter(own, name, CallKind::Put, {value.type()});
  DoPutByName(own, value);
}

void SimObject::Call(const host::Member& member) {
  const host::Member own = Own(member);
  Enter(own.name, member.name, CallKind::Call, {});
  DoCall(own);
}

// A refused interface is still logged, and it can be made to fail by a fault on the member
// "QueryInterface". Success gives another reference to this same object, not a separate one for
// each interface.
Ref SimObject::Query(const host::Guid& iid) {
  Enter(u"QueryInterface", u"QueryInterface", CallKind::Query, {});
  if (!Offers(iid)) throw HostError(host::hr::kNoInterface, Operation::Query, u"QueryInterface");
  return Ref(this);
}

// The base answers refuse everything; subclasses hand on to them whatever they do not handle
// themselves.
Value SimObject::DoGet(const host::Member& member, std::span<const Value>) { NoSuchMember(member.name); }
Value SimObject::DoGetByName(std::u16string_view name) { NoSuchMember(name); }
void SimObject::DoPutByName(std::u16string_view name, const Value&) { NoSuchMember(name); }
void SimObject::DoCall(const host::Member& member) { NoSuchMember(member.name); }
// Elements and styles keep this answer, so a query for any interface on them fails and clients
// have to use names.
bool SimObject::Offers(const host::Guid&) const { return false; }

void SimObject::NoSuchMember(std::u16string_view name) const {
  throw HostError(host::hr::kUnknownName, Operation::Read, Text(name), u"Unknown name.");
}

// ---------------------------------------------------------------------------------------

class ApplicationObject final : public SimObject {
 public:
  explicit ApplicationObject(Host& host) : SimObject(host, "app", false) {}

 protected:
  Value DoGet(const host::Member& member, std::span<const Value> args) override {
    // Arguments on "ActiveDocument" count as an unknown member, not as a bad argument.
    if (member.id != api::application::kActiveDocument.id || !args.empty()) return SimObject::DoGet(member, args);
    if (host_.activeDocument_.empty())
      throw HostError(host::hr::kFail, Operation::Read, Text(member.name), u"No document is open.");
    return Value::Object(Ref(host_.document(host_.activeDocument_).object.get()));
  }
  bool Offers(const host::Guid& iid) const override {
    // With appOffersInterface_ off, the application refuses even its own interface id, though Get
    // still answers if called.
    return host_.appOffersInterface_ && iid == api::application::kIid;
  }
  std::span<const host::Member> TypedMembers() const override { return api::application::kMembers; }
};

class DocumentObject final : public SimObject {
 public:
  DocumentObject(Host& host, DocumentData& data) : SimObject(host, data.name, false), data_(data) {}

 protected:
  Value DoGet(const host::Member& member, std::span<const Value> args) override;
  bool Offers(const host::Guid& iid) const override { return iid == api::document::kIid; }
  std::span<const host::Member> TypedMembers() const override { return api::document::kMembers; }

 private:
  // Refers to the DocumentData that owns this object, so the two end together.
  DocumentData& data_;
};

class ElementObject final : public SimObject {
 public:
  // The base is initialised before the members, so data.name is copied for the id before data_
  // takes over `data`.
  ElementObject(Host& host, std::string document, ElementData data)
      : SimObject(host, data.name, false), document_(std::move(document)), data_(std::move(data)) {}
  ElementData& data() { return data_; }
  const std::string& document() const { return document_; }

 protected:
  Value DoGetByName(std::u16string_view name) override;
  void DoPutByName(std::u16string_view name, const Value& value) override {
    // The base call throws for any other name, so only "Layer" reaches the assignment. "Type" and
    // "Style" can be read but not written.
    if (name != api::element::kLayer) SimObject::DoPutByName(name, value);
    data_.layer = Written<Text>(value, name);
  }
  std::span<const std::u16string_view> NamedMembers() const override { return api::element::kMembers; }

 private:
  std::string document_;
  ElementData data_;
};

// Made afresh on every read of an element's "Style"; reads and writes go to the element.
class StyleObject final : public SimObject {
 public:
  // All styles of one element share the id "NAME.style", so their uses add up in the fault counts
  // even though each read of "Style" makes a new object.
  StyleObject(Host& host, ElementData& element) : SimObject(host, element.name + ".style", true), element_(element) {
    ++host_.liveStyles_;
  }
  ~StyleObject() override { --host_.liveStyles_; }

 protected:
  Value DoGetByName(std::u16string_view name) override {
    if (name == api::style::kLinearColor) return Value::I4(element_.color);
    if (name == api::style::kWidth) return Value::R8(element_.width);
    if (name == api::style::kDashName) return Value::Str(element_.dashName);
    return SimObject::DoGetByName(name);
  }
  void DoPutByName(std::u16string_view name, const Value& value) override {
    if (name == api::style::kLinearColor) {
      element_.color = Written<std::int32_t>(value, name);
    } else if (name == api::style::kWidth) {
      element_.width = Written<double>(value, name);
    } else if (name == api::style::kDashName) {
      element_.dashName = Written<Text>(value, name);
    } else {
      SimObject::DoPutByName(name, value);
    }
  }
  std::span<const std::u16string_view> NamedMembers() const override { return api::style::kMembers; }

 private:
  // Points into the ElementObject's data, so the element has to outlive its styles.
  ElementData& element_;
};

Value ElementObject::DoGetByName(std::u16string_view name) {
  if (name == api::element::kType) return data_.type;
  if (name == api::element::kLayer) return Value::Str(data_.layer);
  if (name == api::element::kStyle) return Value::Object(Ref(new StyleObject(host_, data_)));
  return SimObject::DoGetByName(name);
}

// Made afresh on every read of a document's "Selection", as a host may do: two readings are
// two objects, each answering for the document's selection as it stands at each call.
class SelectionObject final : public SimObject {
 public:
  SelectionObject(Host& host, DocumentData& data)
      : SimObject(host, data.name + ".selection" + std::to_string(++data.selectionsMade), true,
                  data.name + ".selection"),
        data_(data) {
    // Registered under its numbered id so that the host can report on it without holding a
    // reference; the destructor takes it out again.
    host_.liveSelections_[id()] = this;
  }
  ~SelectionObject() override { host_.liveSelections_.erase(id()); }
  const std::string& document() const { return data_.name; }

 protected:
  Value DoGet(const host::Member& member, std::span<const Value> args) override {
    if (args.empty() && member.id == api::selection::kCount.id) {
      // Scripted answers go out first, one for each read, and are shared by all selection objects
      // of the document. With 5 and 0 scripted and two elements selected, successive reads give 5,
      // 0, 2, 2.
      if (!data_.scriptedCounts.empty()) {
        std::int32_t scripted = data_.scriptedCounts.front();
        data_.scriptedCounts.pop_front();
        return Value::I4(scripted);
      }
      return Value::I4(static_cast<std::int32_t>(data_.selected.size()));
    }
    if (args.size() == 1 && member.id == api::selection::kItem.id) {
      const std::int32_t position = PositionIn(args[0], member.name);
      // Checked against the real selection, whatever "Count" was scripted to say. With two
      // elements selected, 1 and 2 are valid, while 0 and 3 fail.
      if (position < 1 || position > static_cast<std::int32_t>(data_.selected.size()))
        throw HostError(host::hr::kException, Operation::Read, Text(member.name), u"Invalid index.");
      return Value::Object(Ref(host_.elements_.at(data_.selected[static_cast<std::size_t>(position - 1)]).get()));
    }
    return SimObject::DoGet(member, args);
  }
  // Members 6 and 9 do nothing here; a viewer of the drawing may give them steps of its own.
  void DoCall(const host::Member& member) override {
    if (member.id != api::selection::kClosingCall1.id && member.id != api::selection::kClosingCall2.id)
      SimObject::DoCall(member);
  }
  bool Offers(const host::Guid& iid) const override { return iid == api::selection::kIid; }
  std::span<const host::Member> TypedMembers() const override { return api::selection::kMembers; }

 private:
  DocumentData& data_;
};

Value DocumentObject::DoGet(const host::Member& member, std::span<const Value> args) {
  if (args.empty() && member.id == api::document::kKind.id) return Value::I4(data_.kind);
  if (args.empty() && member.id == api::document::kSelection.id)
    return Value::Object(Ref(new SelectionObject(host_, data_)));
  return SimObject::DoGet(member, args);
}

// ---------------------------------------------------------------------------------------
// Host

Host::Host() : app_(std::make_unique<ApplicationObject>(*this)) {}
// Defaulted here, where DocumentData and the object classes are complete, because the owning
// pointers need complete types to delete them.
Host::~Host() = default;

void Host::AddDocument(const std::string& name, std::int32_t kind) {
  auto data = std::make_unique<DocumentData>();
  // The name has to be set before the object is made, since the object copies it as its id.
  data->name = name;
  data->kind = kind;
  data->object = std::make_unique<DocumentObject>(*this, *data);
  documents_[name] = std::move(data);
  documentOrder_.push_back(name);
  // The document added last becomes the active one until SetActiveDocument says otherwise.
  activeDocument_ = name;
}

// The document is looked up first, so an unknown one is refused before anything changes. The
// returned reference stays good while the element exists, because the map holds a pointer to the
// object and not the object itself.
ElementData& Host::AddElement(const std::string& documentName, ElementData element) {
  DocumentData& doc = document(documentName);
  std::string name = element.name;
  // Names share one map across all documents, so the same name in two documents is refused as
  // well.
  if (elements_.count(name)) throw Refusal("duplicate element " + name);
  auto object = std::make_unique<ElementObject>(*this, documentName, std::move(element));
  ElementData& data = object->data();
  elements_[name] = std::move(object);
  doc.elements.push_back(name);
  return data;
}

// All names are checked before the selection is replaced, so a refusal leaves the old one in
// place. An empty list clears it, and a name given twice takes two positions.
void Host::Select(const std::string& documentName, const std::vector<std::string>& names) {
  DocumentData& doc = document(documentName);
  for (const std::string& name : names) {
    auto it = elements_.find(name);
    if (it == elements_.end() || it->second->document() != documentName)
      throw Refusal("element " + name + " is not in " + documentName);
  }
  doc.selected = names;
}

void Host::SetActiveDocument(const std::string& name) {
  // Called only for its refusal of unknown names. An empty name means that no document is active,
  // and reading "ActiveDocument" then fails.
  if (!name.empty()) document(name);
  activeDocument_ = name;
}

void Host::ScriptCounts(const std::string& documentName, std::vector<std::int32_t> counts) {
  auto& queue = document(documentName).scriptedCounts;
  // Replaces whatever was still queued; an empty list brings back the real counts at once.
  queue.assign(counts.begin(), counts.end());
}

void Host::InjectFault(Fault fault) { faults_.push_back(std::move(fault)); }

void Host::ClearFaults() {
  faults_.clear();
  // Starts the counts over, so a fault set after this with nth 1 hits the next use, whatever came
  // before.
  useCounts_.clear();
}

void Host::Log(const SimObject& object, const std::string& member, CallKind kind,
               std::vector<host::ValueType> argTypes) {
  // Turning logging off stops the entries here but neither the faults nor their use counts.
  if (logging_) calls_.push_back({object.id(), member, kind, std::move(argTypes), object.group()});
}

// Counts this use, then throws for the first matching fault in the order they were added. A fault
// stays in the list after it fires, and the failed call has already been counted.
void Host::MaybeFail(const SimObject& object, const std::string& member, std::u16string_view asked, CallKind kind) {
  const bool grouped = object.group() != object.id();
  const int uses = ++useCounts_[{object.id(), member}];
  // Selections are counted twice, by their own id and by their group. If doc1.selection1 and then
  // doc1.selection2 are each asked once for "Count", both have 1 use but the group has 2, so a
  // fault on "doc1.selection" with nth 2 hits the second object.
  const int groupUses = grouped ? ++useCounts_[{object.group(), member}] : uses;
  for (const Fault& fault : faults_) {
    const bool byGroup = grouped && fault.object == object.group();
    const bool objectMatches = fault.object == "*" || fault.object == object.id() || byGroup;
    const bool memberMatches = fault.member == "*" || fault.member == member;
    // A "*" fault goes by the object's own count, so with nth 2 it hits the second use on each id
    // separately.
    const int nth = byGroup ? groupUses : uses;
    // An nth of 0 fails every matching use.
    if (objectMatches && memberMatches && (fault.nth == 0 || fault.nth == nth))
      throw HostError(fault.code, OperationOf(kind), Text(asked), fault.description);
  }
}

DocumentData& Host::document(const std::string& name) {
  auto it = documents_.find(name);
  if (it == documents_.end()) throw Refusal("no document " + name);
  return *it->second;
}

// The cast only shares the lookup; the other overload changes nothing itself.
const DocumentData& Host::document(const std::string& name) const { return const_cast<Host*>(this)->document(name); }

// Tells three cases apart: a living object gives its count, a selection that has ended gives 0,
// and an id never given out gives -1. With two selections made and released, "doc1.selection2"
// gives 0 and "doc1.selection3" gives -1. Styles are not looked up.
int Host::RefsOf(const std::string& id) const {
  if (id == app_->id()) return app_->refs();
  if (auto live = liveSelections_.find(id); live != liveSelections_.end()) return live->second->refs();
  for (const auto& [name, doc] : documents_) {
    if (doc->object->id() == id) return doc->object->refs();
    for (int n = 1; n <= doc->selectionsMade; ++n)
      if (id == name + ".selection" + std::to_string(n)) return 0;
  }
  auto it = elements_.find(id);
  return it == elements_.end() ? -1 : it->second->refs();
}

int Host::TotalRefs() const {
  int total = app_->refs() + liveStyles_;
  for (const auto& [name, doc] : documents_) total += doc->object->refs();
  for (const auto& [id, selection] : liveSelections_) total += selection->refs();
  for (const auto& [name, element] : elements_) total += element->refs();
  return total;
}

ElementData& Host::element(const std::string& name) {
  auto it = elements_.find(name);
  if (it == elements_.end()) throw Refusal("no element " + name);
  return it->second->data();
}

std::vector<std::string> Host::Selection(const std::string& documentName) const {
  return document(documentName).selected;
}

// Knows living selections only; an ended or unknown id gives an empty string.
std::string Host::DocumentOfSelection(const std::string& id) const {
  auto live = liveSelections_.find(id);
  return live == liveSelections_.end() ? std::string() : live->second->document();
}

std::vector<std::string> Host::SelectionObjects(const std::string& documentName) const {
  const DocumentData& doc = document(documentName);
  std::vector<std::string> ids;
  // Going by number keeps the order of creation, with selection2 ahead of selection10, where
  // sorting the ids as text would swap them. Ended selections are left out.
  for (int n = 1; n <= doc.selectionsMade; ++n) {
    std::string id = doc.name + ".selection" + std::to_string(n);
    if (liveSelections_.count(id)) ids.push_back(std::move(id));
  }
  return ids;
}

std::vector<std::string> Host::DocumentNames() const { return documentOrder_; }

std::vector<std::string> Host::ElementNames(const std::string& documentName) const {
  return document(documentName).elements;
}

Ref Host::Application() { return Ref(app_.get()); }

Ref Host::GetActiveObject(std::u16string_view prog_id) {
  // The ProgID has to match exactly, case included, unlike member names. A host that is not
  // running gives the same error as a wrong ProgID.
  if (!running_ || prog_id != api::kProgId)
    throw HostError(host::hr::kUnavailable, Operation::Attach, Text(prog_id), u"Operation unavailable");
  return Application();
}

}  // namespace sim
