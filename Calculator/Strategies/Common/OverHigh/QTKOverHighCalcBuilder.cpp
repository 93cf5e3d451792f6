/*
 * Turns one settings row and one element into a partition by height, then applies it to a solid or
 * a shell. PlanCuts is the single source of that partition: the builds hand its cuts to RunCuts,
 * which takes pieces off from the top down, and GetLayers reads the same plan backwards without
 * cutting. The builders share the settings row, the drawing object and the cached bottom
 * elevation. Only the volume build replaces the value list, so a caller takes the list after that
 * build.
 */
#include "Calculator/Strategies/Common/OverHigh/QTKOverHighCalcBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr const char* CCriticalHeight = "OverHighCriticalHeight";
constexpr const char* CPartitionHeight = "OverHighPartitionHeight";
constexpr const char* CStartCalcHeight = "OverHighStartCalcHeight";
constexpr const char* CPartitionMethod = "OverHighPartitionMethod";
constexpr const char* CRoundMethod = "OverHighRoundMethod";
constexpr const char* CTopElevCalcMethod = "OverHighTopElevCalcMethod";

// The horizontal plane at z whose cut returns the part above it.
TVRMPlane3d CutPlane(double z)
{
    // The normal points down, and its sign decides which half Cut returns and which half goes to
    // the rest. Flipping it would swap piece and remainder in every build.
    return TVRMPlane3d(TVRMVector3d(0, 0, -1), TVRMPoint3d(0, 0, z), 0);
}

// Cuts the whole, then each rest, in plan order.
template <class Geometry, class CutOne>
void RunCuts(const std::vector<TQTKOverHighCut>& cuts, const Geometry& whole, CutOne cutOne)
{
    // Owns the part still to be cut, while current points at the whole or at this part. The
    // assignment in the loop frees the old remainder only after cutOne has returned, so the
    // geometry being cut stays alive during the cut. The whole itself is never changed or owned
    // here.
    std::unique_ptr<Geometry> rest;
    const Geometry* current = &whole;
    for (const TQTKOverHighCut& cut : cuts) {
        rest = cutOne(*current, cut.z, cut.weight);
        current = rest.get();
    }
}

}  // namespace

TQTKOverHighCalcBuilder::TQTKOverHighCalcBuilder(const RecordRef& subject, const TableSourceRef& business,
                                                 const TableSourceRef& ruleContext, std::string_view settingsTable)
    : subject_(subject), business_(business), ruleContext_(ruleContext), settingsTable_(settingsTable)
{
    // Subject and drawing object are asserted because later methods use them unchecked. The
    // settings row is not: without one the settings read as 0, which gives no layers. No hook may
    // be called from here, since the derived class does not exist yet.
    QTK_ASSERT(subject_);
    settingsRow_ = GetSettingRow(ruleContext_, settingsTable);
    drawObj_ = GetRecordDrawObj(subject_.get());
    QTK_ASSERT(drawObj_);
    edo_ = GetCalcEDO(subject_.get(), true);
}

TQTKOverHighCalcBuilder::~TQTKOverHighCalcBuilder() = default;

double TQTKOverHighCalcBuilder::SettingMM(std::string_view key) const
{
    // A stored 3.6 (m) becomes 3600 (mm), the unit of all elevations in this class.
    return FieldValueFloat(settingsRow_, key, 0.0) * 1000.0;
}

int TQTKOverHighCalcBuilder::SettingInteger(std::string_view key) const
{
    return FieldValueInteger(settingsRow_, key, 0);
}

void TQTKOverHighCalcBuilder::FailUnknownSetting(const char* file, int line, std::string_view key) const
{
    // Row, field and null are tested in that order before the value is read, so even a setting
    // that is absent produces a readable message with "(none)" instead of failing while reporting.
    const std::string value = settingsRow_ && FieldExist(settingsRow_, key) && !settingsRow_->IsNull(key)
                                  ? settingsRow_->GetAsString(key)
                                  : std::string("(none)");
    const std::string message =
        "settings table \"" + settingsTable_ + "\", field \"" + std::string(key) + "\": unknown value " + value;
    QTKAssertFailed(file, line, std::string(key).c_str(), message.c_str());
}

