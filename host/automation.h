// The automation runtime the program runs on: finding the running host, and converting
// the values that come back by that runtime's rules.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/object.h"
#include "host/value.h"

namespace host {

class Automation {
 public:
  // The running object registered under `prog_id`, as it was registered (untyped).
  // Throws HostError (Operation::Attach) when there is none.
  virtual Ref GetActiveObject(std::u16string_view prog_id) = 0;

  // `member` is the member the value was read from: a value that does not convert is
  // reported as that member's failure.
  virtual Text ToText(const Value& value, std::u16string_view member) const { return ToTextPortable(value, member); }
  virtual std::int32_t ToInt32(const Value& value, std::u16string_view member) const {
    return ToInt32Portable(value, member);
  }
  virtual double ToDouble(const Value& value, std::u16string_view member) const {
    return ToDoublePortable(value, member);
  }

 protected:
  ~Automation() = default;
};

}  // namespace host
