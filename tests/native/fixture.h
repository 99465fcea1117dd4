// A simulated host with one Draft document, and a stand-in for the main window that
// records what the user would have seen.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/eligibility.h"
#include "core/host_session.h"
#include "core/form_port.h"
#include "sim/model/sim_host.h"

namespace quorvel_test {

// Thrown where the program would have ended: nothing after it runs.
struct ProgramEnded {};

struct Shown {
  std::u16string text;
  core::MessageIcon icon;
  bool operator==(const Shown&) const = default;
};

inline void PrintTo(const Shown& shown, std::ostream* os) {
  *os << '"' << host::ToAsciiLossy(shown.text) << "\" icon " << static_cast<int>(shown.icon);
}

class FakeForm final : public core::FormPort {
 public:
  void ShowMessage(std::u16string_view text, core::MessageIcon icon) override {
    messages.push_back({std::u16string(text), icon});
  }
  int CheckValue(core::Property property) override {
    if (onCheckRead) onCheckRead();
    return values[static_cast<std::size_t>(property)];
  }
  [[noreturn]] void EndProgramAtOnce() override {
    ++ends;
    throw ProgramEnded{};
  }

  std::vector<Shown> messages;
  std::array<int, 4> values{1, 1, 1, 1};  // the window opens with every box ticked
  int ends = 0;
  std::function<void()> onCheckRead;
};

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
                                std::int32_t color = 0, double width = 0.25,
                                std::u16string dash = u"Continuous") {
  sim::ElementData e;
  e.name = std::move(name);
  e.type = host::Value::I4(type);
  e.layer = std::move(layer);
  e.color = color;
  e.width = width;
  e.dashName = std::move(dash);
  return e;
}

// A value to give in place of the simulated host's own answer to a read: for a host that
// gives nothing, or a value of the wrong kind. On every read of the member, or only on
// the nth (counting from 1, per object and member, from when the answers were set).
struct Answer {
  std::string object;  // as the call log names it: "Draft1.selection", "line2"
  std::string member;
  host::Value value;
  int nth = 0;
};

// Stands between the tool and the simulated host, and passes everything through, except
// the reads it has been told to answer itself. The host still sees every call.
class AnsweringHost final : public host::Automation {
 public:
  explicit AnsweringHost(sim::Host& host) : host_(host) {}

  void SetAnswers(std::vector<Answer> answers) {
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
      return owner_.Answered(*inner_.get(), member.name, inner_.get()->Get(member, args));
    }
    host::Value GetByName(std::u16string_view name) override {
      return owner_.Answered(*inner_.get(), name, inner_.GetByName(name));
    }
    void PutByName(std::u16string_view name, const host::Value& value) override { inner_.PutByName(name, value); }
    void Call(const host::Member& member) override { inner_.Call(member); }
    host::Ref Query(const host::Guid& iid) override { return owner_.Wrap(inner_.Query(iid)); }

   private:
    ~Proxy() = default;
    AnsweringHost& owner_;
    host::Ref inner_;
    int refs_ = 0;
  };

  host::Ref Wrap(host::Ref inner) { return inner ? host::Ref(new Proxy(*this, std::move(inner))) : host::Ref(); }

  host::Value Answered(const host::Object& object, std::u16string_view member, host::Value value) {
    const std::string id = dynamic_cast<const sim::SimObject&>(object).id();
    const std::string name = host::ToAsciiLossy(member);
    const int use = ++uses_[id + "." + name];
    for (const Answer& answer : answers_)
      if (answer.object == id && answer.member == name && (answer.nth == 0 || answer.nth == use)) return answer.value;
    if (const host::Ref* inner = value.get_if<host::Ref>()) return host::Value::Object(Wrap(*inner));
    return value;
  }

  sim::Host& host_;
  std::vector<Answer> answers_;
  std::map<std::string, int> uses_;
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

  // Runs start-up; true when it returned normally (the window would be shown).
  bool StartUp() {
    try {
      logic.ConnectAndCapture();
      return true;
    } catch (const ProgramEnded&) {
      return false;
    }
  }

  // Starts normally and then selects `destinations` in the start-up document.
  void StartAndSelect(const std::vector<std::string>& destinations) {
    ASSERT_TRUE(StartUp());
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

  int CountCalls(const std::string& object, const std::string& member) const {
    int n = 0;
    for (const sim::CallRecord& c : host.calls()) n += c.object == object && c.member == member;
    return n;
  }

  sim::Host host;
  AnsweringHost answering{host};  // answers as the host does until told otherwise
  FakeForm form;
  core::HostSession logic{answering, form};
};

}  // namespace quorvel_test
