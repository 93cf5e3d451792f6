/*
 * Turns an element's type id into a new calculation object of the class that handles that kind,
 * returned as a reference to the common interface. Control passes through one switch: a row either
 * constructs its class from the mode and the draw object, or hands both to a helper function that
 * makes the object. Ids without a row get the base class, which is itself a working object. The
 * switch is reached by a static call or through a shared factory object that only forwards to it.
 * No record is kept here of the objects made, so finding an existing one is the caller's business.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKAlcoveCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKApronCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKBalconyAndSwingWinCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKBeamCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKBeddingCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKColumnBaseCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKColumnCapCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCopingCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCourtyardCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCustomFaceCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCustomLineCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCustomPointCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchBackfillCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchEarthCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDoorCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDoorWinCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDormerWinCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEarthBackfillCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEaveAndCanopyCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKEaveLineCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKFDBeamCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKFlightCalculator.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKFloorAreaCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKFootStepCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKHasSectionInfoComplexLineEntCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKHasSectionInfoLineEntCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKHungCeilingCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKInsulatingLayerCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKInsulatingWallCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKIsolateColumnFinishCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKIsolatedFDCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKLintelCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOpeningCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKParapetCalculator.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPierCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPileCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPitBackfillCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPitEarthCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPostCastStripCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRaftFDCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRibbonOpeningCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRoofCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRoomCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRoomHorizonCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSiteLevelingCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSkirtCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSlabCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSlabHoleCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKStairCalculator.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKStripFDCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKStripFDUnitCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSumpCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKTieBeamCalculator.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKTieColumnCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKTrenchCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKTrenchUnitCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKWallAttachCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKWallCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKWindowCalcEDO.h"
#include "Calculator/Common/QTKCalcEDOFactoryIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/Assert.h"

namespace {

// These values are compared with the type id the caller passes in, so changing one silently sends
// that kind to another row or to the base class. Their order here has no meaning. They lie between
// 0 and 89, within the range 0 to 254 that an element object can keep as a single byte beside each
// related element.
constexpr int CWallType = 0;
constexpr int CStairType = 29;
constexpr int CFlightType = 30;
constexpr int CSpiralFlightType = 31;
constexpr int CDoorType = 4;
constexpr int CWindowType = 5;
constexpr int CDoorWinType = 6;
constexpr int COpeningType = 7;
constexpr int CRibbonWinType = 8;
constexpr int CRibbonOpeningType = 9;
constexpr int CDormerWinType = 11;
constexpr int CAlcoveType = 13;
constexpr int CRoomType = 32;
constexpr int CFloorFaceType = 33;
constexpr int CCeilingFaceType = 34;
constexpr int CHungCeilingType = 35;
constexpr int CWallFaceFinishType = 36;
constexpr int CDadoType = 37;
constexpr int CSkirtType = 38;
constexpr int CInsulatingLayerType = 68;
constexpr int CIsolateColumnFinishType = 39;
constexpr int CBeamType = 15;
// A second id served by the same class as 15. It needs its own constant because the switch matches
// exact values, and without its label 17 would fall through to the base class.
constexpr int CBeamType17 = 17;
constexpr int CTieBeamType = 18;
constexpr int CFDBeamType = 47;
constexpr int CLintelType = 12;
constexpr int CFloorAreaType = 58;
constexpr int CSiteLevelingType = 60;
constexpr int CApronType = 61;
constexpr int CEaveType = 64;
constexpr int CColumnType = 25;
constexpr int CTieColumnType = 26;
constexpr int CColumnCapType = 27;
constexpr int CColumnBaseType = 28;
constexpr int CEaveAndCanopyType = 65;
constexpr int CRoofType = 67;
constexpr int CCopingType = 70;
constexpr int CPierType = 3;
constexpr int CBalconyType = 10;
constexpr int CFootStepType = 62;
constexpr int CSwingWindowType = 66;
constexpr int CParapetType = 69;
constexpr int CCustomPointType = 71;
constexpr int CCustomLineType = 72;
constexpr int CCustomFaceType = 73;
constexpr int CExcavatedEarthType = 40;
constexpr int CPitEarthType = 42;
constexpr int CDitchEarthType = 41;
constexpr int CDitchBackfillType = 44;
constexpr int CExcavatedBackfillType = 43;
constexpr int CPitBackfillType = 45;
constexpr int CRoomBackfillType = 46;
constexpr int CExcavatedBackfillUnitType = 87;
constexpr int CDitchBackfillUnitType = 88;
constexpr int CPitBackfillUnitType = 89;
constexpr int CRaftFDType = 48;
constexpr int CIsolatedFDType = 52;
constexpr int CPileCapType = 53;
constexpr int CPileType = 54;
constexpr int CBeddingType = 55;
constexpr int CSumpType = 56;
constexpr int CCourtyardType = 59;
constexpr int CPostCastStripType = 63;
constexpr int CIsolatedFDUnitType = 82;
constexpr int CPileCapUnitType = 83;
constexpr int CSlabHoleType = 14;
constexpr int CSlabType = 19;
// 19, 20 and 21 are three separate ids that end in one row of the switch. Code that tests for a
// slab by 19 alone would miss the other two.
constexpr int CSlabKind2Type = 20;
constexpr int CSlabKind3Type = 21;
constexpr int CSlabOpeningType = 24;
constexpr int CStripFDType = 51;
constexpr int CStripFDUnitType = 81;
constexpr int CInsulatingWallType = 1;
constexpr int CInsulatingWallUnitType = 86;

// The factory behind IQTKCalcEDOFactory.
class TQTKCalcEDOFactory final : public IQTKCalcEDOFactory {
public:
    // Lets callers that hold only the factory interface reach the switch without naming the
    // creater class. It has no members to read or change, so several threads can call it at once
    // as far as this object is concerned.
    Ref<IQTKCalculatorEDO> CreateCalcEDO(int elementTypeId, std::uint8_t mode,
                                         IQTKElementDrawObj* drawObj) const override
    {
        return TQTKCalcEDOCreater::CreateCalcEDO(elementTypeId, mode, drawObj);
    }
};

// The one place where the rows' classes are constructed. T must derive from IQTKCalculatorEDO and
// offer a constructor taking exactly the mode and the draw object; a class that needs more cannot
// use this and needs a function of its own, as the eave has.
template <class T>
Ref<IQTKCalculatorEDO> Create(std::uint8_t mode, IQTKElementDrawObj* drawObj)
{
    // The new object goes straight into a Ref, so no raw pointer to it is left without an owner.
    // The base class has a protected destructor, so such an object cannot live on the stack or be
    // deleted from here; its lifetime runs through the reference.
    return Ref<IQTKCalculatorEDO>(new T(mode, drawObj));
}

// An eave is a face (eave and canopy, "Shape" 0) or a line (eave line, "Shape" 1); without
// "Shape", what it is drawn as.
Ref<IQTKCalculatorEDO> CreateEaveCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
{
    // The draw object is dereferenced here, before anything is constructed, so an eave needs a
    // non-null one, whereas Create merely passes the pointer on. The cast succeeds only for a line
    // shape; any other shape, or none that casts, counts as a face.
    const int drawn = FastCast<const IQTKLineShape>(drawObj->GetShape()) ? 1 : 0;
    // The property wins over the drawn form, which is only the fallback. A line shape without
    // "Shape" gives 1 and so an eave line; the same line shape with "Shape" 0 gives the face
    // class.
    switch (EdoPropValueInteger(drawObj->GetPropValues(), "Shape", drawn)) {
        case 0:
            return Create<TQTKEaveAndCanopyCalcEDO>(mode, drawObj);
        case 1:
            return Create<TQTKEaveLineCalcEDO>(mode, drawObj);
        default:
            // Any value but 0 and 1, say 2, ends here. If the assertion lets execution go on, the
            // caller receives an empty reference: unlike an unknown type id, an unknown eave form
            // is not served by the base object.
            QTK_ASSERT_MSG(false, "an eave is drawn as a face (Shape 0) or a line (Shape 1)");
            return nullptr;
    }
}

}  // namespace

// The element families' classes take their rows here as they are added; until
// then a kind is served by the base object, so every type id answers.
Ref<IQTKCalculatorEDO> TQTKCalcEDOCreater::CreateCalcEDO(int elementTypeId, std::uint8_t mode,
                                                         IQTKElementDrawObj* drawObj)
{
    // The id alone chooses the row; it is not compared with what the draw object says of itself,
    // so the caller must pass a matching pair. The labels must stay distinct, since a repeated
    // value does not compile, but the order of the rows does not affect the result.
    switch (elementTypeId) {
        case CWallType:
            return Create<TQTKWallCalcEDO>(mode, drawObj);
        case CPierType:
            return Create<TQTKPierCalcEDO>(mode, drawObj);
        case CParapetType:
            return Create<TQTKParapetCalculator>(mode, drawObj);
        case CDoorType:
            return Create<TQTKDoorCalcEDO>(mode, drawObj);
        case CWindowType:
            return Create<TQTKWindowCalcEDO>(mode, drawObj);
        case CDoorWinType:
            return Create<TQTKDoorWinCalcEDO>(mode, drawObj);
        case COpeningType:
            return Create<TQTKOpeningCalcEDO>(mode, drawObj);
        case CRibbonWinType:
            return Create<TQTKRibbonWinCalcEDO>(mode, drawObj);
        case CRibbonOpeningType:
            return Create<TQTKRibbonOpeningCalcEDO>(mode, drawObj);
        case CDormerWinType:
            return Create<TQTKDormerWinCalcEDO>(mode, drawObj);
        case CAlcoveType:
            return Create<TQTKAlcoveCalcEDO>(mode, drawObj);
        case CRoomType:
            // The caller's mode is not used for rooms: the object is constructed with 2, the value
            // for which IsModeChanged answers False. Asked with mode 1, id 32 is thus constructed
            // with 2, while id 33 in the next row is constructed with 1.
            return Create<TQTKRoomCalcEDO>(2, drawObj);
        case CFloorFaceType:
        case CCeilingFaceType:
            // Floor and ceiling faces share a class, and its constructor is not told which of the
            // two ids led here. Code that must tell them apart has to get the kind from the
            // element, not from the class of the object.
            return Create<TQTKRoomHorizonCalcEDO>(mode, drawObj);
        case CHungCeilingType:
            return Create<TQTKHungCeilingCalcEDO>(mode, drawObj);
        case CWallFaceFinishType:
            return Create<TQTKWallFaceFinishCalcEDO>(mode, drawObj);
        case CDadoType:
            return Create<TQTKDadoCalcEDO>(mode, drawObj);
        case CSkirtType:
            return Create<TQTKSkirtCalcEDO>(mode, drawObj);
        case CInsulatingLayerType:
            return Create<TQTKInsulatingLayerCalcEDO>(mode, drawObj);
        case CIsolateColumnFinishType:
            return Create<TQTKIsolateColumnFinishCalcEDO>(mode, drawObj);
        case CColumnType:
            return Create<TQTKColumnCalculatorEDO>(mode, drawObj);
        case CTieColumnType:
            return Create<TQTKTieColumnCalculatorEDO>(mode, drawObj);
        case CColumnCapType:
            return Create<TQTKColumnCapCalculatorEDO>(mode, drawObj);
        case CColumnBaseType:
            return Create<TQTKColumnBaseCalculatorEDO>(mode, drawObj);
        case CStairType:
            return Create<TQTKStairCalculator>(mode, drawObj);
        case CFloorAreaType:
            return Create<TQTKFloorAreaCalcEDO>(mode, drawObj);
        case CSiteLevelingType:
            return Create<TQTKSiteLevelingCalcEDO>(mode, drawObj);
        case CApronType:
            return Create<TQTKApronCalcEDO>(mode, drawObj);
        case CBeamType:
        case CBeamType17:
            return Create<TQTKBeamCalcEDO>(mode, drawObj);
        case CTieBeamType:
            return Create<TQTKTieBeamCalculator>(mode, drawObj);
        case CFDBeamType:
            return Create<TQTKFDBeamCalcEDO>(mode, drawObj);
        case CLintelType:
            return Create<TQTKLintelCalcEDO>(mode, drawObj);
        case CEaveType:
            // Id 64 does not settle the class by itself, so the draw object is examined. With
            // "Shape" 0 the result has the same class as id 65 in the next row, which is why a
            // test on the class cannot tell these two kinds apart.
            return CreateEaveCalcEDO(mode, drawObj);
        case CEaveAndCanopyType:
            return Create<TQTKEaveAndCanopyCalcEDO>(mode, drawObj);
        case CRoofType:
            return Create<TQTKRoofCalcEDO>(mode, drawObj);
        case CCopingType:
            return Create<TQTKCopingCalcEDO>(mode, drawObj);
        case CBalconyType:
        case CSwingWindowType:
            return Create<TQTKBalconyAndSwingWinCalcEDO>(mode, drawObj);
        case CFootStepType:
            return Create<TQTkFootStepCalcEDO>(mode, drawObj);
        case CCustomPointType:
            return Create<TQTKCustomPointCalcEDO>(mode, drawObj);
        case CCustomLineType:
            return Create<TQTKCustomLineCalcEDO>(mode, drawObj);
        case CCustomFaceType:
            return Create<TQTKCustomFaceCalcEDO>(mode, drawObj);
        case CExcavatedEarthType:
            return Create<TQTKExcavatedEarthCalcEDO>(mode, drawObj);
        case CDitchEarthType:
            return Create<TQTKDitchEarthCalcEDO>(mode, drawObj);
        case CExcavatedBackfillType:
            return Create<TQTKExcavatedBackfillCalcEDO>(mode, drawObj);
        case CDitchBackfillType:
            return Create<TQTKDitchBackfillCalcEDO>(mode, drawObj);
        case CPitBackfillType:
            return Create<TQTKPitBackfillCalcEDO>(mode, drawObj);
        case CRoomBackfillType:
            return Create<TQTKRoomBackfillCalcEDO>(mode, drawObj);
        case CExcavatedBackfillUnitType:
        case CDitchBackfillUnitType:
        case CPitBackfillUnitType:
            // The unit ids 87, 88 and 89 meet in a single class, although the backfill kinds 43,
            // 44 and 45 each have a class of their own. A change to the unit class therefore
            // reaches all three.
            return Create<TQTKEarthBackfillUnitCalcEDO>(mode, drawObj);
        case CPitEarthType:
            return Create<TQTKPitEarthCalcEDO>(mode, drawObj);
        case CRaftFDType:
            return Create<TQTKRaftFDCalcEDO>(mode, drawObj);
        case CIsolatedFDType:
            return Create<TQTKIsolatedFDCalcEDO>(mode, drawObj);
        case CPileCapType:
            return Create<TQTKPileCapCalcEDO>(mode, drawObj);
        case CPileType:
            return Create<TQTKPileCalcEDO>(mode, drawObj);
        case CBeddingType:
            // The choice of class is left to this function, which gets the same mode and draw
            // object as the other rows. A change to how beddings are constructed belongs there
            // rather than in this switch.
            return CreateBeddingEDO(mode, drawObj);
        case CSumpType:
            return Create<TQTKSumpCalcEDO>(mode, drawObj);
        case CCourtyardType:
            return Create<TQTKCourtyardCalcEDO>(mode, drawObj);
        case CFlightType:
        case CSpiralFlightType:
            return Create<TQTKFlightCalculator>(mode, drawObj);
        case CPostCastStripType:
            return Create<TQTKPostCastStripCalcEDO>(mode, drawObj);
        case CIsolatedFDUnitType:
            return Create<TQTKIsolatedFDUnitCalcEDO>(mode, drawObj);
        case CPileCapUnitType:
            return Create<TQTKPileCapUnitCalcEDO>(mode, drawObj);
        case CSlabType:
        case CSlabKind2Type:
        case CSlabKind3Type:
            return Create<TQTKSlabCalculator>(mode, drawObj);
        case CSlabHoleType:
        case CSlabOpeningType:
            return Create<TQTKSlabHoleCalcEDO>(mode, drawObj);
        case CStripFDType:
            return Create<TQTKStripFDCalcEDO>(mode, drawObj);
        case CStripFDUnitType:
            return Create<TQTKStripFDUnitCalcEDO>(mode, drawObj);
        // This id and 84 below are written as plain numbers and have no constant in the list
        // above. Look for them here before giving a new kind a value: a second label of 80 or 84
        // would be rejected by the compiler.
        case 80:
            return Create<TQTKTrenchCalcEDO>(mode, drawObj);
        case 84:
            return CreateTrenchUnitEDO(mode, drawObj);
        case CInsulatingWallType:
            return Create<TQTKInsulatingWallCalcEDO>(mode, drawObj);
        case CInsulatingWallUnitType:
            return Create<TQTKInsulatingWallUnitCalcEDO>(mode, drawObj);
        default:
            // Reached by every id without a label, such as 2, 16 or 85, and by negative ones. The
            // base object keeps its original solid itself and relates to others by test solids,
            // but its AddOriginalQtyDetail answers False and its FillDeductDetail does nothing. A
            // new class whose row is forgotten therefore raises no error here; its elements just
            // get this plain behaviour.
            return Create<TQTKCalculatorEDO>(mode, drawObj);
    }
}

// Gives access to the factory without exposing its class, which is local to this source file.
// Callers get a const reference to an object they do not own and must not delete.
const IQTKCalcEDOFactory& GetCalcEDOFactory()
{
    // Constructed on the first call and then shared by all later ones; the language guarantees a
    // single construction even when several threads make that first call together. Being a local
    // static, it also does not depend on the order in which globals of other source files are
    // initialised.
    static const TQTKCalcEDOFactory factory;
    return factory;
}
