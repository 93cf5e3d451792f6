// The finish area of a room's floor or ceiling face under the two editions
// of one regional rule set, each on its own finish calc, original polygon and
// threshold of the face's element object (never shared with the face finish
// or the fixed layer): the 1999 edition a whole family (originals without the
// parapet cut, deductions, additions), the 2000 edition its originals (with
// the parapet cut). Every rule is the face finish's rule (the block inner
// area: the fixed layer's) on the edition's slots. Areas mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAttachCalculator.h"
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonBaseCalculator.h"

class TStrategyRegistry;

// Binds a rule written for another family to the 1999 edition's slots. The rule's limits and
// choices are taken over unchanged, so editing a face finish rule also changes the edition's area.
// A rule that must differ here needs a class of its own.
template <class Rule>
using TQTKAnHui99Twin = TQTKHorizonTwin<Rule, TQTKHorizonFamily::AnHui99>;
// The same binding for the 2000 edition. The family argument is what keeps its results apart from
// those of the 1999 edition, even where both take the same rule.
template <class Rule>
using TQTKAnHui2000Twin = TQTKHorizonTwin<Rule, TQTKHorizonFamily::AnHui2000>;

class TQTKRoomHorizonOriginalAreaAnHui99ByDeductMainWall final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall> {};
class TQTKRoomHorizonOriginalAreaAnHui99ByAxis final : public TQTKAnHui99Twin<TQTKRoomHorizonAreaOriginalAxisArea> {};
class TQTKRoomHorizonOriginalAreaAnHui99ByMiddleArea final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaOriginalMiddleArea> {};
class TQTKRoomHorizonOriginalAreaAnHui99ByRoom final : public TQTKAnHui99Twin<TQTKRoomHorizonAreaOriginalRoomArea> {};
// The one rule of this edition taken from the fixed layer, because the face finish has no block
// inner measuring. The twin replaces the Attach family that the rule's own base names.
class TQTKRoomHorizonOriginalAreaAnHui99ByBlockInnerArea final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAttachAreaBlockInnerArea> {};
// Reads the edition's deduction threshold, so the slab hole deduction has to come first. With the
// threshold at 300,000 mm², a hole of 400,000 mm² gets its sides added and one of 250,000 mm² does
// not.
class TQTKRoomHorizonAreaAnHui99AddSlabSideArea final : public TQTKAnHui99Twin<TQTKRoomHorizonAreaAddSlabSideArea> {};
class TQTKRoomHorizonAreaAnHui99AddAlcove final : public TQTKAnHui99Twin<TQTKFloorFinishAreaAddAlcova> {};
class TQTKRoomHorizonAreaAnHui99AddHoleBottom final : public TQTKAnHui99Twin<TQTKFloorFinishAreaAddHoleBottom> {};
// No MaxThickness is set, so a partition wall of any thickness can be measured. Each wall takes
// its ground off the copy of the face, which leaves less for the walls after it.
class TQTKRoomHorizonAreaAnHui99AddPartitionWallArea final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaAddPartitionWallArea> {};
class TQTKRoomHorizonAreaAnHui99AddThicknessNarrowThanOneTwoZeroWallArea final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaAddThicknessNarrowThanOneTwoZeroWallArea> {};
// The beam rules of this edition are those for floors; no ceiling beam rule and no balcony side
// rule is twinned for it.
class TQTKRoomHorizonAreaAnHui99AddUnderWallBeamSideArea final
    : public TQTKAnHui99Twin<TQTKFloorFinishAreaAddUnderWallBeamSideArea> {};
class TQTKRoomHorizonAreaAnHui99AddUnderWallBeamTopArea final
    : public TQTKAnHui99Twin<TQTKFloorFinishAreaAddUnderWallBeamTopArea> {};
class TQTKRoomHorizonAreaAnHui99AddOutFloorArea final : public TQTKAnHui99Twin<TQTKFloorFinishAreaAddOutFloorArea> {};
class TQTKRoomHorizonAreaAnHui99DeductSlabHole final : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductSlabHole> {};
class TQTKRoomHorizonAreaAnHui99DeductLargerThanOneCentiarePointEnt final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductLargerThanOneCentiarePointEnt> {};
class TQTKRoomHorizonAreaAnHui99DeductLargerThanPointOnePointEnt final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductLargerThanPointOnePointEnt> {};
class TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeSlabHole final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductLargerThanPointThreeSlabHole> {};
class TQTKRoomHorizonAreaAnHui99DeductLargerThanPointZeroFiveSlabHole final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductLargerThanPointZeroFiveSlabHole> {};
class TQTKRoomHorizonAreaAnHui99DeductLargerThanPointFiveSlabHole final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductLargerThanPointFiveSlabHole> {};
class TQTKRoomHorizonAreaAnHui99DeductTrenchArea final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaAreaDeductTrenchArea> {};
class TQTKRoomHorizonAreaAnHui99DeductIndepentColumn final
    : public TQTKAnHui99Twin<TQTKRoomHorizonBaseAreaDeductIndepentColumn> {};
class TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeIndepentColumn final
    : public TQTKAnHui99Twin<TQTKRoomHorizonBaseAreaDeductLargerThanPointThreeIndepentColumn> {};
class TQTKRoomHorizonAreaAnHui99DeductAloneWall final : public TQTKAnHui99Twin<TQTKFloorFinishAreaDeductAloneWall> {};
class TQTKRoomHorizonAreaAnHui99DeductByFact final : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductByFact> {};
class TQTKRoomHorizonAreaAnHui99DeductFootStepArea final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaAreaDeductFootStepArea> {};
class TQTKRoomHorizonAreaAnHui99DeductOutWallPointEnt final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductOutWallPointEnt> {};
// The limit applies to the part on the face outside the walls, not to the whole section.
class TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeOutWallPointEnt final
    : public TQTKAnHui99Twin<TQTKRoomHorizonAreaDeductLargerThanPointThreeOutWallPointEnt> {};

// From here on the twins use the 2000 slots, where the parapet cut applies to the drawn, middle
// and room areas.
class TQTKRoomHorizonOriginalAreaAnHui2000ByDeuductedMainWall final
    : public TQTKAnHui2000Twin<TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall> {};
class TQTKRoomHorizonOriginalAreaAnHui2000ByAxisArea final
    : public TQTKAnHui2000Twin<TQTKRoomHorizonAreaOriginalAxisArea> {};
class TQTKRoomHorizonOriginalAreaAnHui2000ByMiddleArea final
    : public TQTKAnHui2000Twin<TQTKRoomHorizonAreaOriginalMiddleArea> {};
class TQTKRoomHorizonOriginalAreaAnHui2000ByRoomArea final
    : public TQTKAnHui2000Twin<TQTKRoomHorizonAreaOriginalRoomArea> {};

void RegisterRoomHorizonAreaAnHuiRules(TStrategyRegistry& registry);
