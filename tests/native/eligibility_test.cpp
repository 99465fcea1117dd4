#include "tests/native/fixture.h"

namespace quorvel_test {
namespace {

struct TypeCase {
  const char* name;
  host::Value type;
  bool eligible;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

// The first selected element, as the host hands it to a client.
host::Ref FirstSelected(sim::Host& drawing) {
  namespace se = host::solid_edge;
  host::Ref selection = drawing.Application()
                            .Get(se::application::kActiveDocument)
                            .AsObject(se::application::kActiveDocument.name)
                            .Get(se::document::kSelection)
                            .AsObject(se::document::kSelection.name);
  return selection.Get(se::selection::kItem, {host::Value::I4(1)}).AsObject(se::selection::kItem.name);
}

class Eligibility : public QuorvelTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(Eligibility, ComparesTypeWithTheSevenCodes) {
  host.element("line2").type = GetParam().type;
  host.Select("Draft1", {"line2"});
  host::Ref element = FirstSelected(host);
  EXPECT_EQ(core::IsEligible(element, host), GetParam().eligible);
}

std::vector<TypeCase> TypeCases() {
  std::vector<TypeCase> cases;
  for (std::int32_t code : core::EligibleTypeCodes) cases.push_back({"code", host::Value::I4(code), true});
  cases.push_back({"zero", host::Value::I4(0), false});
  cases.push_back({"other", host::Value::I4(123), false});
  cases.push_back({"unsignedPatternOfALine", host::Value::R8(2640644608.0), false});  // 0x9D650A00
  cases.push_back({"empty", host::Value(), false});
  cases.push_back({"null", host::Value::Null(), false});
  cases.push_back({"codeAsText", host::Value::Str(u" -1654322688 "), true});
  cases.push_back({"codeAsDouble", host::Value::R8(760091584.0), true});
  cases.push_back({"nearlyACode", host::Value::R8(760091584.5), false});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Types, Eligibility, ::testing::ValuesIn(TypeCases()),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.index); });

TEST_F(QuorvelTest, ATypeThatIsNotANumberIsAFailureNotAnAnswer) {
  host.element("source").type = host::Value::Str(u"line");
  host::Ref source = FirstSelected(host);
  EXPECT_THROW(core::IsEligible(source, host), host::HostError);
}

}  // namespace
}  // namespace quorvel_test
