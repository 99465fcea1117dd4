#include "core/eligibility.h"

#include <algorithm>

#include "host/solid_edge.h"
#include "host/value.h"

namespace core {

bool IsEligible(const host::Ref& element, const host::Automation& automation) {
  host::Value type = element.GetByName(host::solid_edge::element::kType);
  // No value is no type: nothing matches it. (Empty would convert to 0, which matches
  // nothing either, but saying so keeps the rule visible.)
  if (type.type() == host::ValueType::Empty || type.type() == host::ValueType::Null) return false;
  // Compared as numbers, so a code the host reports as text or as a double still counts,
  // while a fractional value never equals a code by rounding.
  double code = automation.ToDouble(type, host::solid_edge::element::kType);
  return std::any_of(EligibleTypeCodes.begin(), EligibleTypeCodes.end(),
                     [code](std::int32_t eligible) { return code == eligible; });
}

}  // namespace core
