// The part of Solid Edge's automation model that Quorvel uses: identifiers, dispatch ids
// and member names. Everything the program sends to the host is named here.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/object.h"

namespace host::solid_edge {

inline constexpr std::u16string_view kProgId = u"SolidEdge.Application";

inline constexpr Guid kApplicationIid{0xDED89DB0, 0x45B6, 0x11CE, {0xB3, 0x07, 0x08, 0x00, 0x36, 0x3A, 0x1E, 0x02}};
inline constexpr Guid kDocumentIid{0x016B11FB, 0xCDC0, 0x11CE, {0xA0, 0x35, 0x08, 0x00, 0x36, 0x01, 0xE5, 0x3B}};
inline constexpr Guid kSelectionIid{0xF9293970, 0x4812, 0x11CE, {0x96, 0x47, 0x08, 0x00, 0x36, 0x7E, 0x05, 0x02}};

namespace application {
inline constexpr Member kActiveDocument{2, u"ActiveDocument"};
}

namespace document {
inline constexpr Member kKind{70, u"DocumentKind"};
inline constexpr Member kSelection{39, u"Selection"};
inline constexpr std::int32_t kDraft = 2;
}  // namespace document

namespace selection {
inline constexpr Member kCount{3, u"Count"};
inline constexpr Member kItem{0, u"Item"};  // the default member; position counts from 1
// Made after every copy run; the program relies on nothing they return.
inline constexpr Member kClosingCall1{6, u"member 6"};
inline constexpr Member kClosingCall2{9, u"member 9"};
}  // namespace selection

// Members of elements and style objects, reached by name.
namespace element {
inline constexpr std::u16string_view kType = u"Type";
inline constexpr std::u16string_view kLayer = u"Layer";
inline constexpr std::u16string_view kStyle = u"Style";
}  // namespace element

namespace style {
inline constexpr std::u16string_view kLinearColor = u"LinearColor";
inline constexpr std::u16string_view kWidth = u"Width";
inline constexpr std::u16string_view kDashName = u"DashName";
}  // namespace style

}  // namespace host::solid_edge
