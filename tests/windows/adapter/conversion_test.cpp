// The system's own conversions against the table the portable rules are held to.
#include <gtest/gtest.h>

#include "host/com/com_automation.h"
#include "tests/conversion_cases.h"
#include "win32/com.h"

namespace {

TEST(ComConversions, VariantChangeTypeAgreesWithTheSharedTable) {
  win32::UniqueCoInitialize apartment;
  ASSERT_TRUE(apartment.ok());
  host::com::ComAutomation automation;
  conversion_cases::ExpectTable(automation);
}

}  // namespace