const IRDXTable* TQTKOverHighCalcBuilder::GetQtyRuleTable() const
{
    // Each step tolerates a null from the one before, so a missing row, table or database ends as
    // a null table, which HasQtyRule accepts.
    const IRDXTable* settings = settingsRow_ ? settingsRow_->GetTable() : nullptr;
    const IRDXDatabase* database = settings ? settings->GetDatabase() : nullptr;
    return database ? database->GetTable("InternalQtyCalcRule") : nullptr;
}

bool TQTKOverHighCalcBuilder::HasQtyRule(const IRDXTable* rules, int qtyId)
{
    // A null table skips the loop and answers false. The first row with the id decides: if its
    // CalcRuleID is null the answer is false, even if a later row repeats the id with a rule.
    for (int i = 0; rules && i < rules->GetRowCount(); ++i) {
        const IRDXRecord* row = rules->GetRow(i);
        if (FieldValueInteger(row, "InternalQtyID", -1) == qtyId)
            return !row->IsNull("CalcRuleID");
    }
    return false;
}

double TQTKOverHighCalcBuilder::GetCriticalHeight() const
{
    return SettingMM(CCriticalHeight);
}

double TQTKOverHighCalcBuilder::GetPartitionHeight() const
{
    return SettingMM(CPartitionHeight);
}

int TQTKOverHighCalcBuilder::GetPartitionMethod() const
{
    return SettingInteger(CPartitionMethod);
}

int TQTKOverHighCalcBuilder::GetRoundMethod() const
{
    return SettingInteger(CRoundMethod);
}

int TQTKOverHighCalcBuilder::GetTopElevCalcMethod() const
{
    return SettingInteger(CTopElevCalcMethod);
}

double TQTKOverHighCalcBuilder::GetBottomElev()
{
    // The optional separates "not computed" from a genuine elevation of 0. Computing on first use
    // also delays the virtual hook until the derived builder is fully constructed.
    if (!bottom_)
        bottom_ = CalcBottomElev();
    return *bottom_;
}

double TQTKOverHighCalcBuilder::GetTopElev()
{
    // Not cached: every call reads the method and runs the family's hook again.
    return CalcTopElev(GetTopElevCalcMethod());
}

