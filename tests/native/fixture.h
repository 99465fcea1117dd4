// A simulated host with one Draft document, the session run against it in-process, and the
// one way a test makes the host behave otherwise than its drawing says: Script.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/eligibility.h"
#include "core/host_session.h"
#include "sim/model/sim_host.h"
#include "tests/fake_form.h"

namespace quorvel_test {

// Written out, not taken from the program: the host's codes as it documents them.
inline constexpr std::int32_t kLine = -1654322688;   // 0x9D650A00
inline constexpr std::int32_t kCircle = -566911424;  // 0xDE359E40
inline constexpr std::int32_t kText = 123456;        // not a drawing element the tool accepts
inline constexpr std::int32_t kDraft = 2;            // the document kind of a Draft

// The first element selected in the active document, reached as a client reaches it: by
// the host's dispatch ids, written out here.
inline host::Ref FirstSelected(sim::Host& drawing) {
  return drawing.Application()
      .Get({2, u"ActiveDocument"})
      .AsObject(u"ActiveDocument")
      .Get({39, u"Selection"})
      .AsObject(u"Selection")
      .Get({0, u"Item"}, {host::Value::I4(1)})
      .AsObject(u"Item");
}

inline sim::ElementData Element(std::string name, std::int32_t type, std::u16string layer = u"Default",
                                std::int32_t color = 0, double width = 0.25, std::u16string dash = u"Continuous") {
  sim::ElementData e;
  e.name = std::move(name);
  e.type = host::Value::I4(type);
  e.layer = std::move(layer);
  e.color = color;
  e.width = width;
  e.dashName = std::move(dash);
  return e;
}

// One step of a script for the host: on a use of `member` of `object`, both as the call log
// names them ("Draft1.selection2", "Count"; "Draft1.selection" for every selection object of
// the document), on every use or only on the nth (counting from 1, per object and member, from
// when the script was set), the host refuses, or answers a read with a value of the test's
// choosing.
struct Scripted {
  std::string object;
  std::string member;
  std::optional<host::Value> answer;  // none: the host refuses with `code` and `description`
  std::int32_t code = host::hr::kException;
  host::Text description;
  int nth = 0;

  Scripted OnUse(int n) const {
    Scripted only = *this;
    only.nth = n;
    return only;
  }
};

// The host refuses the use as it refuses one of its own accord: the call is logged and does
// nothing.
inline Scripted Refuse(std::string object, std::string member, std::int32_t code = host::hr::kException,
                       host::Text description = {}) {
  Scripted step;
  step.object = std::move(object);
  step.member = std::move(member);
  step.code = code;
  step.description = std::move(description);
  return step;
}

// The host takes the read and gives `value` for it: a host that gives nothing, or a value of
// the wrong kind.
inline Scripted Answer(std::string object, std::string member, host::Value value) {
  Scripted step;
  step.object = std::move(object);
  step.member = std::move(member);
  step.answer = std::move(value);
  return step;
}

// Stands between the tool and the simulated host and passes everything through, except the
// reads it has been told to answer itself. The host still sees every call. It counts uses as
// the host counts them for its refusals, so that both kinds of step read `nth` alike.
class AnsweringHost final : public host::Automation {
 public:
  explicit AnsweringHost(sim::Host& host) : host_(host) {}

  void SetAnswers(std::vector<Scripted> answers) {
    answers_ = std::move(answers);
    uses_.clear();
  }

  host::Ref GetActiveObject(std::u16string_view prog_id) override { return Wrap(host_.GetActiveObject(prog_id)); }

 private:
  // One counted stand-in per reference handed out; it holds the host's object.
  class Proxy final : public host::Object {
   public:
    Proxy(AnsweringHost& owner, host::Ref inner) : owner_(owner), inner_(std::move(inner)) {}
    void AddRef() noexcept override { ++refs_; }
    void Release() noexcept override {
      if (--refs_ == 0) delete this;
    }
    host::Value Get(const host::Member& member, std::span<const host::Value> args) override {
      const Uses use = owner_.Use(*inner_.get(), member.name);
      return owner_.Answered(*inner_.get(), member.name, use, inner_.get()->Get(member, args));
    }
    host::Value GetByName(std::u16string_view name) override {
      const Uses use = owner_.Use(*inner_.get(), name);
      return owner_.Answered(*inner_.get(), name, use, inner_.GetByName(name));
    }
    void PutByName(std::u16string_view name, const host::Value& value) override {
      owner_.Use(*inner_.get(), name);
      inner_.PutByName(name, value);
    }
    void Call(const host::Member& member) override {
      owner_.Use(*inner_.get(), member.name);
      inner_.Call(member);
    }
    host::Ref Query(const host::Guid& iid) override {
      owner_.Use(*inner_.get(), u"QueryInterface");
      return owner_.Wrap(inner_.Query(iid));
    }

