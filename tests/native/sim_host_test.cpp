// The simulated host as a client meets it in process: Solid Edge's member names in any case
// and its dispatch ids, each on its own object, and nothing else. The call log and faults
// know a member by the host's own spelling, whatever the client wrote.
#include <gmock/gmock.h>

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
  EXPECT_THAT(CallsSummary(), ElementsAre("source.Layer:get", "source.Layer:put:VT_BSTR", "source.Style:get",
                                          "source.style.DashName:get", "source.style.LinearColor:put:VT_I4",
                                          "source.style.Width:get"));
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
  EXPECT_EQ(host.calls().back().member, "member 6");
}

}  // namespace
}  // namespace quorvel_test
