// The portable conversion rules against the shared table (the Windows tests hold the
// system's own conversions to the same table).
#include <gtest/gtest.h>

#include "host/automation.h"
#include "host/error.h"
#include "tests/conversion_cases.h"

namespace {

// Converts by the portable rules, which are host::Automation's defaults.
class PortableAutomation final : public host::Automation {
 public:
  host::Ref GetActiveObject(std::u16string_view) override {
    throw host::HostError(host::hr::kUnavailable, host::Operation::Attach, u"none");
  }
};

TEST(PortableConversions, AgreeWithTheSharedTable) {
  PortableAutomation automation;
  conversion_cases::ExpectTable(automation);
}

}  // namespace
