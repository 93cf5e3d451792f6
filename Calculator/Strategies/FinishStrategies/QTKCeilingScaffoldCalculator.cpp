/*
 * Works out how high a scaffold under a ceiling would reach and turns that height into a yes-or-no
 * answer or a count of steps. The base class takes the top elevation by the method in the settings
 * row and gets the bottom elevation from the derived class; the difference is compared with the
 * judge height. The derived classes supply the settings keys, the bottom elevation search and, for
 * over-height scaffolds, the step counting. The bottom is cached and the top is not, so one
 * calculator suits one ceiling and one rule call.
 */
#include "Calculator/Strategies/FinishStrategies/QTKCeilingScaffoldCalculator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKOverHighBottomElevCalculator.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Shared by the height comparisons and the outline overlap test.
constexpr double CLengthTol = 0.0010123456789;
// Kept as a double so that subtracting a bottom elevation cannot overflow as it would with an int.
// The difference stays hugely negative, so the judge height test fails for ordinary elevations and
// settings.
constexpr double CNoTop = -2147483647.0;
constexpr int CHungCeilingType = 35;
constexpr const char* CSettingsTable = "QTKCeilingFinishCalcSettings";

// The element's solid: its top for a sloped face, else the underside of its
// level face (the face before the last of the solid).
double SolidTopElev(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const auto solid = HoldOriginalSolid(edo.get());
    const auto* face = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    // The count guards the index below: a solid of six faces is read at index 4, one of two at
    // index 0. With fewer faces the drawn surface is used instead.
    if (solid && solid->GetFaceCount() >= 2) {
        if (IsSlopedFaceShape(face))
            return solid->GetBox().max.z;
        return solid->GetFace(solid->GetFaceCount() - 2).GetBox().min.z;
    }
    // A face drawn without thickness has no solid: its surface.
    const auto surface = face ? BuildFaceShapeOutlineShell(GetRecordDrawObj(record), true) : nullptr;
    if (!surface || !surface->HasFaces())
        RaiseShapeLacking(drawObj, "solid");
    return IsSlopedFaceShape(face) ? surface->GetFace(0).GetBox().max.z : surface->GetFace(0).GetBox().min.z;
}

IRDXRecord* ParentRecord(IRDXRecord* subject)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject);
    IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
    if (!parent || !GetRecordDrawObj(parent))
        RaiseShapeLacking(drawObj, "parent room");
    return parent;
}

}  // namespace

TQTKCeilingScaffoldCalcBase::TQTKCeilingScaffoldCalcBase(IRDXRecord* subject, const TableSourceRef& database,
                                                         const TableSourceRef& context)
    : subject_(subject), database_(database), context_(context), settings_(GetSettingRow(context, CSettingsTable))
{
    QTK_ASSERT(subject != nullptr);
}

TQTKCeilingScaffoldCalcBase::~TQTKCeilingScaffoldCalcBase() = default;

// A setting of 3.6 comes back as 3600. Where the 0.0 default applies, the height is 0, and a judge
// height of 0 lets through a scaffold of more than the tolerance.
double TQTKCeilingScaffoldCalcBase::ReadHeight(const char* key) const
{
    return FieldValueFloat(settings_, key, 0.0) * 1000.0;
}

double TQTKCeilingScaffoldCalcBase::GetBottomElev()
{
    // An optional rather than a marker value, since 0 and negative numbers are valid elevations.
    // The search also has to wait for the first request, because CalcBottomElev is virtual and
    // cannot reach the derived class from the base constructor.
    if (!bottom_)
        bottom_ = CalcBottomElev();
    return *bottom_;
}

double TQTKCeilingScaffoldCalcBase::GetTopElev() const
{
    // Called for its check alone and the record is dropped; only method 0 goes on to use the
    // parent, through GetParentTopElev.
    ParentRecord(Subject());
    switch (FieldValueInteger(settings_, TopMethodKey(), 0)) {
        case 0:
            return GetParentTopElev();
        case 1:
            return GetOwnTopElev();
        case 2: {
            GetCalcEDO(Subject(), true);
            const std::vector<RecordRef> hung = FindHungCeilingsOver();
            // Without a hung ceiling the method falls back on the ceiling itself, so the loop
            // below has at least one record and its starting value CNoTop is not what gets
            // returned.
            if (hung.empty())
                return GetOwnTopElev();
            double top = CNoTop;
            for (const RecordRef& ceiling : hung)
                top = std::max(
                    top, GetRecordPropFloat(ceiling.get(), "TopElev") - GetRecordPropFloat(ceiling.get(), "Thickness"));
            return top;
        }
        default:
            return CNoTop;
    }
}

bool TQTKCeilingScaffoldCalcBase::IsOverJudgeHeight()
{
    // The comparison is strict beyond the tolerance: with a judge height of 3600, a top of 3600
    // over a bottom of 0 is not over, while a top of 3601 is.
    const double top = GetTopElev();
    const double bottom = GetBottomElev();
    return GreaterThan(top - bottom, GetJudgeHeight(), CLengthTol);
}

