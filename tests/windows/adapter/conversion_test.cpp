// The system's own conversions against the table the portable rules are held to.
#include <gtest/gtest.h>

#include "host/com/com_automation.h"
#include "host/com/scoped.h"
#include "tests/conversion_cases.h"

namespace {

TEST(ComConversions, VariantChangeTypeAgreesWithTheSharedTable) {
  host::com::UniqueCoInitialize apartment;
  ASSERT_TRUE(apartment.ok());
  host::com::ComAutomation automation;
  conversion_cases::ExpectTable(automation);
}

}  // namespace
