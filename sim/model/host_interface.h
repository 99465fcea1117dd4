// Solid Edge's automation interface as the simulated host answers it: the ProgID, each
// typed object's interface id and members, the members reached by name, the Draft document
// kind and the type codes of the drawing elements. Written from the host's documented
// interface and kept apart from the program's own description of it in host/, so that a
// slip on either side shows as a call the other refuses. Over COM, hostsim's objects take
// the typed members from its type library (sim/server/hostsim.idl), which says the same;
// this is the statement for the model, which also runs without COM.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "host/object.h"

namespace sim::host_interface {

inline constexpr std::u16string_view kProgId = u"SolidEdge.Application";

// A typed object's members by dispatch id, with the names hostsim's call log gives them.
namespace application {
inline constexpr host::Guid kIid{0xDED89DB0, 0x45B6, 0x11CE, {0xB3, 0x07, 0x08, 0x00, 0x36, 0x3A, 0x1E, 0x02}};
inline constexpr host::Member kActiveDocument{2, u"ActiveDocument"};
inline constexpr host::Member kMembers[] = {kActiveDocument};
}  // namespace application

namespace document {
inline constexpr host::Guid kIid{0x016B11FB, 0xCDC0, 0x11CE, {0xA0, 0x35, 0x08, 0x00, 0x36, 0x01, 0xE5, 0x3B}};
inline constexpr host::Member kKind{70, u"DocumentKind"};
inline constexpr host::Member kSelection{39, u"Selection"};
inline constexpr host::Member kMembers[] = {kKind, kSelection};
inline constexpr std::int32_t kDraft = 2;  // what kKind answers for a Draft document
}  // namespace document

namespace selection {
inline constexpr host::Guid kIid{0xF9293970, 0x4812, 0x11CE, {0x96, 0x47, 0x08, 0x00, 0x36, 0x7E, 0x05, 0x02}};
inline constexpr host::Member kCount{3, u"Count"};
inline constexpr host::Member kItem{0, u"Item"};  // the default member, one argument: the position from 1
// Two methods that a client calls after editing the selected elements, named as the type
// library names them.
inline constexpr host::Member kClosingCall1{6, u"Member6"};
inline constexpr host::Member kClosingCall2{9, u"Member9"};
inline constexpr host::Member kMembers[] = {kCount, kItem, kClosingCall1, kClosingCall2};
}  // namespace selection

// Elements and their style objects are plain automation objects, reached by name.
namespace element {
inline constexpr std::u16string_view kType = u"Type", kLayer = u"Layer", kStyle = u"Style";
inline constexpr std::u16string_view kMembers[] = {kType, kLayer, kStyle};

// "Type" as the host answers it for its drawing elements (points, lines, arcs, circles,
// ellipses and curves), given here as the 32-bit patterns scenario files write them in.
// Which code is which kind is hostsim's own pairing, for the sheet's looks.
constexpr std::int32_t Code(std::uint32_t pattern) { return std::bit_cast<std::int32_t>(pattern); }
inline constexpr std::array<std::int32_t, 7> kDrawingTypeCodes{
    Code(0x2D4E13C0), Code(0x9D650A00), Code(0x902AD280), Code(0xA3494010),
    Code(0xDE359E40), Code(0x94834300), Code(0x98F8BC10),
};
}  // namespace element

namespace style {
inline constexpr std::u16string_view kLinearColor = u"LinearColor", kWidth = u"Width", kDashName = u"DashName";
inline constexpr std::u16string_view kMembers[] = {kLinearColor, kWidth, kDashName};
}  // namespace style

}  // namespace sim::host_interface
