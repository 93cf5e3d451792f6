/*
 * Builds and keeps the calculators, face shells and deduction details that measure piles, pile
 * caps and the units a cap is composed of. Calculators are made on first request through KeepOnce,
 * stay in a member of their object and are forgotten when the calculation cache is freed. Control
 * between cap and unit runs both ways: a unit's Prepare fetches the prepared cap and lists itself
 * there, while the cap's perimeter query prepares its units. Detail filling runs the base class
 * first and adds the whole original solid where that left the container empty.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPileCalcEDO.h"

#include <algorithm>
#include <cmath>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

RecordRef OwnRecord(const IQTKCalculatorEDO& edo)
{
    return RecordRef(edo.GetElementDrawObj()->GetRecord());
}

// The calculator gets its own clone, so it stays valid when the object later replaces or drops the
// source solid.
std::shared_ptr<TQTKSolidCalc3d> SolidCalcOver(IQTKCalculatorEDO& edo, const TVRMPolyhedron3d& solid)
{
    return std::make_shared<TQTKSolidCalc3d>(solid.Clone(), OwnRecord(edo));
}

std::shared_ptr<TQTKSolidCalc3d> OriginalSolidCalc(IQTKCalculatorEDO& edo)
{
    // The holder stays in a local so that the polyhedron it hands out lives until it has been
    // cloned.
    const Ref<IQTKPolyhedron3dIntf> solid = edo.GetOriginalPolyhedronIntf();
    return SolidCalcOver(edo, *solid->GetPolyhedron());
}

// The original solid as an original-quantity detail, its volume in m3.
void AddOriginalVolumeDetail(IQTKCalculatorEDO& edo)
{
    // Without a container there is nowhere to put the detail, so the function leaves quietly.
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!container)
        return;
    IRDXRecord* record = edo.GetElementDrawObj()->GetRecord();
    TQTKCurrentQty qty = CurrentQtyOf(record);
    // The detail owns a clone of the solid and carries the current quantity's code and
    // description. The volume is converted on the way in: an original quantity of 2,500,000,000
    // mm3 is stored as 2.5.
    auto detail = std::make_unique<TQTKSolidDeductDetail>(RecordRef(record), std::move(qty.code), std::move(qty.desc),
                                                          edo.GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone(),
                                                          nullptr, MM3ToM3(edo.GetOriginalQty()));
    detail->SetIsOriginalQty(true);
    container->Add(std::move(detail));
}

// The perimeter of a unit's plan: its point shape's polygon, else its face
// shape's outline; 0 for any other shape.
double UnitPerimeter(const IQTKElementDrawObj* unit)
{
    const IQTKShape* shape = unit ? unit->GetShape() : nullptr;
    if (FastCast<const IQTKPointShape>(shape))
        return shape->GetPolygon().Perimeter();
    if (FastCast<const IQTKFaceShape>(shape))
        return shape->GetOutline().Perimeter();
    // A 0 leaves the maximum in GetMaxUnitPerimeter unchanged, since that starts from 0 as well.
    return 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TQTKPileCalcEDO

TQTKPileCalcEDO::~TQTKPileCalcEDO() = default;

std::shared_ptr<TQTKPlanarCalc2d> TQTKPileCalcEDO::GetSectionCalc()
{
    return KeepOnce(sectionCalc_, [this] {
        // The drawn outline where there is one: a round pile's section is its
        // circle, not the facets of its solid's plan.
        const IQTKShape* shape = GetElementDrawObj()->GetShape();
        if (shape && !shape->GetOutline().IsEmpty())
            return std::make_shared<TQTKPlanarCalc2d>(shape->GetOutline(), OwnRecord(*this));
        // Without a drawn outline the section is the solid's projection onto the XY plane.
        const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalPolyhedronIntf();
        return std::make_shared<TQTKPlanarCalc2d>(*solid->GetPolyhedron()->GetProjectiveXYPoly(), OwnRecord(*this));
    });
}

// Earth and volume start from the same original solid but are kept apart: each calculator works on
// its own clone, so what a rule does to one does not show in the other.
std::shared_ptr<TQTKSolidCalc3d> TQTKPileCalcEDO::GetEarthSolidCalc()
{
    return KeepOnce(earthCalc_, [this] { return OriginalSolidCalc(*this); });
}

std::shared_ptr<TQTKSolidCalc3d> TQTKPileCalcEDO::GetVolumeCalc()
{
    return KeepOnce(volumeCalc_, [this] { return OriginalSolidCalc(*this); });
}

void TQTKPileCalcEDO::Forget()
{
    // These locals are declared before the guard, so they are destroyed after it. The swaps empty
    // the members under the lock, and a calculator whose last owner was this object is then torn
    // down with the lock already released. Declaring them after the guard would run those
    // destructors inside the lock.
    std::shared_ptr<TQTKSolidCalc3d> earth, volume;
    std::shared_ptr<TQTKPlanarCalc2d> section;
    std::lock_guard guard(DataLock());
    std::swap(earth, earthCalc_);
    std::swap(section, sectionCalc_);
    std::swap(volume, volumeCalc_);
}

// A pile forgets its calculators here too, not just in FreeCalcCache as the cap and the unit do.
void TQTKPileCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    Forget();
}

void TQTKPileCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    Forget();
}

void TQTKPileCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    // The base class must run first: the test below asks whether it left the container empty, and
    // an earlier test could add the whole solid beside the details it fills in.
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    if (qtyRecord && qtyRecord->GetID() >= 425 && qtyRecord->GetID() <= 433 && IsDeductDetailEmpty())
        AddOriginalVolumeDetail(*this);
}

// ---------------------------------------------------------------------------
// TQTKPileCapCalcEDO

TQTKPileCapCalcEDO::~TQTKPileCapCalcEDO() = default;

std::unique_ptr<TVRMPolyhedron3d> TQTKPileCapCalcEDO::BuildOriginalPolyhedron()
{
    return BuildCompositeSolid(GetElementDrawObj());
}

void TQTKPileCapCalcEDO::AddUnit(IQTKPileCapUnitCalcEDO* unit)
{
    QTK_ASSERT(unit != nullptr);
    // The unit index is not read through the interface but from the implementing class, so a unit
    // of another class fails the assertion below.
    const auto* unitObject = FastCast<const TQTKPileCapUnitCalcEDO>(unit);
    QTK_ASSERT(unitObject != nullptr);
    // The index is copied now, so the unit must have set it before it registers; a later change
    // does not reach the list.
    TUnitEntry entry{RecordRef(unit->GetElementDrawObj()->GetRecord()), unitObject->GetUnitIndex()};
    std::lock_guard guard(DataLock());
    // Units are told apart by record, so preparing one twice lists it once, and the entry made
    // first keeps its index.
    for (const TUnitEntry& listed : units_)
        if (listed.record == entry.record)
            return;
    // Inserting before the first higher index keeps the list sorted and equal indexes in order of
    // arrival. With 0, 1 and 3 listed, a 2 goes before the 3, a second 1 goes after the first, and
    // a -1 goes to the front.
    const auto before = std::find_if(units_.begin(), units_.end(),
                                     [&](const TUnitEntry& listed) { return listed.index > entry.index; });
    units_.insert(before, std::move(entry));
}

// Returns a copy made under the lock, so the caller can walk it while other units are being
// listed.
TRecordList TQTKPileCapCalcEDO::GetUnitRecords()
{
    std::lock_guard guard(DataLock());
    TRecordList records;
    for (const TUnitEntry& entry : units_)
        records.push_back(entry.record);
    return records;
}

double TQTKPileCapCalcEDO::GetMaxUnitPerimeter()
{
    double longest = 0.0;
    // The walk covers the composite's unit records, not the list of units prepared so far.
    // DataLock is not held here, because AddUnit takes it when a unit is prepared inside the loop.
    for (const RecordRef& record : GetCompositeUnitRecords(GetElementDrawObj()->GetRecord())) {
        // A unit prepared here is listed with the cap like any other.
        GetCalcEDO(record, true);
        longest = std::max(longest, UnitPerimeter(GetRecordDrawObj(record.get())));
    }
    return longest;
}

std::shared_ptr<TVRMNumericalCalc2d> TQTKPileCapCalcEDO::GetHeightCalc()
{
    return KeepOnce(heightCalc_, [this] {
        const IPropValues* values = GetElementDrawObj()->GetPropValues();
        const double bottom = EdoPropValueFloat(values, "BottomElev");
        // The range runs upward from the bottom: a BottomElev of -1500 with a Height of 800 gives
        // -1500 to -700.
        return std::make_shared<TVRMNumericalCalc2d>(bottom, bottom + EdoPropValueFloat(values, "Height"), false, 1.0);
    });
}

void TQTKPileCapCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // The listed units stay. They are added while a unit is prepared, not on request, so clearing
    // them here would leave the list empty until the units are prepared again.
    Keep(heightCalc_, {});
}

void TQTKPileCapCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    if (IsDeductDetailEmpty())
        AddOriginalVolumeDetail(*this);
}

// ---------------------------------------------------------------------------
// TQTKPileCapUnitCalcEDO

TQTKPileCapUnitCalcEDO::~TQTKPileCapUnitCalcEDO() = default;

std::shared_ptr<TQTKSolidCalc3d> TQTKPileCapUnitCalcEDO::GetVolumeCalc()
{
    return KeepOnce(volumeCalc_, [this] { return OriginalSolidCalc(*this); });
}

// Unlike the volume calculator this one measures the merged solid, not the original one.
std::shared_ptr<TQTKSolidCalc3d> TQTKPileCapUnitCalcEDO::GetBrickMoldSolidCalc()
{
    return KeepOnce(brickMoldCalc_, [this] { return SolidCalcOver(*this, *GetMergedSolid()); });
}

std::shared_ptr<TQTKShellCalc3d> TQTKPileCapUnitCalcEDO::GetFormboardShell(const TableSourceRef& ruleContext)
{
    // A kept shell is returned whatever the rule context, so the angle of the first context that
    // built it holds until the cache is freed.
    if (std::shared_ptr<TQTKShellCalc3d> kept = Kept(formboardShell_))
        return kept;
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    if (!ruleContext) {
        // Without the angle nothing is known: an empty shell, not kept, so a
        // later request with a rule context builds the real one.
        return std::make_shared<TQTKShellCalc3d>(std::move(shell), OwnRecord(*this));
    }
    // The setting is in degrees and face angles are in radians: 60 becomes about 1.047. A missing
    // field counts as 0.
    const double angle =
        FieldValueFloat(GetSettingRow(ruleContext, "QTKFDCalcSettings"), "PileCapFormboardAngle", 0.0) * CVRMPi / 180.0;
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPoint3d up{0, 0, 1};
    for (const TVRMFace3d& face : holder->GetPolyhedron()->GetFaces()) {
        // The angle is measured from straight up: 0 for a flat top, about 1.571 for an upright
        // side, pi for a flat bottom. With a setting of 60 degrees a face tilted 45 degrees
        // (0.785) is left out, an upright side is taken, and the flat bottom is left out by the
        // second test.
        const double theta = face.GetNormal().AngleBetween(up);
        if (!LessThan(theta, angle, CLengthTol) && !SameValue(theta, CVRMPi, CLengthTol))
            shell->AddFace(face);
    }
    // The factory moves the shell away, so it can deliver the faces on one run alone.
    return KeepOnce(formboardShell_,
                    [&] { return std::make_shared<TQTKShellCalc3d>(std::move(shell), OwnRecord(*this)); });
}

Ref<IQTKPolyhedron3dIntf> TQTKPileCapUnitCalcEDO::GetPrioritySolid()
{
    return KeepOnce(prioritySolid_, [this] {
        // A null net solid is replaced by an empty polyhedron, so the holder is made over a real
        // object either way.
        std::unique_ptr<TVRMPolyhedron3d> net = BuildUnitNetSolid(this);
        return MakePolyhedronHolder(net ? std::move(net) : std::make_unique<TVRMPolyhedron3d>());
    });
}

void TQTKPileCapUnitCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKCalculatorEDO::Prepare(record);
    IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
    const TRecordList units = GetCompositeUnitRecords(parent);
    // Two record objects can stand for the same element, so an equal id counts as a match as well
    // as an equal pointer.
    const auto found = std::find_if(units.begin(), units.end(), [&](const RecordRef& unit) {
        return unit.get() == record || (unit && record && unit->GetID() == record->GetID());
    });
    // The index must be set before AddUnit below, which sorts by it. The third record of the cap
    // gives 2.
    SetUnitIndex(found == units.end() ? -1 : static_cast<int>(found - units.begin()));
    // Asking with true prepares the cap as well, so it is ready to take the unit.
    const Ref<IQTKPileCapCalcEDO> cap = RefCast<IQTKPileCapCalcEDO>(GetCalcEDO(parent, true));
    if (!cap)
        throw EIntfCastError("the parent of pile cap unit " + std::to_string(record ? record->GetID() : 0) +
                             " is no pile cap");
    cap->AddUnit(this);
}

void TQTKPileCapUnitCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // Declared before the guard for the same reason as in the pile's Forget: the old objects are
    // released after the lock. The bottom, side and top shells come from outside through their
    // setters, so their getters return null until they are set again.
    std::shared_ptr<TQTKSolidCalc3d> volume, brickMold;
    std::shared_ptr<TQTKShellCalc3d> formboard, bottom, side, top;
    Ref<IQTKPolyhedron3dIntf> priority;
    std::lock_guard guard(DataLock());
    std::swap(formboard, formboardShell_);
    std::swap(volume, volumeCalc_);
    std::swap(bottom, bottomShell_);
    std::swap(side, sideShell_);
    std::swap(top, topShell_);
    std::swap(priority, prioritySolid_);
    std::swap(brickMold, brickMoldCalc_);
}

void TQTKPileCapUnitCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    if (qtyRecord && (qtyRecord->GetID() == 419 || qtyRecord->GetID() == 422) && IsDeductDetailEmpty())
        AddOriginalVolumeDetail(*this);
}
