/*
 * Runs whole copies against the simulated host and checks three things: what the elements hold
 * afterwards, which calls the host logged, and what message the form was given. A test starts
 * through StartAndSelect, which attaches the session while "source" is selected, then selects the
 * destinations and empties the call log, so call counts cover only what comes later. The source's
 * values are captured in that start-up, so a test that wants other source values or a failed
 * capture has to arrange them first. A script set after start-up steers the copy alone. The
 * parameterised suites run the same steps over tables of boxes, dash names, refusals and expected
 * messages.
 */
#include "tests/native/fixture.h"
#include "tests/native/match_messages.h"

namespace quorvel_test {
namespace {

using core::MessageIcon;

// The four properties a copy can write, held as one value so that a single comparison also catches
// a write to a property that should have been left alone. The defaulted comparison is exact for
// the double too, so a width has to arrive unchanged.
struct Props {
  std::u16string layer;
  std::int32_t color;
  double width;
  std::u16string dash;
  bool operator==(const Props&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Props.
// Colors print in decimal: 0x0000FF shows as 255.
void PrintTo(const Props& p, std::ostream* os) {
  *os << host::ToAsciiLossy(p.layer) << "/" << p.color << "/" << p.width << "/" << host::ToAsciiLossy(p.dash);
}

class CopyTest : public QuorvelTest {
 protected:
  // Reads the simulated drawing directly, not through the session's automation, so a check neither
  // adds to the call log nor uses up a scripted step's count.
  Props PropsOf(const std::string& name) {
    const sim::ElementData& e = host.element(name);
    return {e.layer, e.color, e.width, e.dashName};
  }
  // Has to equal what the fixture's constructor gives "source"; a change there needs the same
  // change here.
  const Props kSource{u"Walls", 0x0000FF, 0.5, u"Dash"};
  // The defaults of the fixture's Element function, with which "line2" and "circle" are built. A
  // destination still equal to this was not written to.
  const Props kDefault{u"Default", 0, 0.25, u"Continuous"};
};

// An empty selection ends with an information message, not an error, and before the two closing
// calls.
TEST_F(CopyTest, EmptySelectionIsReportedAndNothingIsWritten) {
  StartAndSelect({});
  session.CopySourceStyle();
  // An assertion rather than an expectation, because the next line indexes the vector and must not
  // run when it is empty.
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0], (Shown{u"No destination object(s) selected", MessageIcon::Information}));
  // "Draft1.selection" is the group name, so this counts the calls on whichever selection object
  // the run used.
  EXPECT_EQ(CountCalls("Draft1.selection", "Member6"), 0);
  EXPECT_EQ(CountCalls("Draft1.selection", "Member9"), 0);

  // The window stays up and the next Match works.
  host.Select("Draft1", {"line2"});
  session.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), kSource);
}

// "line2" really is selected here, so a run that ignored the negative count and went on to the
// elements would show up as a changed "line2".
TEST_F(CopyTest, NegativeCountIsAnEmptySelection) {
  StartAndSelect({"line2"});
  // The step names the group, so its first use is the first Count read on any selection object of
  // the document after this line; Script starts the counts afresh.
  Script({Answer("Draft1.selection", "Count", host::Value::I4(-3)).OnUse(1)});
  session.CopySourceStyle();
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0].text, u"No destination object(s) selected");
  EXPECT_EQ(PropsOf("line2"), kDefault);
}

// Pins the full sequence of calls for one ineligible and one eligible element.
TEST_F(CopyTest, MixedSelectionWritesEligibleElementsWithTheirVariantTypes) {
  // "label" has a type the tool does not accept and comes first, which shows that the loop passes
  // over it and still reaches "line2".
  StartAndSelect({"label", "line2"});
  session.CopySourceStyle();
  EXPECT_TRUE(form.messages.empty());
  EXPECT_EQ(PropsOf("line2"), kSource);
  EXPECT_EQ(PropsOf("label"), (Props{u"Notes", 0x00FF00, 0.1, u"Dot"}));
  // The comparison is exact, so an added, dropped or reordered call fails here; releases are left
  // out of the summary. The object is selection2 because start-up already took selection1. The
  // style is fetched again before each of its three properties, while the layer is put on the
  // element itself. The last part of an entry is the variant type of the argument, such as VT_R8
  // for the width.
  EXPECT_EQ(CallsSummary(), (std::vector<std::string>{
                                "Draft1.Selection:get",
                                "Draft1.selection2.QueryInterface:query",
                                "Draft1.selection2.Count:get",
                                "Draft1.selection2.Item:get:VT_I4",
                                "label.Type:get",
                                "Draft1.selection2.Item:get:VT_I4",
                                "line2.Type:get",
                                "line2.Layer:put:VT_BSTR",
                                "line2.Style:get",
                                "line2.style.LinearColor:put:VT_I4",
                                "line2.Style:get",
                                "line2.style.Width:put:VT_R8",
                                "line2.Style:get",
                                "line2.style.DashName:put:VT_BSTR",
                                "Draft1.selection2.Member6:call",
                                "Draft1.selection2.Member9:call",
                            }));
}

