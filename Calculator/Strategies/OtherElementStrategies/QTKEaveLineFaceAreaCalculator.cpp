#include "Calculator/Strategies/OtherElementStrategies/QTKEaveLineFaceAreaCalculator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKLineEntSweep.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprEave.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKEaveCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
// A wall that runs along the eave for less than this contributes nothing (mm).
constexpr double CLeastOverlap = 10.0;
constexpr double CBandReach = 1000000.0;
constexpr int CGiveUpShared = 3;
// The faces standing on the eave's own side lines stay, whichever way they face.
constexpr int CKeepOnCutLines = 3;
// Arc edges of a section are split into chords that stray no more than this (mm).
constexpr double CArcChordError = 0.01;

// Where the eave's section stands against a wall: 0 it passes beyond the
// wall's left face only, 1 beyond its right face only, 2 beyond both, 3 it
// lies within the wall's thickness.
enum TEaveClass { CPassesLeft = 0, CPassesRight = 1, CPassesBoth = 2, CWithin = 3 };

struct TEave {
    IRDXRecord* record = nullptr;
    IQTKElementDrawObj* drawObj = nullptr;
    Ref<IQTKEaveLineCalcEDO> edo;
    const IQTKLineShape* shape = nullptr;
};

struct TWall {
    IRDXRecord* record = nullptr;
    Ref<IQTKLineEntBaseCalcEDO> edo;
    const IQTKLineShape* shape = nullptr;
};

const IQTKLineShape* LineShapeOf(IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

// The walls along the eave: parallel to it and sharing at least 10 mm of its middle line.
std::vector<TWall> SelectEaveWalls(const TEave& eave)
{
    std::vector<TWall> walls;
    const TVRMCustomLine2d* own = eave.edo->GetMidLine();
    TRecordList related;
    eave.edo->GetRelatedByTypes(MakeElementTypeSet({0, 1}), &related);
    for (const RecordRef& record : related) {
        TWall wall{record.get(), RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true)),
                   LineShapeOf(GetRecordDrawObj(record.get()))};
        const TVRMCustomLine2d* mid = wall.edo ? wall.edo->GetMidLine() : nullptr;
        if (!own || !mid || !wall.shape || !TVRMPositionFunc2d::IsParallel(*own, *mid, CParallelTol))
            continue;
        TVRMCustomLine2d shared;
        if (!TVRMPositionFunc2d::SubSeg(*own, *mid, shared) || shared.Length() < CLeastOverlap)
            continue;
        walls.push_back(std::move(wall));
    }
    return walls;
}

bool RunsWith(const TEave& eave, const TWall& wall)
{
    return TVRMPositionFunc2d::IsSameDirection(eave.shape->GetLine(), wall.shape->GetLine());
}

// Widths: the full width and the axis's offset from the left face.
TEaveClass ClassifyEaveAgainstWall(const TEave& eave, const TWall& wall)
{
    const double aw = wall.shape->GetLeftWidth(), bw = wall.shape->GetRightWidth();
    const double ae = eave.shape->GetLeftWidth();
    double be = eave.shape->GetRightWidth();
    if (!RunsWith(eave, wall))
        be = ae - be;
    const double d = TVRMPositionFunc2d::SignedDistanceTo(eave.shape->GetLine().StartPt(), wall.shape->GetLine());
    const bool a = GreaterThan(be - d - bw, 0.0, CTol);
    const bool b = GreaterThan((ae - be) + d - (aw - bw), 0.0, CTol);
    if (a && b)
        return CPassesBoth;
    if (a)
        return CPassesLeft;
    if (b)
        return CPassesRight;
    return CWithin;
}

// The wall face the section crosses and the wall's band across the section, in
// the section frame (x to the right of the eave, y up).
struct TWallBand {
    double faceX = 0.0, farX = 0.0;
    TVRMPolygon2d band;
};

