// The message of a Match that stopped, from what failed and how far the run got: no host
// is needed to say it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/match_failure.h"
#include "host/error.h"
#include "tests/native/match_messages.h"

namespace quorvel_test {
namespace {

using core::HostProbe;
using core::MatchProgress;
using core::Property;
using host::HostError;
using host::Operation;
namespace hr = host::hr;

// The inputs of core::DescribeMatchFailure and the exact text they must give. The text is a view,
// so it has to point at a literal or a constant that outlives the tests.
struct FailureTextCase {
  const char* name;
  HostError error;
  // The position of the object the run had reached, counted from 1, or 0 when it stopped before
  // the first. In the cases of a refused closing call it equals the count.
  std::int32_t index;
  MatchProgress progress;
  // What came of asking the application whether it still answers. It decides the text only for
  // codes of a cut-off object; the other cases pass NotAsked.
  HostProbe probe;
  std::u16string_view text;
};
void PrintTo(const FailureTextCase& c, std::ostream* os) { *os << c.name; }

class MatchFailureText : public ::testing::TestWithParam<FailureTextCase> {};

// Calls the function directly with made-up failures, which also reaches combinations that are
// awkward to stage in a whole run, such as a stop at object 5 of 9.
TEST_P(MatchFailureText, SaysWhereWhatAndWhatTheDrawingKeeps) {
  const FailureTextCase& c = GetParam();
  EXPECT_EQ(host::ToAsciiLossy(core::DescribeMatchFailure(c.error, c.index, c.progress, c.probe)),
            host::ToAsciiLossy(c.text));
}

// A failure in which the host gave no value, with its own description if it had one. Cases in
// which it gave something unusable are built with HostError::Unusable, which also carries what was
// given and, optionally, what was needed.
HostError Refused(std::int32_t code, Operation operation, std::u16string member, std::u16string description = {}) {
  return HostError(code, operation, std::move(member), std::move(description));
}

// A run still inside its loop over `count` objects; `written` lists what the current object has
// already received.
MatchProgress At(std::int32_t count, std::vector<Property> written = {}) { return {count, std::move(written), false}; }
// A run whose loop is finished, so the failure belongs to a closing call and no object is half
// written.
MatchProgress Done(std::int32_t count) { return {count, {}, true}; }

// Expected both for a host known to be gone and for a cut-off object whose host gave no answer.
constexpr std::u16string_view kGoneAtObject2 =
    u"Solid Edge is no longer running. Match stopped at object 2 of 4.\n\nStart Solid Edge and Quorvel again to go on.";

// The closing sentence is worked out from the index and the written list. Index 5 of 9 with three
// properties gives "Objects 1 to 4 keep" and names the three for object 5. Index 2 gives the
// singular "Object 1 keeps", index 1 has no earlier object to mention, and index 0 gives "Nothing
// was copied." A failure on "Item" also names the position, taken from the same index. Once the
// run is done, the text speaks of all the objects, or of the only one.
const FailureTextCase kCases[] = {
    {"selectionNotGiven", Refused(hr::kFail, Operation::Read, u"Selection"), 0, At(0), HostProbe::NotAsked,
     u"Match stopped before the first object: Solid Edge did not give \"Selection\".\n\nError 0x80004005.\n\n"
     u"Nothing was copied."},
    {"selectionInterfaceRefused", Refused(hr::kNoInterface, Operation::Query, u"Selection"), 0, At(0),
     HostProbe::NotAsked,
     u"Match stopped before the first object: Solid Edge did not give the selection.\n\nError 0x80004002.\n\n"
     u"Nothing was copied."},
    {"notReached", Refused(hr::kUnavailable, Operation::Attach, u"SolidEdge.Application"), 0, At(0),
     HostProbe::NotAsked,
     u"Match stopped before the first object: Solid Edge could not be reached.\n\nError 0x800401E3.\n\n"
     u"Nothing was copied."},
    {"countDoesNotConvert", Refused(hr::kOverflow, Operation::Convert, u"Count"), 0, At(0), HostProbe::NotAsked,
     u"Match stopped before the first object: the value of \"Count\" could not be converted.\n\nError 0x8002000A.\n\n"
     u"Nothing was copied."},
    {"givenWithoutWhatWasWanted", HostError::Unusable(hr::kTypeMismatch, Operation::Read, u"Count", u"the text \"x\""),
     0, At(0), HostProbe::NotAsked,
     u"Match stopped before the first object: Solid Edge gave the text \"x\" for \"Count\".\n\nError 0x80020005.\n\n"
     u"Nothing was copied."},
    {"itemSaysItsPosition", HostError::Unusable(hr::kTypeMismatch, Operation::Read, u"Item", u"nothing", u"an object"),
     2, At(2), HostProbe::NotAsked, match_message::kItemGaveNothingAtObject2Of2},
    {"firstObjectPartlyWritten",
     HostError::Unusable(hr::kTypeMismatch, Operation::Read, u"Style", u"nothing", u"an object"), 1,
     At(1, {Property::Layer}), HostProbe::NotAsked, match_message::kStyleGaveNothingAtObject1Of1},
    {"hostsOwnWords", Refused(hr::kException, Operation::Write, u"Width", u"Width is locked."), 3,
     At(3, {Property::Layer, Property::Color}), HostProbe::NotAsked, match_message::kWidthLockedAtObject3Of3},
    {"threePropertiesFarIn", Refused(hr::kException, Operation::Write, u"DashName"), 5,
     At(9, {Property::Layer, Property::Color, Property::Width}), HostProbe::NotAsked,
     u"Match stopped at object 5 of 9: Solid Edge refused to set \"DashName\".\n\nError 0x80020009.\n\n"
     u"Objects 1 to 4 keep what was copied to them. Object 5 already has its new layer, color and line width."},
    {"nothingYetFarIn", Refused(hr::kException, Operation::Read, u"Type"), 7, At(7), HostProbe::NotAsked,
     u"Match stopped at object 7 of 7: Solid Edge did not give \"Type\".\n\nError 0x80020009.\n\n"
     u"Objects 1 to 6 keep what was copied to them. Nothing was copied to object 7."},
    {"lineTypeInWords", Refused(hr::kException, Operation::Read, u"Item"), 2, At(3, {Property::LineType}),
     HostProbe::NotAsked,
     u"Match stopped at object 2 of 3: Solid Edge did not give \"Item\" at position 2.\n\nError 0x80020009.\n\n"
     u"Object 1 keeps what was copied to it. Object 2 already has its new line type."},
    {"busy", Refused(hr::kRetryLater, Operation::Write, u"Layer"), 1, At(1), HostProbe::NotAsked,
     match_message::kBusyAtObject1Of1},
    {"closingCallAfterAll", Refused(hr::kException, Operation::Call, u"member 9"), 2, Done(2), HostProbe::NotAsked,
     match_message::kMember9RefusedAfterAll2},
    {"closingCallAfterTheOnly", Refused(hr::kFail, Operation::Call, u"member 6", u"Not now."), 1, Done(1),
     HostProbe::NotAsked, match_message::kMember6RefusedAfterTheOnly},
    // A host that has gone needs no question; one that no longer answers it has gone too.
    {"hostGone", Refused(hr::kServerDied, Operation::Write, u"Layer"), 2, At(4), HostProbe::NotAsked, kGoneAtObject2},
    {"cutOffAndNoAnswer", Refused(hr::kDisconnected, Operation::Write, u"Layer"), 2, At(4), HostProbe::NoAnswer,
     kGoneAtObject2},
    {"elementCutOff", Refused(hr::kObjectNotConnected, Operation::Write, u"LinearColor"), 2, At(2, {Property::Layer}),
     HostProbe::Answered, match_message::kElement2Of2CutOff},
    {"documentCutOff", Refused(hr::kUnknownInterface, Operation::Read, u"Selection"), 0, At(0), HostProbe::Answered,
     match_message::kDocumentClosedBeforeTheFirst},
    {"selectionCutOffAfterAll", Refused(hr::kDisconnected, Operation::Call, u"member 6"), 3, Done(3),
     HostProbe::Answered,
     u"The Draft document Quorvel started with is no longer open in Solid Edge. Match stopped after all 3 objects "
     u"were processed.\n\nEvery object keeps what was copied to it.\n\nClose Quorvel, then select a source object "
     u"in an open Draft document and start Quorvel again."},
};

// ValuesIn copies the cases. Their names become test names, so a new case needs a name of its own
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MatchFailureText, ::testing::ValuesIn(kCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace quorvel_test