// A selection without eligible elements differs from an empty one: there is no message, and both
// closing calls are still made.
TEST_F(CopyTest, OnlyIneligibleElementsStillGetTheClosingCalls) {
  StartAndSelect({"label"});
  session.CopySourceStyle();
  EXPECT_TRUE(form.messages.empty());
  EXPECT_EQ(PropsOf("label"), (Props{u"Notes", 0x00FF00, 0.1, u"Dot"}));
  EXPECT_EQ(CountCalls("Draft1.selection", "Member6"), 1);
  EXPECT_EQ(CountCalls("Draft1.selection", "Member9"), 1);
}

// One state of the four check boxes and what "line2" must hold after a copy with it, starting from
// kDefault.
struct BoxesCase {
  const char* name;
  std::array<int, 4> values;  // Layer, Color, Width, Line type
  Props expected;
};
void PrintTo(const BoxesCase& c, std::ostream* os) { *os << c.name; }

// CopyTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base. The other suites here do the
// same.
class CheckBoxes : public CopyTest, public ::testing::WithParamInterface<BoxesCase> {};

TEST_P(CheckBoxes, WriteExactlyTheTickedProperties) {
  StartAndSelect({"line2"});
  form.values = GetParam().values;
  session.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), GetParam().expected);
  // Every element is still visited and the run still closes.
  EXPECT_EQ(CountCalls("line2", "Type"), 1);
  EXPECT_EQ(CountCalls("Draft1.selection", "Member9"), 1);
  // A property not ticked is not even reached for: no style read without a style write.
  int ticked_styles = (GetParam().values[1] == 1) + (GetParam().values[2] == 1) + (GetParam().values[3] == 1);
  // The layer needs no style, so its box is left out of the sum. The "color" case gives 1, while
  // "layer" and "grayed" give 0.
  EXPECT_EQ(CountCalls("line2", "Style"), ticked_styles);
}