TWallBand BuildWallBand(const TEave& eave, const TWall& wall, TEaveClass cls)
{
    const TVRMBox2d box = eave.shape->GetPolygon().Box();
    const double x0 = box.min.x + eave.shape->GetRightWidth();
    const bool same = RunsWith(eave, wall);
    const TVRMCustomLine2d* face = cls == CPassesRight ? wall.edo->GetRightLine() : wall.edo->GetLeftLine();
    TWallBand result;
    if (!face)
        return result;
    const TVRMPoint2d start = eave.shape->GetLine().StartPt();
    const double delta = std::fabs(TVRMPositionFunc2d::SignedDistanceTo(start, *face));
    const int s = TVRMPositionFunc2d::PointSegSide(start, *face) == 1 ? -1 : 1;
    result.faceX = (s == -1 && same) || (s == 1 && !same) ? x0 + delta : x0 - delta;
    const double width = wall.shape->GetLeftWidth();
    const bool farRight = cls == CPassesLeft ? same : !same;
    result.farX = farRight ? result.faceX + width : result.faceX - width;
    const double lo = std::min(result.faceX, result.farX), hi = std::max(result.faceX, result.farX);
    result.band = TVRMPolygon2d(
        std::vector<TVRMPoint2d>{{lo, -CBandReach}, {hi, -CBandReach}, {hi, CBandReach}, {lo, CBandReach}});
    return result;
}

// The section's first ring, counter-clockwise, its arc edges split into chords.
std::vector<TVRMPoint2d> SectionOutline(const IQTKLineShape& shape)
{
    std::vector<TVRMPoint2d> points;
    const TVRMMultiPolygon2d& section = shape.GetPolygon();
    if (section.IsEmpty())
        return points;
    TVRMPolygon2d ring = section.GetItems(0);
    ring.Normalize(CTol);
    for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
        points.push_back(edge.StartPt());
        if (!edge.IsArc() || !edge.IsValidaty())
            continue;
        const double r = edge.Radius(), length = edge.Length();
        const double step = 2.0 * std::sqrt(std::max(2.0 * r * CArcChordError, 1e-12));
        const int pieces = std::clamp(static_cast<int>(std::ceil(length / step)), 1, 4096);
        for (int i = 1; i < pieces; ++i)
            points.push_back(edge.PointAtLength(length * i / pieces));
    }
    return points;
}

struct TRuns {
    std::vector<TVRMPoint2d> outerSide, top, wallSide;  // R1, R2, R3
};