double TQTKCeilingScaffoldCalcBase::CalcPolygonArea(const TVRMMultiPolygon2d& polygon)
{
    // Replaces the shell of an earlier call, so a pointer taken from GetShell before this line
    // must not be used after it.
    shell_ = BuildFaceShapeShell(Subject(), polygon, true);
    return shell_->GetArea();
}

double TQTKCeilingScaffoldCalcBase::GetOwnTopElev() const
{
    return SolidTopElev(Subject());
}

double TQTKCeilingScaffoldCalcBase::GetParentTopElev() const
{
    return SolidTopElev(ParentRecord(Subject()));
}

std::vector<RecordRef> TQTKCeilingScaffoldCalcBase::FindHungCeilingsOver() const
{
    std::vector<RecordRef> found;
    IRDXDatabase* database = database_ ? database_->GetDatabase() : nullptr;
    // Without a database the subject's own table is searched instead.
    const IRDXTable* table = database ? database->GetTable("ElementDrawObj") : Subject()->GetTable();
    const TVRMMultiPolygon2d& own = ShapeOf(GetRecordDrawObj(Subject())).GetOutline();
    if (!table || own.GetCount() == 0)
        return found;
    // The storey by its field; the element type from the record, as the model
    // keeps no element table behind "ElementID".
    const int floorId = RequireStoreyID(GetRecordDrawObj(Subject()));
    const ViewRef rows = SyncCreateRdxStaticView(table, "FloorID=" + std::to_string(floorId), "FloorID", floorId);
    for (int i = 0; rows && i < rows->GetRowCount(); ++i) {
        IRDXRecord* record = rows->GetRow(i);
        if (GetRecordElementTypeID(record) != CHungCeilingType)
            continue;
        const TVRMMultiPolygon2d& outline = ShapeOf(GetRecordDrawObj(record)).GetOutline();
        if (outline.GetCount() == 0)
            continue;
        // Only the first polygon of each outline is compared, so the emptiness checks above must
        // stay ahead of these GetItems(0) calls.
        const int position = TVRMPositionFunc2d::PolyPolyPosition(own.GetItems(0), outline.GetItems(0), CLengthTol);
        if (position != 0 && position != 2)
            found.emplace_back(record);
    }
    return found;
}

double TQTKCeilingSacffoldAreaCalculator::GetJudgeHeight() const
{
    return ReadHeight("CelingScaffoldJudgeHeight");
}

double TQTKCeilingSacffoldAreaCalculator::GetCalcHeight() const
{
    // Fills the pure virtual only: GetOverHighCount, which subtracts this height, belongs to the
    // over-height class, so no steps are counted from it here.
    return -HUGE_VAL;
}

double TQTKCeilingSacffoldAreaCalculator::CalcBottomElev() const
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Subject(), true);
    return TQTKOverHighBottomElevCalculator::GetCeilingScaffoldBottomElev(edo.get(), Context());
}

double TQTKCeilingScaffoldOverHighAreaCalculator::GetJudgeHeight() const
{
    return ReadHeight("CeilingScaffoldOverHighJudgeHeight");
}

double TQTKCeilingScaffoldOverHighAreaCalculator::GetCalcHeight() const
{
    return ReadHeight("CeilingScaffoldOverHighCalcHeight");
}

double TQTKCeilingScaffoldOverHighAreaCalculator::CalcBottomElev() const
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Subject(), true);
    return TQTKOverHighBottomElevCalculator::GetCeilingScaffoldOverHighBottomElev(edo.get(), Context());
}

double TQTKCeilingScaffoldOverHighAreaCalculator::GetOverHighCount(int kind)
{
    // Does not test the judge height; the caller has to ask IsOverJudgeHeight first. With a top of
    // 6000, a bottom of 0 and a calculation height of 3600, 2400 remains: kinds 0 to 4 then give
    // 1, 2, 2, 2 and 1.
    const double top = GetTopElev();
    return CountSteps(top - GetBottomElev() - GetCalcHeight(), kind);
}

double TQTKCeilingScaffoldOverHighAreaCalculator::CountSteps(double height, int kind)
{
    switch (kind) {
        case 0:
            return GreaterThan(height, 0.0, CLengthTol) ? 1.0 : 0.0;
        case 1:
            // Halves go to the even neighbour: 3000 / 1200 is 2.5 and counts as 2, while 4200 /
            // 1200 is 3.5 and counts as 4.
            return static_cast<double>(RoundHalfEven(height / 1200.0));
        case 2:
            // The cast comes before the halving, or an odd number of steps would lose its half:
            // 1900 holds three whole steps of 600 and gives 1.5.
            return static_cast<double>(Floor(height / 600.0)) / 2.0;
        case 3:
            return static_cast<double>(RoundHalfEven(height / 1000.0));
        case 4:
            // Adding 1400 moves the first step down to 600: 599 gives 0, 600 gives 1, and the
            // second step comes at 2600.
            return static_cast<double>(Floor((height + 1400.0) / 2000.0));
        default:
            return 0.0;
    }
}