// Each single-box case differs from kDefault in one field, so two boxes wired the wrong way round
// would fail. The case names become part of the test names, which GoogleTest requires to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Combinations, CheckBoxes,
    ::testing::Values(BoxesCase{"none", {0, 0, 0, 0}, {u"Default", 0, 0.25, u"Continuous"}},
                      BoxesCase{"layer", {1, 0, 0, 0}, {u"Walls", 0, 0.25, u"Continuous"}},
                      BoxesCase{"color", {0, 1, 0, 0}, {u"Default", 0x0000FF, 0.25, u"Continuous"}},
                      BoxesCase{"width", {0, 0, 1, 0}, {u"Default", 0, 0.5, u"Continuous"}},
                      BoxesCase{"lineType", {0, 0, 0, 1}, {u"Default", 0, 0.25, u"Dash"}},
                      // Only 1 counts as ticked; a grayed box (2) does not.
                      BoxesCase{"grayed", {2, 2, 2, 2}, {u"Default", 0, 0.25, u"Continuous"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The dash name the source has at start-up, and the one a destination must hold after the copy.
struct DashCase {
  const char* name;
  std::u16string captured;
  std::u16string written;
};
void PrintTo(const DashCase& c, std::ostream* os) { *os << c.name; }

class DashNameRule : public CopyTest, public ::testing::WithParamInterface<DashCase> {};

TEST_P(DashNameRule, BlankBecomesContinuousAndAnythingElseIsWrittenAsCaptured) {
  // Has to come before StartAndSelect, since start-up is when the source's values are captured.
  host.element("source").dashName = GetParam().captured;
  // None of the cases expects "Dot", so finding "Continuous" afterwards proves it was written and
  // was not just the element's default.
  host.element("line2").dashName = u"Dot";
  StartAndSelect({"line2"});
  session.CopySourceStyle();
  EXPECT_EQ(host.element("line2").dashName, GetParam().written);
}

// Blank means empty or made of spaces alone. A tab is written as it is, and "  Dash Dot " keeps
// its outer spaces, so the name is tested for blankness but not trimmed.
INSTANTIATE_TEST_SUITE_P(Names, DashNameRule,
                         ::testing::Values(DashCase{"empty", u"", u"Continuous"},
                                           DashCase{"spaces", u"   ", u"Continuous"},
                                           DashCase{"padded", u"  Dash Dot ", u"  Dash Dot "},
                                           DashCase{"tabIsNotBlank", u"\t", u"\t"}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The source is written like any other destination, from the captured values. Its blank dash name
// therefore comes back as "Continuous", the one field that changes.
TEST_F(CopyTest, SourceAmongDestinationsGetsItsOwnValuesAgain) {
  host.element("source").dashName = u"";
  StartAndSelect({"source", "circle"});
  session.CopySourceStyle();
  EXPECT_EQ(PropsOf("source"), (Props{u"Walls", 0x0000FF, 0.5, u"Continuous"}));
  EXPECT_EQ(PropsOf("circle"), (Props{u"Walls", 0x0000FF, 0.5, u"Continuous"}));
}

TEST_F(CopyTest, APropertyThatWasNotCapturedIsNeverWritten) {
  // Set before start-up, so the capture gets the source's layer but none of the three properties
  // that are reached through its style.
  Script({Refuse("source", "Style", host::hr::kException, u"No style")});
  StartAndSelect({"line2"});
  // Lifts the refusal before the copy. The missing style writes can then only come from the failed
  // capture, not from a host that still refuses.
  Script({});
  session.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), (Props{u"Walls", 0, 0.25, u"Continuous"}));
  EXPECT_EQ(CountCalls("line2", "Style"), 0);
}

// "other" is an eligible line selected in the second document, so a run that followed the wrong
// document would change it and leave "line2" at its defaults.
TEST_F(CopyTest, MatchReadsTheStartUpDocumentEvenAfterAnotherBecameActive) {
  StartAndSelect({"line2"});
  host.AddDocument("Draft2", kDraft);
  host.AddElement("Draft2", Element("other", kLine));
  host.Select("Draft2", {"other"});
  session.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), kSource);
  EXPECT_EQ(PropsOf("other"), kDefault);
}

TEST_F(CopyTest, TheSourceStaysAsCapturedWhateverHappensToTheElement) {
  StartAndSelect({"line2"});
  // Changes the element after its capture. Both copies must still write "Walls", which shows that
  // the source is not read again.
  host.element("source").layer = u"Changed";
  session.CopySourceStyle();
  session.CopySourceStyle();  // twice: the same values again
  EXPECT_EQ(PropsOf("line2"), kSource);
  EXPECT_EQ(session.state().strLayer, u"Walls");
}

TEST_F(CopyTest, ARefusedWriteStopsTheRunAndIsReported) {
  // Three eligible elements with the failure set on the middle one, so the test can tell what
  // happened before, at and after it.
  StartAndSelect({"line2", "circle", "source"});
  Script({Refuse("circle.style", "Width", host::hr::kException, u"Width is locked.")});
  session.CopySourceStyle();

  // An assertion, because the checks below index the first message.
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0].icon, MessageIcon::Error);
  const std::string text = host::ToAsciiLossy(form.messages[0].text);
  EXPECT_NE(text.find("object 2 of 3"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Width\""), std::string::npos) << text;
  EXPECT_NE(text.find("Width is locked."), std::string::npos) << text;
  // Earlier writes stay; nothing after the failing one happens.
  EXPECT_EQ(PropsOf("line2"), kSource);
  // The write order is layer, color, width, line type. With the width refused, the first two are
  // new and the last two still have their defaults.
  EXPECT_EQ(PropsOf("circle"), (Props{u"Walls", 0x0000FF, 0.25, u"Continuous"}));
  // "source" is the third object. Its type is not even read, so the loop ended at the failure, and
  // the closing calls were left out as well.
  EXPECT_EQ(CountCalls("source", "Type"), 0);
  EXPECT_EQ(CountCalls("Draft1.selection", "Member6"), 0);

  // The tool stays open and a later Match runs normally.
  Script({});
  // Drops the first run's message, so that the emptiness check below speaks for the second run
  // alone.
  form.messages.clear();
  session.CopySourceStyle();
  EXPECT_TRUE(form.messages.empty());
  EXPECT_EQ(PropsOf("circle"), kSource);
}