// Splits the outline at the wall face (classes 0 and 1): the top run R2 over
// the band's outside, and the two side runs from its ends down to the face.
TRuns SplitEaveOutline(const std::vector<TVRMPoint2d>& outline, const TWallBand& band, TEaveClass cls, bool same)
{
    TRuns runs;
    // Where the face line meets the outline, lowest first.
    std::vector<TVRMPoint2d> face;
    const size_t n0 = outline.size();
    for (size_t i = 0; i < n0; ++i) {
        const TVRMPoint2d& p = outline[i];
        const TVRMPoint2d& q = outline[(i + 1) % n0];
        const double dp = p.x - band.faceX, dq = q.x - band.faceX;
        if (IsZero(dp, CTol))
            face.push_back({band.faceX, p.y});
        else if (!IsZero(dq, CTol) && (dp < 0) != (dq < 0))
            face.push_back({band.faceX, p.y + (q.y - p.y) * dp / (dp - dq)});
    }
    if (face.empty())
        return runs;
    std::sort(face.begin(), face.end(), [](const TVRMPoint2d& a, const TVRMPoint2d& b) { return a.y < b.y; });

    // The outline with the face points as vertices, each marked.
    std::vector<TVRMPoint2d> o;
    std::vector<bool> onFace;
    const auto isFacePoint = [&](const TVRMPoint2d& p) {
        return std::any_of(face.begin(), face.end(), [&](const TVRMPoint2d& f) { return p.DistanceTo(f) <= CTol; });
    };
    for (size_t i = 0; i < n0; ++i) {
        const TVRMPoint2d& p = outline[i];
        const TVRMPoint2d& q = outline[(i + 1) % n0];
        o.push_back(p);
        onFace.push_back(isFacePoint(p));
        const double dp = p.x - band.faceX, dq = q.x - band.faceX;
        if (!IsZero(dp, CTol) && !IsZero(dq, CTol) && (dp < 0) != (dq < 0)) {
            o.push_back({band.faceX, p.y + (q.y - p.y) * dp / (dp - dq)});
            onFace.push_back(true);
        }
    }
    const int n = static_cast<int>(o.size());
    std::vector<int> code(n);
    for (int i = 0; i < n; ++i)
        code[i] = TVRMPositionFunc2d::PointPosition(o[i], band.band, CTol);
    const auto next = [n](int i) { return (i + 1) % n; };
    const auto prev = [n](int i) { return (i + n - 1) % n; };

    // The top: the highest vertex on the band's boundary or outside the wall
    // (not on the far face, compared exactly); of two at one height the one
    // farther from the face.
    int t = -1;
    double topY = -1.7e308;
    for (int i = 0; i < n; ++i) {
        if (code[i] == 0 || o[i].x == band.farX)
            continue;
        if (o[i].y > topY ||
            (t >= 0 && o[i].y == topY && std::fabs(o[i].x - face[0].x) > std::fabs(o[t].x - face[0].x))) {
            t = i;
            topY = o[i].y;
        }
    }
    if (t < 0)
        return runs;
    int firstEnd = t, secondEnd = t;
    for (int i = t, k = 0; k < n && o[i].y == topY && code[i] != 0; i = next(i), ++k) {
        runs.top.push_back(o[i]);
        firstEnd = i;
        if (code[i] == 1)
            break;
    }
    for (int i = prev(t), k = 0; k < n && i != firstEnd && o[i].y == topY && code[i] != 0; i = prev(i), ++k) {
        runs.top.insert(runs.top.begin(), o[i]);
        secondEnd = i;
        if (code[i] == 1)
            break;
    }

    // The side walks from the two ends of the top down to the face.
    const auto walk = [&](int start, bool forward, bool stopAtStart) {
        std::vector<TVRMPoint2d> run{o[start]};
        if (onFace[start] && stopAtStart)
            return run;
        for (int i = forward ? next(start) : prev(start), k = 0; k < n; i = forward ? next(i) : prev(i), ++k) {
            if (code[i] != 2 && !onFace[i])
                break;
            if (forward)
                run.push_back(o[i]);
            else
                run.insert(run.begin(), o[i]);
            if (onFace[i])
                break;
        }
        return run;
    };
    const bool forwardStops = cls == CPassesLeft ? !same : same;
    const bool backwardStops = cls == CPassesLeft ? same : !same;
    std::vector<TVRMPoint2d> forward = walk(firstEnd, true, forwardStops);
    std::vector<TVRMPoint2d> backward = walk(secondEnd, false, backwardStops);
    if (cls == CPassesLeft) {
        runs.outerSide = std::move(forward);
        runs.wallSide = std::move(backward);
    } else {
        runs.wallSide = std::move(forward);
        runs.outerSide = std::move(backward);
    }
    return runs;
}

double RunLength(const std::vector<TVRMPoint2d>& run)
{
    double length = 0.0;
    for (size_t i = 1; i < run.size(); ++i)
        length += run[i - 1].DistanceTo(run[i]);
    return length;
}

// The run swept along the eave (its section placed as the eave's own).
std::unique_ptr<TVRMPolyhedronShell3d> SweepEaveRun(const TEave& eave, const std::vector<TVRMPoint2d>& run)
{
    // The sweep places the section by the "AxisOffset" property; the run is
    // measured from the shape's own axis: shifted so that it lands where the
    // eave stands.
    const double shift = EdoPropValueFloat(eave.drawObj->GetPropValues(), "AxisOffset") - eave.shape->GetRightWidth();
    std::vector<TVRMCustomLine2d> lines;
    for (size_t i = 1; i < run.size(); ++i)
        if (run[i - 1].DistanceTo(run[i]) > CTol)
            lines.emplace_back(TVRMPoint2d{run[i - 1].x + shift, run[i - 1].y},
                               TVRMPoint2d{run[i].x + shift, run[i].y});
    const TVRMCustomLine2d* left = eave.edo->GetLeftLine();
    const TVRMCustomLine2d* right = eave.edo->GetRightLine();
    if (lines.empty() || !left || !right)
        return std::make_unique<TVRMPolyhedronShell3d>();
    return BuildLineEntSweptShell(eave.drawObj, lines, *left, nullptr, *right);
}

