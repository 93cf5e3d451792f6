/*
 * Computes the quantities of pile cap units, and of whole caps for perimeter and height, together
 * with what other members take off them. A unit rule turns its record into a calculation object,
 * gets a solid or shell calculator from it and either reads the remaining amount or subtracts the
 * other member's solid. Overlaps between units are settled by CompareUnits, which the volume and
 * formwork deductions share, while the face area deductions leave the precedence to
 * SubtractByFDUnitPriority. Several original rules also build a calculation expression for the
 * subject beside the number they return.
 */
#include "Calculator/Strategies/FDStrategies/QTKPileCapCalculator.h"

#include <vector>

#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKPileCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitFormboardPriority.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CPileCapUnitType = 83;
constexpr double CTol = 0.0010123456789;

Ref<IQTKPileCapUnitCalcEDO> PileCapUnitOf(IRDXRecord* record)
{
    return UnitEdoOf<IQTKPileCapUnitCalcEDO>(record, "pile cap unit");
}

double Prop(IRDXRecord* record, std::string_view name)
{
    // A null record, or one without a draw object, leads to a lookup with null property values,
    // for which 0.0 is handed over as the default.
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return EdoPropValueFloat(drawObj ? drawObj->GetPropValues() : nullptr, name, 0.0);
}

// The bottom of the unit's pile cap (its solid's lowest point).
double CapBottom(IRDXRecord* unit)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(unit);
    IRDXRecord* cap = drawObj ? drawObj->GetParentRecord() : nullptr;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = cap ? HoldOriginalSolid(cap) : nullptr;
    // A unit without a cap, or whose cap has no faces, is placed at 0.0, and CompareUnits then
    // ranks it as if its cap stood at that elevation.
    return solid && solid->HasFaces() ? solid->GetBox().min.z : 0.0;
}

// -1 when the subject unit gives way to the object unit of another cap: the
// lower material rank, then the higher cap, then the greater record id.
int CompareUnits(IRDXRecord* subject, IRDXRecord* object)
{
    // A nonzero rank is passed on as it is, so callers should test only the sign of the result.
    const int rank = CompareMaterialRank(GetRecordDrawObj(subject), GetRecordDrawObj(object));
    if (rank != 0)
        return rank;
    // The comparison is exact, without a tolerance. A subject cap with its bottom at -2000 against
    // an object cap at -2500 gives a difference of 500, so the subject is the higher one and gives
    // way.
    const double difference = CapBottom(subject) - CapBottom(object);
    if (difference > 0.0)
        return -1;
    if (difference < 0.0)
        return 1;
    // Reached with equal rank and equal bottoms, which includes two units of the same cap. Subject
    // 12 against object 9 gives -1 and the reverse gives 1, so just one of the two yields; 0 is
    // left for equal ids.
    return object->GetID() > subject->GetID() ? 1 : object->GetID() < subject->GetID() ? -1 : 0;
}

// Every face but the cap's underside and top, told exactly.
std::shared_ptr<TQTKShellCalc3d> BuildSideShell(IQTKPileCapUnitCalcEDO& unit)
{
    // The polyhedron is a raw pointer obtained from the holder, so the holder stays in a local for
    // as long as the faces are read.
    const Ref<IQTKPolyhedron3dIntf> holder = unit.GetPrioritySolid();
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    if (!solid)
        return nullptr;
    // The limits come from the whole cap, not from this unit, because only the cap's outermost
    // bottom and top are to be left out.
    IRDXRecord* cap = unit.GetElementDrawObj()->GetParentRecord();
    const std::shared_ptr<const TVRMPolyhedron3d> capSolid = cap ? HoldOriginalSolid(cap) : nullptr;
    const TVRMBox3d box = capSolid && capSolid->HasFaces() ? capSolid->GetBox() : TVRMBox3d{};
    std::vector<int> faces;
    for (int i = 0; i < solid->GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid->GetFace(i);
        const double nz = face.GetNormal().z;
        const TVRMBox3d faceBox = face.GetBox();
        // Both the direction and the elevation must match exactly. In a cap from 0 to 1000, the
        // upward face of a step at 600 has a normal z of 1 but not the cap's top elevation, so it
        // stays in the side shell, as does a face tilted ever so slightly.
        if ((nz == -1.0 && faceBox.min.z == box.min.z) || (nz == 1.0 && faceBox.max.z == box.max.z))
            continue;
        faces.push_back(i);
    }
    return UnitShellCalc(unit, BuildFaceShell(*solid, faces));
}

std::shared_ptr<TQTKShellCalc3d> FaceShell(IQTKPileCapUnitCalcEDO& unit, TQTKPileCapUnitFace face, bool build)
{
    // The builders are given in the order of the TQTKPileCapUnitFace values: bottom, side, top.
    // Swapping two of them would still compile if their signatures agree, but would measure the
    // wrong faces.
    return UnitFaceShell(
        unit, face, build,
        TQTKUnitShellBuilders<IQTKPileCapUnitCalcEDO>{&BuildUnitBottomShell<IQTKPileCapUnitCalcEDO>, &BuildSideShell,
                                                      &BuildUnitTopShell<IQTKPileCapUnitCalcEDO>});
}

}  // namespace