double TQTKOverHighCalcBuilder::GetLowestElev()
{
    // The original solid is preferred; an element without one, or with one that has no faces,
    // falls back to the drawing object's box.
    const Ref<IQTKPolyhedron3dIntf> solid = edo_->GetOriginalPolyhedronIntf();
    if (solid && solid->GetPolyhedron()->HasFaces())
        return solid->GetPolyhedron()->GetBox().min.z;
    return drawObj_->GetBox().min.z;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKOverHighCalcBuilder::MakeReferenceSolid()
{
    return nullptr;
}

double TQTKOverHighCalcBuilder::GetSoffitElev()
{
    return EdoPropValueFloat(drawObj_->GetPropValues(), "BottomElev", 0.0);
}

// A start height that is missing from the table counts as null: minus
// infinity would make the layer count unbounded.
double TQTKOverHighCalcBuilder::GetStartOffset()
{
    // Example with no start height: bottom elevation 3000, lowest point 2900, margin 1 gives -101.
    // PlanCuts adds the bottom back and cuts at 2899, just under the element. GetStartHeight
    // answers the same missing setting differently, with the critical height, so the two are not
    // interchangeable.
    if (!FieldValueGiven(settingsRow_, CStartCalcHeight))
        return GetLowestElev() - GetBottomElev() - GetStartMargin();
    return SettingMM(CStartCalcHeight);
}

double TQTKOverHighCalcBuilder::GetStartHeight() const
{
    if (!FieldValueGiven(settingsRow_, CStartCalcHeight))
        return GetCriticalHeight();
    return SettingMM(CStartCalcHeight);
}

int TQTKOverHighCalcBuilder::GetPartitionCount()
{
    const double height = GetPartitionHeight();
    // Written as a negated comparison so that NaN is caught here too.
    if (!(height > 0.0))
        return 0;  // no layer height: no layer (the count would divide by zero)
    // Example: top 6000, bottom 0, start height 3600 leaves 2400. With layers of 1000 that is 2.4
    // layers: floor gives 2, ceiling 3, half-layer rounding floor(2900 / 1000) = 2.
    const double x = GetCountTopElev() - GetBottomElev() - GetStartHeight();
    if (!std::isfinite(x))
        return 0;
    // A layer height so small that the element would have more layers than any partition has is no
    // partition the rules can measure (the layers' weights grow without end as it shrinks): the item
    // fails naming the setting rather than bill a cut-off count.
    const auto tooManyLayers = [&](double layers) {
        throw std::runtime_error("settings table \"" + settingsTable_ + "\", field \"" + CPartitionHeight +
                                 "\": " + FloatToStr(height / 1000.0) + " m makes " + FloatToStr(std::floor(layers)) +
                                 " layers over the " + FloatToStr(x / 1000.0) +
                                 " m above the start height, more than the " +
                                 std::to_string(CQTKOverHighMaxLayerCount) + " a partition may have");
    };
    // Runs before rounding so that a huge quotient never reaches the conversion to an integer. The
    // doubled limit leaves close cases to the exact test after rounding: 1000.4 layers pass with
    // floor but fail with ceiling.
    if (x / height > 2.0 * CQTKOverHighMaxLayerCount)
        tooManyLayers(x / height);
    int64_t count = 0;
    switch (GetRoundMethod()) {
        case 0:
            count = Floor(x / height);
            break;
        case 1:
            count = Ceil(x / height);
            break;
        default:
            count =
                IsRoundByHalfLayer() ? static_cast<int64_t>(std::floor((x + height / 2) / height)) : Round(x / height);
            break;
    }
    if (count > CQTKOverHighMaxLayerCount)
        tooManyLayers(static_cast<double>(count));
    // A top below the start height makes the count negative, which means no layer.
    return static_cast<int>(std::max<int64_t>(count, 0));
}

bool TQTKOverHighCalcBuilder::IsOverHigh()
{
    // Tested first, so a foundation floor never needs its elevations computed.
    if (IsOnFoundationFloor(drawObj_->GetRecord()))
        return false;
    const double top = GetTopElev();
    return GreaterThan(top - GetBottomElev(), GetCriticalHeight(), CVRMEpsilon);
}

int TQTKOverHighCalcBuilder::CheckPartitionMethod(int method, bool)
{
    // Methods 0 to 2 pass through; negative or larger values become 3, which PlanCuts handles in
    // its default branch.
    return method >= 0 && method <= 2 ? method : 3;
}

std::vector<TQTKOverHighCut> TQTKOverHighCalcBuilder::PlanCuts(int method)
{
    std::vector<TQTKOverHighCut> cuts;
    switch (method) {
        case 0:
            cuts.push_back({GetBottomElev() + GetStartOffset(), 1.0});
            break;
        case 1: {
            // The weight is the excess over the critical height, although the cut lies at the
            // start offset. Top 5200, bottom 0, critical height 3600 gives 1600 mm, so weight 1.6.
            // An excess within the tolerance yields no cut.
            const double excess = GetTopElev() - GetBottomElev() - GetCriticalHeight();
            if (CompareValue(excess, 0.0, CVRMEpsilon) == 1)
                cuts.push_back({GetBottomElev() + GetStartOffset(), excess / 1000.0});
            break;
        }
        case 2: {
            const int count = GetPartitionCount();
            if (count > 0)
                cuts.push_back({GetBottomElev() + GetStartOffset(), static_cast<double>(count)});
            break;
        }
        default: {
            const int count = GetPartitionCount();
            if (count <= 0)
                break;
            // Layers are measured from the start height, not the start offset. The loop runs
            // downwards because each cut takes everything above it: start 3600, height 1000 and
            // count 3 give cuts 5600, 4600, 3600 with weights 3, 2, 1. In ascending order the
            // first piece would swallow all the others. The highest layer takes whatever remains
            // up to the top, so it may be thinner or thicker than the rest.
            const double start = GetBottomElev() + GetStartHeight();
            const double height = GetPartitionHeight();
            cuts.reserve(static_cast<size_t>(count));
            for (int i = count - 1; i >= 0; --i)
                cuts.push_back({start + i * height, static_cast<double>(i + 1)});
            break;
        }
    }
    return cuts;
}

std::vector<TQTKOverHighLayer> TQTKOverHighCalcBuilder::GetLayers()
{
    // Reverses the plan: cuts 5600, 4600, 3600 under a top of 6000 become 3600-4600 (weight 1),
    // 4600-5600 (2) and 5600-6000 (3). Each layer's top is the cut planned just before it, and
    // only the first cut uses the value list's top.
    const std::vector<TQTKOverHighCut> cuts = PlanCuts(CheckPartitionMethod(GetPartitionMethod(), true));
    std::vector<TQTKOverHighLayer> layers;
    if (cuts.empty())
        return layers;
    const double top = GetValueListTop();
    layers.reserve(cuts.size());
    for (size_t i = cuts.size(); i-- > 0;)
        layers.push_back({cuts[i].z, i == 0 ? top : cuts[i - 1].z, cuts[i].weight});
    return layers;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKOverHighCalcBuilder::AddSolidPiece(TVRMOverhighSolidCalc3d& calc,
                                                                         const TVRMPolyhedron3d& solid, double z,
                                                                         double weight, TFloatList& values)
{
    // The piece moves into the calculator, which then owns it, while z is recorded in the list and
    // the remainder goes back to RunCuts for the next cut. Every piece gets its own reference
    // solid from the hook.
    std::unique_ptr<TVRMPolyhedron3d> rest;
    std::unique_ptr<TVRMPolyhedron3d> piece = solid.Cut(CutPlane(z), rest, CVRMPlaneEpsilon);
    calc.Add(std::make_unique<TVRMOverhighSolidCalcItem3d>(std::move(piece), drawObj_->GetRecord(),
                                                           MakeReferenceSolid(), weight, GetPieceCoefficient()));
    values.Add(z);
    return rest;
}

std::unique_ptr<TVRMPolyhedronShell3d> TQTKOverHighCalcBuilder::AddShellPiece(TVRMOverhighShellCalc3d& calc,
                                                                              const TVRMPolyhedronShell3d& shell,
                                                                              double z, double weight)
{
    std::unique_ptr<TVRMPolyhedronShell3d> rest;
    std::unique_ptr<TVRMPolyhedronShell3d> piece = shell.Cut(CutPlane(z), rest, CVRMPlaneEpsilon);
    // Read once, so the value and the flag saying whether it differs from 1 agree.
    const double coefficient = GetPieceCoefficient();
    calc.Add(std::make_unique<TVRMOverhighShellCalcItem3d>(std::move(piece), drawObj_->GetRecord(),
                                                           MakeReferenceSolid(), weight, coefficient, arcFlag_,
                                                           coefficient != 1.0));
    return rest;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKOverHighCalcBuilder::AddSolidFacePiece(TVRMOverhighShellCalc3d& calc,
                                                                             const TVRMPolyhedron3d& solid, double z,
                                                                             double weight, bool includeSoffit)
{
    std::unique_ptr<TVRMPolyhedron3d> rest;
    const std::unique_ptr<TVRMPolyhedron3d> above = solid.Cut(CutPlane(z), rest, CVRMPlaneEpsilon);
    // A soffit below z belongs to a lower piece, so this one drops its downward level faces. With
    // the soffit at 4000, a cut at 4600 drops them and a cut at 3600 keeps them.
    const bool keepSoffit = includeSoffit && GreaterEqualThan(GetSoffitElev(), z, CVRMEpsilon);
    auto piece = std::make_unique<TVRMPolyhedronShell3d>();
    for (const TVRMFace3d& face : above->GetFaces()) {
        const TVRMVector3d& n = face.GetNormal();
        // A face is level when its normal has no horizontal part. Sloping and vertical faces stay;
        // level faces looking up are dropped in every case.
        const bool level = IsZero(n.x, CVRMEpsilon) && IsZero(n.y, CVRMEpsilon);
        if (!level || (keepSoffit && !GreaterThan(n.z, 0.0, CVRMEpsilon)))
            piece->AddFace(face);
    }
    const double coefficient = GetPieceCoefficient();
    calc.Add(std::make_unique<TVRMOverhighShellCalcItem3d>(std::move(piece), drawObj_->GetRecord(),
                                                           MakeReferenceSolid(), weight, coefficient, arcFlag_,
                                                           coefficient != 1.0));
    return rest;
}

std::unique_ptr<TVRMOverhighSolidCalc3d> TQTKOverHighCalcBuilder::BuildSolidCalc(const TVRMPolyhedron3d& solid)
{
    const int method = CheckPartitionMethod(GetPartitionMethod(), true);
    auto calc = std::make_unique<TVRMOverhighSolidCalc3d>();
    auto values = std::make_unique<TFloatList>();
    // The top goes in either before or after the cuts. For cuts 5600, 4600, 3600 and top 6000 the
    // additions run 6000, 5600, 4600, 3600 or 5600, 4600, 3600, 6000. With no cuts the list holds
    // just the top and the calculator stays empty.
    if (IsTopFirstInValueList())
        values->Add(GetValueListTop());
    RunCuts(PlanCuts(method), solid, [&](const TVRMPolyhedron3d& current, double z, double weight) {
        return AddSolidPiece(*calc, current, z, weight, *values);
    });
    if (!IsTopFirstInValueList())
        values->Add(GetValueListTop());
    // Stored only once all cuts have succeeded, so an exception leaves the previous list in place.
    valueList_ = std::move(values);
    return calc;
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTKOverHighCalcBuilder::BuildShellCalc(const TVRMPolyhedronShell3d& shell)
{
    // Passing false tells the family's check that this is not a volume build. The value list is
    // left alone.
    const int method = CheckPartitionMethod(GetPartitionMethod(), false);
    auto calc = std::make_unique<TVRMOverhighShellCalc3d>();
    RunCuts(PlanCuts(method), shell, [&](const TVRMPolyhedronShell3d& current, double z, double weight) {
        return AddShellPiece(*calc, current, z, weight);
    });
    return calc;
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTKOverHighCalcBuilder::BuildSolidFaceCalc(const TVRMPolyhedron3d& solid,
                                                                                     bool includeSoffit)
{
    const int method = CheckPartitionMethod(GetPartitionMethod(), false);
    auto calc = std::make_unique<TVRMOverhighShellCalc3d>();
    // The solid itself is cut again for each piece and faces are chosen afterwards, so the
    // remainder passed on is still a solid.
    RunCuts(PlanCuts(method), solid, [&](const TVRMPolyhedron3d& current, double z, double weight) {
        return AddSolidFacePiece(*calc, current, z, weight, includeSoffit);
    });
    return calc;
}

double GetLineEntMaxTopElev(IRDXRecord* record)
{
    // On a sloping line the higher end decides.
    const TQTKLineEndElevs elevs = GetLineEndElevs(record);
    return std::max(elevs.startTop, elevs.endTop);
}
