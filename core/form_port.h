// What the main window gives the tool's logic.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/property.h"

namespace core {

// The message box's own icon flags, which the window passes on as they are (it checks them).
enum class MessageIcon : std::uint32_t {
  Error = 16,  // stop sign
  Information = 64,
};

inline constexpr int kTicked = 1;  // a check box's Value when ticked (the window checks it)

// One of the program's fixed messages, with its icon.
struct Message {
  std::u16string_view text;
  MessageIcon icon;
  bool operator==(const Message&) const = default;
};

class FormPort {
 public:
  // A modal box with OK only; its title is the main window's caption read now.
  virtual void ShowMessage(std::u16string_view text, MessageIcon icon) = 0;
  // The Value of the property's check box: kTicked, or anything else for not ticked.
  virtual int CheckValue(Property property) = 0;

 protected:
  ~FormPort() = default;
};

}  // namespace core
