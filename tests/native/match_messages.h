// Whole messages of a Match that stopped, each written out once: match_failure_test holds the
// wording against what failed and how far the run got, copy_test the runs that lead to it.
#pragma once

#include <string_view>

namespace quorvel_test::match_message {

inline constexpr std::u16string_view kItemGaveNothingAtObject2Of2 =
    u"Match stopped at object 2 of 2: Solid Edge gave nothing for \"Item\" at position 2, where an object was "
    u"needed.\n\nError 0x80020005.\n\nObject 1 keeps what was copied to it. Nothing was copied to object 2.";
inline constexpr std::u16string_view kStyleGaveNothingAtObject1Of1 =
    u"Match stopped at object 1 of 1: Solid Edge gave nothing for \"Style\", where an object was needed.\n\n"
    u"Error 0x80020005.\n\nObject 1 already has its new layer.";
inline constexpr std::u16string_view kWidthLockedAtObject3Of3 =
    u"Match stopped at object 3 of 3: Solid Edge refused to set \"Width\".\n\nWidth is locked. (0x80020009)\n\n"
    u"Objects 1 and 2 keep what was copied to them. Object 3 already has its new layer and color.";
inline constexpr std::u16string_view kBusyAtObject1Of1 =
    u"Match stopped at object 1 of 1: Solid Edge refused to set \"Layer\", because it stayed busy.\n\n"
    u"Error 0x8001010A.\n\nNothing was copied.";
inline constexpr std::u16string_view kMember9RefusedAfterAll2 =
    u"Match stopped after all 2 objects were processed: Solid Edge refused \"member 9\".\n\nError 0x80020009.\n\n"
    u"Every object keeps what was copied to it.";
inline constexpr std::u16string_view kMember6RefusedAfterTheOnly =
    u"Match stopped after the only object was processed: Solid Edge refused \"member 6\".\n\nNot now. (0x80004005)"
    u"\n\nThe object keeps what was copied to it.";
inline constexpr std::u16string_view kElement2Of2CutOff =
    u"Object 2 of 2 is no longer available in Solid Edge: it was deleted, or its drawing was closed. Match "
    u"stopped there.\n\nObject 1 keeps what was copied to it. Object 2 already has its new layer.\n\nSelect the "
    u"objects again and press Match. If the drawing was closed, close Quorvel and start it again.";
inline constexpr std::u16string_view kDocumentClosedBeforeTheFirst =
    u"The Draft document Quorvel started with is no longer open in Solid Edge. Match stopped before the first "
    u"object.\n\nNothing was copied.\n\nClose Quorvel, then select a source object in an open Draft document and "
    u"start Quorvel again.";

}  // namespace quorvel_test::match_message
