// The simulated host as a client meets it in process: Solid Edge's member names in any case
// and its dispatch ids, each on its own object, and nothing else. The call log and faults
// know a member by the host's own spelling, whatever the client wrote.
#include <gmock/gmock.h>

#include <functional>

#include "tests/native/fixture.h"

namespace quorvel_test {
namespace {

using host::Value;
using testing::ElementsAre;

TEST_F(QuorvelTest, TheSimulatedHostFindsNamesInAnyCaseAndLogsItsOwnSpelling) {
  host::Ref source = FirstSelected(host);
  host.ClearCalls();
  EXPECT_EQ(source.GetByName(u"LAYER"), Value::Str(u"Walls"));
  source.PutByName(u"layer", Value::Str(u"Doors"));
  host::Ref style = source.GetByName(u"style").AsObject(u"style");
  EXPECT_EQ(style.GetByName(u"dashNAME"), Value::Str(u"Dash"));
  style.PutByName(u"linearcolor", Value::I4(7));
  EXPECT_EQ(style.GetByName(u"WIDTH"), Value::R8(0.5));

  EXPECT_EQ(host.element("source").layer, u"Doors");
  EXPECT_EQ(host.element("source").color, 7);
  EXPECT_THAT(CallsSummary(),
              ElementsAre("source.Layer:get", "source.Layer:put:VT_BSTR", "source.Style:get",
                          "source.style.DashName:get", "source.style.LinearColor:put:VT_I4", "source.style.Width:get"));
}

TEST_F(QuorvelTest, TheSimulatedHostRefusesWhatSolidEdgeDoesNotHave) {
  host::Ref application = host.Application();
  host::Ref document = application.Get({2, u"ActiveDocument"}).AsObject(u"ActiveDocument");
  host::Ref selection = document.Get({39, u"Selection"}).AsObject(u"Selection");
  host::Ref source = FirstSelected(host);
  host::Ref style = source.GetByName(u"Style").AsObject(u"Style");
  const std::function<void()> refused[] = {
      // clang-format off
      [&] { document.Get({40, u"Selection"}); },
      [&] { document.Get({3, u"Count"}); },
      [&] { selection.Call({7, u"member 6"}); },
      [&] { selection.Get({39, u"Selection"}); },
      [&] { source.GetByName(u"Layers"); },
      [&] { source.PutByName(u"Layers", Value::Str(u"Doors")); },
      [&] { source.GetByName(u"DashName"); },
      [&] { style.GetByName(u"DashNames"); },
      [&] { style.PutByName(u"Layer", Value::Str(u"Doors")); },
      // clang-format on
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    try {
      refused[i]();
      ADD_FAILURE() << "case " << i << " was answered";
    } catch (const host::HostError& error) {
      EXPECT_EQ(error.code(), static_cast<std::int32_t>(0x80020006)) << "case " << i;  // DISP_E_UNKNOWNNAME
    }
  }
  EXPECT_EQ(host.element("source").layer, u"Walls");
  // The member a dispatch id names is the host's, whatever name the client gave it.
  selection.Call({6, u"closing call"});
  EXPECT_EQ(host.calls().back().member, "Member6");
}

// Every reading of a document's selection hands out an object of its own, and each one
// answers for the document's selection as it stands when it is asked.
TEST_F(QuorvelTest, TheSimulatedHostHandsOutAFreshSelectionAtEveryReading) {
  host::Ref document = host.Application().Get({2, u"ActiveDocument"}).AsObject(u"ActiveDocument");
  host::Ref first = document.Get({39, u"Selection"}).AsObject(u"Selection");
  host::Ref second = document.Get({39, u"Selection"}).AsObject(u"Selection");
  EXPECT_FALSE(first == second);
  host.Select("Draft1", {"line2", "circle"});
  host.ClearCalls();
  EXPECT_EQ(first.Get({3, u"Count"}), Value::I4(2));
  EXPECT_EQ(second.Get({3, u"Count"}), Value::I4(2));
  EXPECT_THAT(CallsSummary(), ElementsAre("Draft1.selection1.Count:get", "Draft1.selection2.Count:get"));

  second.reset();
  first.reset();
  document.reset();
  EXPECT_THAT(host.releases(), ElementsAre("Draft1.selection2", "Draft1.selection1", "Draft1"));
  EXPECT_EQ(host.RefsOf("Draft1.selection1"), 0);
  EXPECT_EQ(host.TotalRefs(), 0);
}

// The host takes each value in the variant type its documents give it and converts none: a
// position is a 16- or 32-bit integer, and each property is written in its own type.
TEST_F(QuorvelTest, TheSimulatedHostTakesOnlyTheVariantTypesItsMembersAreGiven) {
  host::Ref selection = host.Application()
                            .Get({2, u"ActiveDocument"})
                            .AsObject(u"ActiveDocument")
                            .Get({39, u"Selection"})
                            .AsObject(u"Selection");
  host::Ref source = FirstSelected(host);
  const auto item = [&](const Value& position) { return [&, position] { selection.Get({0, u"Item"}, {position}); }; };
  const auto write = [&](bool onStyle, const char16_t* member, const Value& value) {
    return [&, onStyle, member, value] {
      (onStyle ? source.GetByName(u"Style").AsObject(u"Style") : source).PutByName(member, value);
    };
  };
  const struct {
    const char* what;
    std::function<void()> call;
    bool taken;
  } rows[] = {
      {"position as VT_I2", item(Value::I2(1)), true},
      {"position as VT_I4", item(Value::I4(1)), true},
      {"position as VT_R8", item(Value::R8(1.0)), false},
      {"position as the text 1", item(Value::Str(u"1")), false},
      {"position as VT_BOOL", item(Value::Bool(true)), false},
      {"position as nothing", item(Value()), false},
      {"Layer as text", write(false, u"Layer", Value::Str(u"Walls")), true},
      {"Layer as VT_I4", write(false, u"Layer", Value::I4(1)), false},
      {"LinearColor as VT_I4", write(true, u"LinearColor", Value::I4(255)), true},
      {"LinearColor as VT_I2", write(true, u"LinearColor", Value::I2(7)), false},
      {"LinearColor as VT_R8", write(true, u"LinearColor", Value::R8(7.0)), false},
      {"LinearColor as the text 7", write(true, u"LinearColor", Value::Str(u"7")), false},
      {"Width as VT_R8", write(true, u"Width", Value::R8(0.5)), true},
      {"Width as VT_I4", write(true, u"Width", Value::I4(2)), false},
      {"Width as the text 2", write(true, u"Width", Value::Str(u"2")), false},
      {"DashName as text", write(true, u"DashName", Value::Str(u"Dash")), true},
      {"DashName as VT_I4", write(true, u"DashName", Value::I4(1)), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    try {
      row.call();
      EXPECT_TRUE(row.taken) << "was taken";
    } catch (const host::HostError& error) {
      EXPECT_FALSE(row.taken) << "was refused";
      EXPECT_EQ(error.code(), static_cast<std::int32_t>(0x80020005));  // DISP_E_TYPEMISMATCH
    }
  }
  // What was refused left the element as it was.
  EXPECT_EQ(host.element("source").layer, u"Walls");
  EXPECT_EQ(host.element("source").color, 255);
  EXPECT_EQ(host.element("source").width, 0.5);
  EXPECT_EQ(host.element("source").dashName, u"Dash");
}

}  // namespace
}  // namespace quorvel_test