// Flags of the eave's edge line's two ends (the one met first along the
// wall, the other): set where the end lies outside the wall, so that the
// faces are cut at the wall's end there.
void GetEaveEndFlags(const TEave& eave, TEaveClass cls, const TWall& wall, bool same, bool& a, bool& b)
{
    const TVRMCustomLine2d* edge = cls == CPassesBoth   ? eave.edo->GetMidLine()
                                   : cls == CPassesLeft ? (same ? eave.edo->GetRightLine() : eave.edo->GetLeftLine())
                                                        : (same ? eave.edo->GetLeftLine() : eave.edo->GetRightLine());
    a = b = true;
    if (!edge)
        return;
    const TVRMPoint2d first = same ? edge->StartPt() : edge->EndPt();
    const TVRMPoint2d second = same ? edge->EndPt() : edge->StartPt();
    if (const TVRMMultiPolygon2d* plan = wall.edo->GetPlanPolygon()) {
        a = a && TVRMPositionFunc2d::PointPosition(first, *plan, CTol) == 2;
        b = b && TVRMPositionFunc2d::PointPosition(second, *plan, CTol) == 2;
    }
    if (a || b) {
        const TVRMMultiPolygon2d& outline = GetRecordDrawObj(wall.record)->GetShape()->GetOutline();
        a = a && TVRMPositionFunc2d::PointPosition(first, outline, CTol) == 2;
        b = b && TVRMPositionFunc2d::PointPosition(second, outline, CTol) == 2;
    }
}

// A side line of the eave cut at the wall's ends where the flags say.
TVRMCustomLine2d TrimSideLine(const TVRMCustomLine2d& side, const TVRMCustomLine2d& mid, bool a, bool b)
{
    const bool same = TVRMPositionFunc2d::IsSameDirection(side, mid);
    const double length = side.Length();
    double from = 0.0, to = length;
    if ((a && same) || (b && !same))
        from = std::max(0.0, side.LengthAtPoint(same ? mid.StartPt() : mid.EndPt()));
    if ((b && same) || (a && !same))
        to = std::min(length, side.LengthAtPoint(same ? mid.EndPt() : mid.StartPt()));
    return TVRMPositionFunc2d::SubSeg(side, from, to);
}

// Cuts the shell to the eave's side lines trimmed to the wall; returns the
// average length of the two trimmed lines.
double TrimEaveRunToWall(TVRMPolyhedronShell3d& shell, const TEave& eave, const TWall& wall, bool a, bool b)
{
    const TVRMCustomLine2d* left = eave.edo->GetLeftLine();
    const TVRMCustomLine2d* right = eave.edo->GetRightLine();
    const TVRMCustomLine2d* mid = wall.edo->GetMidLine();
    if (!left || !right || !mid)
        return 0.0;
    const TVRMCustomLine2d trimmedLeft = TrimSideLine(*left, *mid, a, b);
    const TVRMCustomLine2d trimmedRight = TrimSideLine(*right, *mid, a, b);
    TVRMNewPolyBooleanOperator::Cut(shell, trimmedLeft, trimmedRight, CKeepOnCutLines);
    return (trimmedLeft.Length() + trimmedRight.Length()) / 2.0;
}