// One refusal and the fragments its message must contain. The wording around them is left open
// here; the MatchStops suite compares whole messages.
struct FailureCase {
  const char* name;
  Scripted refusal;
  std::vector<const char*> mentions;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MatchFailure : public CopyTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MatchFailure, SaysWhereAndWhat) {
  // "label" is object 1 and gets no writes, so a refusal on "line2" is met at object 2.
  StartAndSelect({"label", "line2"});
  Script({GetParam().refusal});
  session.CopySourceStyle();
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0].icon, MessageIcon::Error);
  const std::string text = host::ToAsciiLossy(form.messages[0].text);
  for (const char* mention : GetParam().mentions) EXPECT_NE(text.find(mention), std::string::npos) << text;
}

// The positions follow from the selection of "label" and "line2". A refused "Type" on "label" is
// reported as object 1 of 2, and a refusal on the second use of "Item" as object 2 of 2.
INSTANTIATE_TEST_SUITE_P(
    Failures, MatchFailure,
    ::testing::Values(
        // clang-format off
        FailureCase{"selection", Refuse("Draft1", "Selection", host::hr::kFail),
                    {"before the first object", "0x80004005"}},
        FailureCase{"count", Refuse("Draft1.selection", "Count", host::hr::kException, u"Busy drawing."),
                    {"\"Count\"", "Busy drawing."}},
        FailureCase{"item", Refuse("Draft1.selection", "Item").OnUse(2), {"object 2 of 2", "\"Item\""}},
        FailureCase{"type", Refuse("label", "Type"), {"object 1 of 2", "\"Type\""}},
        FailureCase{"closing", Refuse("Draft1.selection", "Member6"), {"all 2 objects were processed", "member 6"}},
        FailureCase{"hostGone", Refuse("line2", "Layer", host::hr::kServerUnavailable),
                    {"Solid Edge is no longer running"}},
        FailureCase{"hostBusy", Refuse("line2", "Layer", host::hr::kRetryLater), {"busy", "\"Layer\""}}),
    // clang-format on
    [](const auto& instance) { return std::string(instance.param.name); });