   private:
    ~Proxy() = default;
    AnsweringHost& owner_;
    host::Ref inner_;
    int refs_ = 0;
  };

  host::Ref Wrap(host::Ref inner) { return inner ? host::Ref(new Proxy(*this, std::move(inner))) : host::Ref(); }

  // The uses of `member` of the object, and of the group it belongs to (the same for an
  // object that goes by its id alone).
  struct Uses {
    int ofObject, ofGroup;
  };

  Uses Use(const host::Object& object, std::u16string_view member) {
    const auto& sim = dynamic_cast<const sim::SimObject&>(object);
    const std::string name = host::ToAsciiLossy(member);
    const int ofObject = ++uses_[{sim.id(), name}];
    return {ofObject, sim.group() == sim.id() ? ofObject : ++uses_[{sim.group(), name}]};
  }

  host::Value Answered(const host::Object& object, std::u16string_view member, Uses use, host::Value value) {
    const auto& sim = dynamic_cast<const sim::SimObject&>(object);
    const std::string name = host::ToAsciiLossy(member);
    for (const Scripted& answer : answers_) {
      const bool byGroup = sim.group() != sim.id() && answer.object == sim.group();
      const int nth = byGroup ? use.ofGroup : use.ofObject;
      if ((answer.object == sim.id() || byGroup) && answer.member == name && (answer.nth == 0 || answer.nth == nth))
        return *answer.answer;
    }
    if (const host::Ref* inner = value.get_if<host::Ref>()) return host::Value::Object(Wrap(*inner));
    return value;
  }

  sim::Host& host_;
  std::vector<Scripted> answers_;
  std::map<std::pair<std::string, std::string>, int> uses_;
};

class QuorvelTest : public ::testing::Test {
 protected:
  QuorvelTest() {
    host.AddDocument("Draft1", kDraft);
    host.AddElement("Draft1", Element("source", kLine, u"Walls", 0x0000FF, 0.5, u"Dash"));
    host.AddElement("Draft1", Element("line2", kLine));
    host.AddElement("Draft1", Element("circle", kCircle));
    host.AddElement("Draft1", Element("label", kText, u"Notes", 0x00FF00, 0.1, u"Dot"));
    host.Select("Draft1", {"source"});
  }

  std::optional<Shown> StartUp() { return quorvel_test::StartUp(session); }

  // Replaces the host's script (none: the host does what its drawing says) and starts its
  // counts of uses afresh.
  void Script(const std::vector<Scripted>& steps) {
    host.ClearFaults();
    std::vector<Scripted> answers;
    for (const Scripted& step : steps) {
      if (step.answer) {
        answers.push_back(step);
      } else {
        host.InjectFault({step.object, step.member, step.nth, step.code, step.description});
      }
    }
    answering.SetAnswers(std::move(answers));
  }

  // Starts normally and then selects `destinations` in the start-up document.
  void StartAndSelect(const std::vector<std::string>& destinations) {
    ASSERT_EQ(StartUp(), kAttached);
    host.Select("Draft1", destinations);
    host.ClearCalls();
  }

  // The calls a test cares about, as "object.member:kind:types".
  std::vector<std::string> CallsSummary() const {
    std::vector<std::string> out;
    for (const sim::CallRecord& c : host.calls()) {
      if (c.kind == sim::CallKind::Release) continue;
      std::string line = c.object + "." + c.member + ":" + sim::NameOf(c.kind);
      for (host::ValueType t : c.argTypes) line += std::string(":") + host::NameOf(t);
      out.push_back(line);
    }
    return out;
  }

  // Calls of `member` on `object`, or on every object of a group ("Draft1.selection").
  int CountCalls(const std::string& object, const std::string& member) const {
    int n = 0;
    for (const sim::CallRecord& c : host.calls()) n += (c.object == object || c.group == object) && c.member == member;
    return n;
  }

  sim::Host host;
  AnsweringHost answering{host};  // answers as the host does until a script says otherwise
  FakeForm form;
  core::HostSession session{answering, form};
};

}  // namespace quorvel_test