double TQTKPileCapOriginalVolume::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    const std::shared_ptr<TQTKSolidCalc3d> calc = PileCapUnitOf(subject.get())->GetVolumeCalc();
    // The expression is built even when there is no calculator and the volume returned is 0.
    BuildPileCapUnitVolExpr(subject.get());
    return calc ? calc->GetVolume() : 0.0;
}

double TQTKPileCapVolumeDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                          const TableSourceRef&)
{
    const std::shared_ptr<TQTKSolidCalc3d> calc = PileCapUnitOf(subject.get())->GetVolumeCalc();
    // Deducts is asked last, once the object is known to exist, since the override reads the
    // object's type and compares the units.
    if (!calc || !object || !Deducts(subject.get(), object.get()))
        return 0.0;
    std::shared_ptr<const TVRMPolyhedron3d> solid;
    // Only an object that is not concrete gets here, and only under the tie column rule; one that
    // offers no indenting solid is handled by the fallback below.
    if (ByIndenting() && !IsConcreteElement(GetRecordDrawObj(object.get()))) {
        const Ref<IQTKTieColumnCalculatorEDO> tie = EdoAs<IQTKTieColumnCalculatorEDO>(object.get());
        const TVRMPolyhedron3d* indenting = tie ? tie->GetIndentingSolid() : nullptr;
        if (indenting)
            solid.reset(indenting->Clone().release());
    }
    // Serves the rules without indenting, concrete objects and masonry ones for which no indenting
    // solid was found.
    if (!solid)
        solid = HoldOriginalSolid(object.get());
    if (!solid || !solid->HasFaces())
        return 0.0;
    return calc->Subtract(*solid, object.get(), nullptr, true, true);
}

bool TQTKPileCapVolumeDeductPileCapUnit::Deducts(IRDXRecord* subject, IRDXRecord* object) const
{
    // The type is checked first because CompareUnits looks up a parent cap, which has meaning for
    // units only. Just a negative result deducts, so with equal rank an overlap of two distinct
    // units is taken from one of them and stays with the other.
    return GetRecordElementTypeID(object) == CPileCapUnitType && CompareUnits(subject, object) < 0;
}

double TQTKPileCapOriginalFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef& ruleContext)
{
    const std::shared_ptr<TQTKShellCalc3d> shell = PileCapUnitOf(subject.get())->GetFormboardShell(ruleContext);
    BuildPileCapUnitFormboardAreaExpr(subject.get());
    return shell ? shell->GetArea() : 0.0;
}

double TQTKPileCapOriginalFormBoardAreaConsiderBrickMold::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                    const TableSourceRef& business,
                                                                    const TableSourceRef& ruleContext)
{
    // The result is dropped; the lookup is made so that the subject passes through it even when
    // the mould test returns early.
    PileCapUnitOf(subject.get());
    // Any value other than exactly 0 counts as a mould, however thin, while a property that falls
    // back to 0.0 leaves the formwork to be measured.
    if (Prop(subject.get(), "BrickMoldThickness") != 0.0)
        return 0.0;
    return TQTKPileCapOriginalFormBoardArea::Calculate(subject, object, business, ruleContext);
}

double TQTKPileCapFormBoardAreaDeduct::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const std::shared_ptr<TQTKShellCalc3d> shell = PileCapUnitOf(subject.get())->GetFormboardShell(ruleContext);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = object ? HoldOriginalSolid(object.get()) : nullptr;
    if (!shell || !solid || !solid->HasFaces())
        return 0.0;
    const int priority = GetRecordElementTypeID(object.get()) == CPileCapUnitType
                             ? CompareUnits(subject.get(), object.get())
                             : CompareFormboardPriority(subject.get(), object.get(), ruleContext);
    // The solid is subtracted whichever side wins; the priority only selects the last argument. A
    // tie is treated like a win of the subject and passes 1, and only a subject that gives way
    // passes 3.
    return shell->Subtract(*solid, object.get(), priority < 0 ? 3 : 1);
}

double TQTKPileCapMaxPerimeter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    // The subject is the cap itself here, not one of its units, and a record that is no cap gives
    // 0.
    const Ref<IQTKPileCapCalcEDO> cap = EdoAs<IQTKPileCapCalcEDO>(subject.get());
    return cap ? cap->GetMaxUnitPerimeter() : 0.0;
}

double TQTKPileCapOriginalHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    return Prop(subject.get(), "Height");
}