// The whole message for each way a run can stop: the member, what the host gave or did,
// where the run was, and what the drawing keeps of it.
struct StopCase {
  const char* name;
  std::vector<std::string> selected;
  std::vector<Scripted> script;  // after start-up
  // A view that owns nothing: it has to point at a literal or a constant that lives as long as the
  // program, because the cases are kept until the tests run.
  std::u16string_view text;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class MatchStops : public CopyTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(MatchStops, WithAMessageThatSaysWhatHappened) {
  StartAndSelect(GetParam().selected);
  // Set after start-up, which uses some of the same members and would otherwise meet the scripted
  // step first.
  Script(GetParam().script);
  session.CopySourceStyle();
  ASSERT_EQ(form.messages.size(), 1u);
  // Both sides go through the same conversion, so a mismatch is printed as readable text.
  EXPECT_EQ(host::ToAsciiLossy(form.messages[0].text), host::ToAsciiLossy(GetParam().text));
  EXPECT_EQ(form.messages[0].icon, MessageIcon::Error);
  // An ordinary failure needs no second opinion from the host.
  EXPECT_EQ(CountCalls("app", "ActiveDocument"), 0);
}

// The text of a stop depends on how far the writes got. For "styleGivesANullObjectForTheColor" the
// run reaches "circle" as object 2, writes its layer, then gets no style for the color, so the
// message says the layer is already new. A count of 1e10 is a number but exceeds the 32-bit
// maximum of 2147483647, which gives 0x8002000A; the text "two" gives 0x80020005. An empty value
// and a null object are both reported as nothing.
INSTANTIATE_TEST_SUITE_P(
    Messages, MatchStops,
    ::testing::Values(
        StopCase{"typeNotANumber",
                 {"label", "line2"},
                 {Answer("line2", "Type", host::Value::Str(u"Line"))},
                 u"Match stopped at object 2 of 2: Solid Edge gave the text \"Line\" for \"Type\", where a number "
                 u"was needed.\n\nError 0x80020005.\n\nObject 1 keeps what was copied to it. Nothing was copied to "
                 u"object 2."},
        StopCase{"countNotANumber",
                 {"line2"},
                 {Answer("Draft1.selection", "Count", host::Value::Str(u"two"))},
                 u"Match stopped before the first object: Solid Edge gave the text \"two\" for \"Count\", where a "
                 u"32-bit integer was needed.\n\nError 0x80020005.\n\nNothing was copied."},
        StopCase{"countTooLarge",
                 {"line2"},
                 {Answer("Draft1.selection", "Count", host::Value::R8(1e10))},
                 u"Match stopped before the first object: Solid Edge gave the number 10000000000 for \"Count\", "
                 u"where a 32-bit integer was needed.\n\nError 0x8002000A.\n\nNothing was copied."},
        StopCase{"selectionGivesNothing",
                 {"line2"},
                 {Answer("Draft1", "Selection", host::Value::Object({}))},
                 u"Match stopped before the first object: Solid Edge gave nothing for \"Selection\", where an "
                 u"object was needed.\n\nError 0x80020005.\n\nNothing was copied."},
        StopCase{"itemGivesNothing",
                 {"line2", "circle"},
                 {Answer("Draft1.selection", "Item", host::Value()).OnUse(2)},
                 match_message::kItemGaveNothingAtObject2Of2},
        StopCase{"styleGivesNothingOnTheFirstObject",
                 {"line2"},
                 {Answer("line2", "Style", host::Value())},
                 match_message::kStyleGaveNothingAtObject1Of1},
        StopCase{"styleGivesANullObjectForTheColor",
                 {"label", "circle"},
                 {Answer("circle", "Style", host::Value::Object({}))},
                 u"Match stopped at object 2 of 2: Solid Edge gave nothing for \"Style\", where an object was "
                 u"needed.\n\nError 0x80020005.\n\nObject 1 keeps what was copied to it. Object 2 already has its "
                 u"new layer."},
        StopCase{"writeRefusedAfterTwoProperties",
                 {"line2", "label", "circle"},
                 {Refuse("circle.style", "Width", host::hr::kException, u"Width is locked.")},
                 match_message::kWidthLockedAtObject3Of3},
        StopCase{"busyAtTheFirstWrite",
                 {"line2"},
                 {Refuse("line2", "Layer", host::hr::kRetryLater)},
                 match_message::kBusyAtObject1Of1},
        StopCase{"closingCallRefused",
                 {"line2", "circle"},
                 {Refuse("Draft1.selection", "Member9")},
                 match_message::kMember9RefusedAfterAll2},
        StopCase{"closingCallRefusedAfterOneObject",
                 {"label"},
                 {Refuse("Draft1.selection", "Member6", host::hr::kFail, u"Not now.")},
                 match_message::kMember6RefusedAfterTheOnly}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A host that has gone, and an object cut off from a host that still runs, which only a
// question to the application tells apart.
struct CutOffCase {
  const char* name;
  std::vector<Scripted> refusals;
  std::u16string_view text;
  int probes;  // reads of the application's active document after the failure
};
void PrintTo(const CutOffCase& c, std::ostream* os) { *os << c.name; }

class MatchCutOff : public CopyTest, public ::testing::WithParamInterface<CutOffCase> {};

TEST_P(MatchCutOff, SaysWhetherSolidEdgeOrOnlyTheDocumentIsGone) {
  // Clears the log after start-up has read the active document, so the probe count below starts
  // from zero.
  StartAndSelect({"line2", "circle"});
  Script(GetParam().refusals);
  session.CopySourceStyle();
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(host::ToAsciiLossy(form.messages[0].text), host::ToAsciiLossy(GetParam().text));
  EXPECT_EQ(CountCalls("app", "ActiveDocument"), GetParam().probes);
}

constexpr std::u16string_view kDocumentClosed = match_message::kDocumentClosedBeforeTheFirst;
// Shared by the codes that prove the host gone and by a cut-off whose follow-up question also
// fails; the user reads the same text either way.
constexpr std::u16string_view kGoneAtTheStart =
    u"Solid Edge is no longer running. Match stopped before the first object.\n\nStart Solid Edge and Quorvel "
    u"again to go on.";

// Built by a function because the loops turn lists of codes into cases. Cases from one loop share
// a name, which the index added at the instantiation tells apart.
std::vector<CutOffCase> CutOffCases() {
  std::vector<CutOffCase> cases;
  // Every code of a host process that is gone, at once, without asking.
  for (std::int32_t code : {host::hr::kServerUnavailable, host::hr::kCallFailed, host::hr::kCallFailedNotRun,
                            host::hr::kServerDied, host::hr::kServerDiedNotRun})
    cases.push_back({"gone", {Refuse("Draft1", "Selection", code)}, kGoneAtTheStart, 0});
  // Every code of a cut-off object: the host still answers, so it was the document.
  for (std::int32_t code : {host::hr::kDisconnected, host::hr::kObjectNotConnected, host::hr::kUnknownInterface})
    cases.push_back({"documentClosed", {Refuse("Draft1", "Selection", code)}, kDocumentClosed, 1});
  // The first refusal leaves open whether the document or the host is gone. The second answers
  // that question with a code of a host that is gone, so one probe is made and the message is the
  // one for a stopped host.
  cases.push_back({"cutOffAndTheHostGone",
                   {Refuse("Draft1", "Selection", host::hr::kDisconnected),
                    Refuse("app", "ActiveDocument", host::hr::kServerUnavailable)},
                   kGoneAtTheStart,
                   1});
  // An application that answers with an error of its own still answers.
  cases.push_back({"hostAnswersWithAnError",
                   {Refuse("Draft1", "Selection", host::hr::kDisconnected), Refuse("app", "ActiveDocument")},
                   kDocumentClosed,
                   1});
  // The color is refused after the layer of the same element was written, so the cut-off comes at
  // object 2 with part of its properties already copied.
  cases.push_back({"elementCutOff",
                   {Refuse("circle.style", "LinearColor", host::hr::kDisconnected)},
                   match_message::kElement2Of2CutOff,
                   1});
  // Here the loop has finished, so the message speaks of all objects instead of a position.
  cases.push_back({"closingCallCutOff",
                   {Refuse("Draft1.selection", "Member6", host::hr::kUnknownInterface)},
                   u"The Draft document Quorvel started with is no longer open in Solid Edge. Match stopped after "
                   u"all 2 objects were processed.\n\nEvery object keeps what was copied to it.\n\nClose Quorvel, "
                   u"then select a source object in an open Draft document and start Quorvel again.",
                   1});
  return cases;
}

// The index keeps the names unique, as GoogleTest requires: the five host codes become gone_0 to
// gone_4, and the next three documentClosed_5 to documentClosed_7.
INSTANTIATE_TEST_SUITE_P(Codes, MatchCutOff, ::testing::ValuesIn(CutOffCases()), [](const auto& instance) {
  return std::string(instance.param.name) + "_" + std::to_string(instance.index);
});

TEST_F(CopyTest, ASecondMatchArrivingDuringARunIsIgnored) {
  StartAndSelect({"line2", "circle"});
  int nested = 0;
  // The form calls this when its boxes are read, which is in the middle of a run. The counter lets
  // only the first read start a nested copy, so later reads in the same run do not.
  form.onCheckRead = [&] {
    if (nested++ == 0) session.CopySourceStyle();  // as if a pumped message pressed Match again
  };
  session.CopySourceStyle();
  // A nested run that was let in would have read Count a second time and made the closing calls
  // twice.
  EXPECT_EQ(CountCalls("Draft1.selection", "Count"), 1);
  EXPECT_EQ(CountCalls("Draft1.selection", "Member9"), 1);
  EXPECT_EQ(PropsOf("circle"), kSource);

  // Also drops the callback's reference to the local counter before the test body ends.
  form.onCheckRead = nullptr;
  session.CopySourceStyle();  // and the guard is down again afterwards
  // The log was not cleared in between, so this is one read from each of the two runs.
  EXPECT_EQ(CountCalls("Draft1.selection", "Count"), 2);
}

// Counts what the session still holds after a run: the last element and two selections, but no
// style.
TEST_F(CopyTest, ReferencesAreHeldOnlyAsLongAsTheStateSays) {
  StartAndSelect({"line2", "circle"});
  session.CopySourceStyle();
  EXPECT_EQ(host.LiveStyles(), 0);
  EXPECT_EQ(host.RefsOf("circle"), 1);  // objDest: the last element visited
  // "line2" was visited first, and its reference was given up when "circle" took its place.
  EXPECT_EQ(host.RefsOf("line2"), 0);
  EXPECT_EQ(host.RefsOf("Draft1.selection1"), 1);  // objSourceSel
  EXPECT_EQ(host.RefsOf("Draft1.selection2"), 1);  // objDestSel

  // The next Match's selection takes the place of this one's; start-up's stays held.
  session.CopySourceStyle();
  // Selection objects are numbered in the order they are handed out: 1 at start-up, 2 for the
  // first copy, 3 for the second.
  EXPECT_EQ(host.RefsOf("Draft1.selection1"), 1);
  EXPECT_EQ(host.RefsOf("Draft1.selection2"), 0);
  EXPECT_EQ(host.RefsOf("Draft1.selection3"), 1);
}

}  // namespace
}  // namespace quorvel_test
