#include "core/line_type.h"

namespace core {

host::Text DashNameToWrite(const host::Text& captured) {
  // U+0020 only: other white space is part of the name.
  const bool blank = captured.find_first_not_of(u' ') == host::Text::npos;
  return blank ? host::Text(u"Continuous") : captured;
}

}  // namespace core
