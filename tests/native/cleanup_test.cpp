#include "tests/native/fixture.h"

namespace quorvel_test {
namespace {

class CleanUp : public QuorvelTest {
 protected:
  void RunCleanUp() {
    host.ClearCalls();
    session.CleanUp1();
    EXPECT_TRUE(form.messages.empty());
  }
};

TEST_F(CleanUp, BeforeAnyMatchGivesUpTheFourStartUpReferences) {
  ASSERT_EQ(StartUp(), kAttached);
  RunCleanUp();
  EXPECT_EQ(host.releases(), (std::vector<std::string>{"source", "Draft1.selection1", "Draft1", "app"}));
  EXPECT_EQ(host.TotalRefs(), 0);
}

// Every reading of the selection is an object of its own: start-up's is selection1, the
// second Match's selection3, and the source's goes before the destination's.
TEST_F(CleanUp, AfterMatchesReleasesElementsFirstAndTheApplicationLast) {
  StartAndSelect({"line2", "circle"});
  session.CopySourceStyle();
  session.CopySourceStyle();
  RunCleanUp();
  EXPECT_EQ(host.releases(),
            (std::vector<std::string>{"source", "circle", "Draft1.selection1", "Draft1.selection3", "Draft1", "app"}));
  EXPECT_EQ(host.TotalRefs(), 0);
  // No host member is called on the way out.
  for (const sim::CallRecord& c : host.calls()) EXPECT_EQ(c.kind, sim::CallKind::Release);
}

TEST_F(CleanUp, AFailedStartUpLeaksNothingOnceTheStateGoes) {
  host.Select("Draft1", {"label"});
  {
    core::HostSession failing{host, form};
    EXPECT_NE(quorvel_test::StartUp(failing), kAttached);
  }
  EXPECT_EQ(host.TotalRefs(), 0);
}

}  // namespace
}  // namespace quorvel_test