double TQTKPileCapHeightDedcutRaftFD::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKPileCapCalcEDO> cap = EdoAs<IQTKPileCapCalcEDO>(subject.get());
    const std::shared_ptr<TVRMNumericalCalc2d> calc = cap ? cap->GetHeightCalc() : nullptr;
    if (!calc || !object)
        return 0.0;
    // A raft with its bottom at -2000 and a thickness of 500 is entered as the range from -2000 to
    // -1500.
    const double bottom = Prop(object.get(), "BottomElev"), thickness = Prop(object.get(), "Thickness");
    const int id = static_cast<int>(object->GetID());
    // The range has to be entered before the length is asked for, and both calls must use the same
    // id, as it is the key that ties the answer to this raft.
    calc->Append(bottom, bottom + thickness, id, object.get(), CTol);
    return calc->GetLengthFor(id);
}

double TQTKPileCapUnitBrickMoldOriginalVolume::Calculate(const RecordRef& subject, const RecordRef&,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = PileCapUnitOf(subject.get())->GetBrickMoldSolidCalc();
    return mould ? mould->GetVolume() : 0.0;
}

double TQTKPileCapUnitBrickMoldVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = PileCapUnitOf(subject.get())->GetBrickMoldSolidCalc();
    return mould ? DeductFromBrickMold(*mould, subject.get(), object.get()) : 0.0;
}

double TQTKPileCapUnitFaceArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                          const TableSourceRef&)
{
    const Ref<IQTKPileCapUnitCalcEDO> unit = PileCapUnitOf(subject.get());
    // Asks for the shell to be built if needed, unlike the deduct rule, which passes false.
    const std::shared_ptr<TQTKShellCalc3d> shell = FaceShell(*unit, Face(), true);
    if (!shell)
        return 0.0;
    if (Face() == TQTKPileCapUnitFace::Side) {
        // The neighbouring units have to come out before the area is read, since the same figure
        // is both returned and written into the expression. Bottom and top areas are read without
        // this step.
        TakeOutSiblingUnits(*unit, *shell);
        const double area = shell->GetArea();
        BuildPileCapUnitSideAreaExpr(subject.get(), area);
        return area;
    }
    const double area = shell->GetArea();
    BuildPileCapUnitFaceAreaExpr(subject.get(), area);
    return area;
}

double TQTKPileCapUnitFaceAreaDeduct::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const Ref<IQTKPileCapUnitCalcEDO> unit = PileCapUnitOf(subject.get());
    // Without a shell there is nothing to subtract from and the deduction is 0. The PileCapUnit
    // and ByFact rules of one face both run this code, which does not look at the object's type
    // itself.
    const std::shared_ptr<TQTKShellCalc3d> shell = FaceShell(*unit, Face(), false);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = object ? HoldOriginalSolid(object.get()) : nullptr;
    if (!shell || !solid)
        return 0.0;
    return SubtractByFDUnitPriority(*shell, *solid, subject.get(), object.get(), ruleContext);
}

// TQTKPileCapVolumeDeduct and TQTKPileCapOriginalFormBoardArea are rules in their own right as
// well as bases, so they are registered beside their subclasses; the two face area bases are
// abstract and are not.
void RegisterPileCapRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKPileCapOriginalVolume);
    QTK_REGISTER(registry, TQTKPileCapVolumeDeduct);
    QTK_REGISTER(registry, TQTKPileCapVolumeDeductPileCapUnit);
    QTK_REGISTER(registry, TQTKPileCapVolumeDeductTieColumn);
    QTK_REGISTER(registry, TQTKPileCapOriginalFormBoardArea);
    QTK_REGISTER(registry, TQTKPileCapOriginalFormBoardAreaConsiderBrickMold);
    QTK_REGISTER(registry, TQTKPileCapFormBoardAreaDeduct);
    QTK_REGISTER(registry, TQTKPileCapMaxPerimeter);
    QTK_REGISTER(registry, TQTKPileCapOriginalHeight);
    QTK_REGISTER(registry, TQTKPileCapHeightDedcutRaftFD);
    QTK_REGISTER(registry, TQTKPileCapUnitBrickMoldOriginalVolume);
    QTK_REGISTER(registry, TQTKPileCapUnitBrickMoldVolDeductByFact);
    QTK_REGISTER(registry, TQTKPileCapUnitOriginalBottomArea);
    QTK_REGISTER(registry, TQTKPileCapUnitBtmAreaDeductPileCapUnit);
    QTK_REGISTER(registry, TQTKPileCapUnitBtmAreaDeductByFact);
    QTK_REGISTER(registry, TQTKPileCapUnitOriginalSideArea);
    QTK_REGISTER(registry, TQTKPileCapUnitSideAreaDeductPileCapUnit);
    QTK_REGISTER(registry, TQTKPileCapUnitSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKPileCapUnitOriginalTopArea);
    QTK_REGISTER(registry, TQTKPileCapUnitTopAreaDeductPileCapUnit);
    QTK_REGISTER(registry, TQTKPileCapUnitTopAreaDeductByFact);
}