// The wall's prism: its full width about its extended middle line, between
// its bottom and top at the line's two ends; nil without a line.
std::unique_ptr<TVRMPolyhedron3d> WallPrism(const TWall& wall)
{
    const TVRMCustomLine2d* line = wall.edo->GetExtendedMidLine();
    if (!line)
        return nullptr;
    const double width = wall.shape->GetLeftWidth();
    return TVRMPolyhedron3d::CreateBand(*line, width, width / 2.0, wall.shape->GetBottomElevAt(line->StartPt()),
                                        wall.shape->GetTopElevAt(line->StartPt()),
                                        wall.shape->GetBottomElevAt(line->EndPt()),
                                        wall.shape->GetTopElevAt(line->EndPt()));
}

}  // namespace

double TQTKEaveOriginAreaBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    const TQTKEaveFace faceKind = Face();
    if (!subject || faceKind == TQTKEaveFace::None)
        return 0.0;
    TEave eave;
    eave.record = subject.get();
    eave.drawObj = GetRecordDrawObj(subject.get());
    eave.shape = LineShapeOf(eave.drawObj);
    eave.edo = RefCast<IQTKEaveLineCalcEDO>(GetCalcEDO(subject, true));
    // A face-kind eave has no such faces; a line eave given only by its solid
    // has no section to split.
    if (!eave.edo)
        return 0.0;
    if (!eave.shape)
        RaiseShapeLacking(eave.drawObj, "line shape");

    // A fresh calculator on each call: the faces of the walls along the eave now.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(eave.edo.get());
    auto calc = std::make_shared<TQTKShellCalc3d>(std::make_unique<TVRMPolyhedronShell3d>(), subject,
                                                  solid ? solid->Clone() : std::make_unique<TVRMPolyhedron3d>(), 1.0);
    std::vector<double> heights, lengths;
    double wallDeduction = 0.0;
    const std::vector<TVRMPoint2d> outline = SectionOutline(*eave.shape);
    for (const TWall& wall : SelectEaveWalls(eave)) {
        const TEaveClass cls = ClassifyEaveAgainstWall(eave, wall);
        if (cls == CWithin || (faceKind != TQTKEaveFace::Outer && cls == CPassesBoth))
            continue;
        const bool same = RunsWith(eave, wall);
        bool a = true, b = true;
        GetEaveEndFlags(eave, cls, wall, same, a, b);
        std::vector<TVRMPoint2d> run;
        if (cls == CPassesBoth) {
            run = outline;
            if (!run.empty())
                run.push_back(run.front());
        } else {
            TRuns runs = SplitEaveOutline(outline, BuildWallBand(eave, wall, cls), cls, same);
            run = faceKind == TQTKEaveFace::Top               ? std::move(runs.top)
                  : (faceKind == TQTKEaveFace::Outer) == same ? std::move(runs.outerSide)
                                                              : std::move(runs.wallSide);
        }
        std::unique_ptr<TVRMPolyhedronShell3d> shell = SweepEaveRun(eave, run);
        const double length = TrimEaveRunToWall(*shell, eave, wall, a, b);
        if (cls == CPassesBoth) {
            const double before = shell->GetArea();
            if (const std::unique_ptr<TVRMPolyhedron3d> prism = WallPrism(wall))
                shell->Subtract(*prism, CGiveUpShared);
            wallDeduction += before - shell->GetArea();
        }
        heights.push_back(RunLength(run));
        lengths.push_back(length);
        calc->AddShell(*shell, subject.get(), solid.get());
    }
    const double area = faceKind == TQTKEaveFace::Outer ? calc->GetArea() : calc->CalcArea();
    if (GreaterThan(area, 0.0, CTol))
        BuildEaveFaceAreaExpr(subject.get(), lengths, heights, area, wallDeduction);
    switch (faceKind) {
        case TQTKEaveFace::Outer:
            eave.edo->SetOuterAreaCalc(calc);
            break;
        case TQTKEaveFace::Inner:
            eave.edo->SetInnerAreaShellCalc(calc);
            break;
        default:
            eave.edo->SetTopAreaShellCalc(calc);
            break;
    }
    return area;
}

void RegisterEaveLineFaceAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKEaveOriginOuterArea);
    QTK_REGISTER(registry, TQTKEaveOriginInnerArea);
    QTK_REGISTER(registry, TQTKEaveOriginTopArea);
}
