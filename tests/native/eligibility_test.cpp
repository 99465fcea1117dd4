/*
 * Checks which type values core::IsEligible accepts, by putting each on an element, selecting it
 * and fetching it as a client would. Values that can be compared with the codes get a yes or no,
 * while text that is no number has to throw.
 */
#include "tests/native/fixture.h"

namespace quorvel_test {
namespace {

struct TypeCase {
  const char* name;
  // A variant rather than an integer, so that text, doubles, empty and null can be tried as well.
  host::Value type;
  bool eligible;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class Eligibility : public QuorvelTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(Eligibility, ComparesTypeWithTheSevenCodes) {
  host.element("line2").type = GetParam().type;
  host.Select("Draft1", {"line2"});
  host::Ref element = FirstSelected(host);
  EXPECT_EQ(core::IsEligible(element, host), GetParam().eligible);
}

// The seven codes written out, not taken from core::EligibleTypeCodes: a mistyped code there
// must fail here.
const TypeCase kTypeCases[] = {
    {"code1", host::Value::I4(760091584), true},    // 0x2D4E13C0
    {"code2", host::Value::I4(-1654322688), true},  // 0x9D650A00
    {"code3", host::Value::I4(-1876241792), true},  // 0x902AD280
    {"code4", host::Value::I4(-1555480560), true},  // 0xA3494010
    {"code5", host::Value::I4(-566911424), true},   // 0xDE359E40
    {"code6", host::Value::I4(-1803336960), true},  // 0x94834300
    {"code7", host::Value::I4(-1728529392), true},  // 0x98F8BC10
    {"zero", host::Value::I4(0), false},
    {"other", host::Value::I4(123), false},
    {"unsignedPatternOfALine", host::Value::R8(2640644608.0), false},  // 0x9D650A00
    {"empty", host::Value(), false},
    {"null", host::Value::Null(), false},
    {"codeAsText", host::Value::Str(u" -1654322688 "), true},
    {"codeAsDouble", host::Value::R8(760091584.0), true},
    {"nearlyACode", host::Value::R8(760091584.5), false},
};

// Values are compared as numbers, not bit patterns: 2640644608 is -1654322688 plus 4294967296, the
// same 32 bits read as unsigned, and is not accepted. Nor is 760091584.5 rounded to a code.
INSTANTIATE_TEST_SUITE_P(Types, Eligibility, ::testing::ValuesIn(kTypeCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The fixture has already selected "source", so no selection is needed here.
TEST_F(QuorvelTest, ATypeThatIsNotANumberIsAFailureNotAnAnswer) {
  host.element("source").type = host::Value::Str(u"line");
  host::Ref source = FirstSelected(host);
  EXPECT_THROW(core::IsEligible(source, host), host::HostError);
}

}  // namespace
}  // namespace quorvel_test
