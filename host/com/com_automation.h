// The automation runtime of Windows: the running host found through the running object
// table, and values converted by the system's own rules.
#pragma once

#include "host/automation.h"
#include "host/com/message_filter.h"
#include "host/com/retry.h"
#include "win32/message_filter_registration.h"

namespace host::com {

// Lives on the program's thread, which must already be a single-threaded apartment
// (UniqueCoInitialize) and stay one for as long as any reference it made is held. Registers
// the thread's message filter for its lifetime; outside a single-threaded apartment COM takes
// none, and the adapter's own retry still applies.
class ComAutomation final : public Automation {
 public:
  explicit ComAutomation(RetryPolicy policy = {});

  // How long and how often every host operation waits for a busy host.
  const RetryPolicy& retryPolicy() const { return policy_; }

  // CLSIDFromProgID, then GetActiveObject: the object as the host registered it, as an
  // untyped reference. Every failure is an Attach failure; MK_E_UNAVAILABLE means that no
  // such object is running.
  Ref GetActiveObject(std::u16string_view prog_id) override;

  // VariantChangeType with no flags, in the user's locale, exactly as other automation
  // clients of the host convert. An object is never converted: that would call its default
  // member, which is a host call and not a conversion.
  Text ToText(const Value& value, std::u16string_view member) const override;
  std::int32_t ToInt32(const Value& value, std::u16string_view member) const override;
  double ToDouble(const Value& value, std::u16string_view member) const override;

 private:
  RetryPolicy policy_;
  MessageFilter filter_;
  win32::UniqueMessageFilterRegistration filterRegistration_;
};

}  // namespace host::com
