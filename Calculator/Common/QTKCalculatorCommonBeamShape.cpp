/*
 * Tells what form a beam-like element has and which faces of its solid are sides, top, bottom or
 * ends. The form tests read the draw object's type number, line shape and properties, and the
 * record versions run the same tests on the record's draw object. For the inclined queries, a
 * normal tilted with the beam is worked out first, each face then gets one code from it and from
 * the plan line, and the wanted codes are kept. The end and arc queries compare face normals
 * directly instead. Results are indices into the face list that was passed in, so they go stale
 * once that list changes.
 */
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"

#include <algorithm>
#include <cmath>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// The arch and inclination lists below spell 15 out as a number, so a change here has to be made
// there too.
constexpr int CBeamTypeID = 15;
constexpr int CFDBeamTypeID = 47;
// Inner product beyond which a face is turned along or against a direction (cos 45 degrees).
const double CHalfRightAngleCos = std::sqrt(2.0) / 2.0;

bool IsTypeOf(const IQTKElementDrawObj* drawObj, std::initializer_list<int> types)
{
    return drawObj && std::find(types.begin(), types.end(), drawObj->GetElementTypeID()) != types.end();
}

// A record may have no draw object, so a test passed in here has to accept null.
template <class Test>
bool RecordTest(IRDXRecord* record, Test test)
{
    return test(GetRecordDrawObj(record));
}

// Scaled to length one after z is dropped, so a leaning side face weighs the same as an upright
// one: (0.6, 0, 0.8) gives (1, 0).
TVRMVector2d PlanNormal(const TVRMFace3d& face)
{
    return TVRMVector2d{face.GetNormal().x, face.GetNormal().y}.Normal();
}

template <class Faces>
void ClassifyFaces(const Faces& faces, const IQTKElementDrawObj* drawObj, const TVRMCustomLine2d& line,
                   TQTKFaceCodeSet codes, const std::vector<int>& skip, double margin, std::vector<int>& indices)
{
    // Emptied before skip is read, so the caller must not pass one vector for both.
    indices.clear();
    TVRMVector3d normal;
    GetInclinedLineNormal(drawObj, normal);
    for (int i = 0; i < static_cast<int>(faces.size()); ++i)
        if (std::find(skip.begin(), skip.end(), i) == skip.end() &&
            FaceCodeSetHas(codes, ClassifyFaceByLine(line, faces[i], normal, margin)))
            indices.push_back(i);
}

}  // namespace

bool IsArchDrawObj(const IQTKElementDrawObj* drawObj)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    return IsTypeOf(drawObj, {12, 15, 17, 18}) && shape && shape->GetSectionInfo().archHeight > 0.0;
}

bool IsArchRecord(IRDXRecord* record)
{
    return RecordTest(record, IsArchDrawObj);
}

bool IsPartialArchDrawObj(const IQTKElementDrawObj* drawObj)
{
    if (!IsArchDrawObj(drawObj))
        return false;
    // IsArchDrawObj has already established that the line shape exists, so it is used here without
    // another test.
    const TQTKLineSectionInfo& info = GetDrawObjLineShape(drawObj)->GetSectionInfo();
    return info.startIndex == -1 || info.endIndex == -1;
}

bool IsSlopedFaceDrawObj(const IQTKElementDrawObj* drawObj)
{
    return drawObj && IsSlopedFaceShape(FastCast<const IQTKFaceShape>(drawObj->GetShape()));
}

bool IsSlopedFaceRecord(IRDXRecord* record)
{
    return RecordTest(record, IsSlopedFaceDrawObj);
}

bool IsGradientBeamDrawObj(const IQTKElementDrawObj* drawObj)
{
    if (!IsTypeOf(drawObj, {CBeamTypeID, CFDBeamTypeID}))
        return false;
    const IPropValues* props = drawObj->GetPropValues();
    // HasProp is needed because a missing end height reads as 0: a plain beam 500 high would
    // otherwise differ from it and count as gradient.
    return props && EdoPropValueInteger(props, "SectionTypeID", 0) == 0 && props->HasProp("EndPtGradChangeHeight") &&
           EdoPropValueInteger(props, "SectionHeight", 0) != EdoPropValueInteger(props, "EndPtGradChangeHeight", 0);
}

bool IsGradientBeamRecord(IRDXRecord* record)
{
    return RecordTest(record, IsGradientBeamDrawObj);
}

bool IsHaunchedBeamDrawObj(const IQTKElementDrawObj* drawObj)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    return IsTypeOf(drawObj, {CBeamTypeID, CFDBeamTypeID}) && shape && shape->GetSectionInfo().haunch > 0.0;
}

bool IsHaunchedBeamRecord(IRDXRecord* record)
{
    return RecordTest(record, IsHaunchedBeamDrawObj);
}

bool IsCalcAloneBeamFinishQty(IRDXRecord* record)
{
    // The record's field is read only when there is no draw object; a draw object lacking the
    // property gives -1 and so false, without a look at the field.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const int value = drawObj ? EdoPropValueInteger(drawObj->GetPropValues(), "CalcAloneBeamFinishQty", -1)
                              : FieldValueInteger(record, "CalcAloneBeamFinishQty", -1);
    return value == 1;
}

void GetInclinedLineNormal(const IQTKElementDrawObj* drawObj, TVRMVector3d& normal)
{
    QTK_ASSERT(drawObj != nullptr);
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape) {
        normal = {0, 0, 1};
        return;
    }
    const TVRMVector2d chord = shape->GetLine().Vector();
    const TVRMVector2d across = chord.RotateHalfPi(true);
    // Stays 0 for types outside the list, which makes their normal vertical. For listed types the
    // properties win, and the shape's elevations serve as defaults.
    double rise = 0.0;
    if (IsTypeOf(drawObj, {15, 16, 17, 18})) {
        const IPropValues* props = drawObj->GetPropValues();
        rise = EdoPropValueFloat(props, "EndPtTopElev", shape->GetEndPtTopElev()) -
               EdoPropValueFloat(props, "StartPtTopElev", shape->GetStartPtTopElev());
    }
    // Across points to the right of the line, which makes the product point upwards. A chord of
    // (4, 0) with a rise of 3 gives across (0, -4), the product (-12, 0, 16) and the normal (-0.6,
    // 0, 0.8).
    normal = TVRMVector3d{across.x, across.y, 0.0}.CrossProduct({chord.x, chord.y, rise}).Unit();
}

int ClassifyFaceByLine(const TVRMCustomLine2d& line, const TVRMFace3d& face, const TVRMVector3d& direction,
                       double margin)
{
    if (face.GetLoopCount() == 0 || face.GetLoop(0).empty())
        return 0;
    const TVRMVector3d& n = face.GetNormal();
    // Upright faces skip this test, so on a steep beam they cannot be taken for top or bottom.
    if (!IsZero(n.z)) {
        // Exactly 45 degrees is neither: it falls through to the plan test.
        const double ip = direction.InnerProduct(n);
        if (ip < -CHalfRightAngleCos - CVRMZero)
            return CQTKFaceDirBottom;
        if (ip > CHalfRightAngleCos + CVRMZero)
            return CQTKFaceDirTop;
    }
    // The middle of the outer loop's first edge stands for the whole face when the tangent is
    // taken, which matters on arcs. The remainder keeps a loop of one point within range.
    const TVRMLoop3d& loop = face.GetLoop(0);
    const TVRMPoint3d mid = (loop[0] + loop[1 % loop.size()]) * 0.5;
    const double c = line.TangentAt({mid.x, mid.y}).CrossProduct(PlanNormal(face));
    if (std::abs(c) <= CVRMZero) {
        if (margin <= 1.0)
            return CQTKFaceDirAlong;
        // With a margin of 300, an end face at x = 5000 reaches from 4700 to 5300: a line ending
        // at 5200 within its y range makes it Along, one ending at 5400 makes it Bottom.
        const TVRMBox3d box = face.GetBox();
        TVRMBox2d plan{{box.min.x - margin, box.min.y - margin}, {box.max.x + margin, box.max.y + margin}};
        const bool atEnd = plan.Contains(line.StartPt()) || plan.Contains(line.EndPt());
        return atEnd ? CQTKFaceDirAlong : CQTKFaceDirBottom;
    }
    return c > 0.0 ? CQTKFaceDirLeft : CQTKFaceDirRight;
}

void GetInclinedFaceIndices(const IQTKElementDrawObj* drawObj, const TVRMPolyhedron3d& solid,
                            const TVRMCustomLine2d& line, TQTKFaceCodeSet codes, const std::vector<int>& skip,
                            std::vector<int>& indices)
{
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    // Without a line shape the margin is 0, so end faces get the Along code wherever they stand.
    ClassifyFaces(solid.GetFaces(), drawObj, line, codes, skip, shape ? shape->GetLeftWidth() : 0.0, indices);
}

void GetInclinedShellFaceIndices(const IQTKElementDrawObj* drawObj, const TQTKShellCalc3d& calc,
                                 const TVRMCustomLine2d& line, TQTKFaceCodeSet codes, const std::vector<int>& skip,
                                 std::vector<int>& indices)
{
    static const std::vector<TVRMFace3d> none;
    ClassifyFaces(calc.GetShell() ? calc.GetShell()->GetFaces() : none, drawObj, line, codes, skip, -1.0, indices);
}

void GetBeamEndFaceIndices(const IQTKElementDrawObj* drawObj, const TVRMPolyhedron3d& solid, std::vector<int>& indices)
{
    indices.clear();
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        return;
    const TVRMVector2d chord = shape->GetLine().Vector();
    // Type 15 takes its slope from the top elevations, other types from the bottom ones; the two
    // differ where the depth changes along the element.
    const double rise = drawObj->GetElementTypeID() == CBeamTypeID
                            ? shape->GetEndPtTopElev() - shape->GetStartPtTopElev()
                            : shape->GetEndPtBottomElev() - shape->GetStartPtBottomElev();
    const TVRMVector3d axis = TVRMVector3d{chord.x, chord.y, rise}.Unit();
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        if (solid.GetFace(i).GetNormal().IsParallel(axis))
            indices.push_back(i);
}

std::vector<int> GetArcSideFaceIndices(const TVRMCustomLine2d& line, const TVRMPolyhedron3d& solid, bool clockwise,
                                       int count, const std::vector<int>& skip)
{
    // Clamped so that a negative count skips nothing and a large one uses the whole list. With
    // skip {2, 5, 7} and a count of 2, face 7 is still examined.
    const auto skipEnd = skip.begin() + std::clamp(count, 0, static_cast<int>(skip.size()));
    TVRMPoint2d centre;
    // An arc whose centre cannot be found is handled like a straight line along its chord.
    const bool arc = line.IsArc() && line.CenterPt(centre);
    const TVRMVector2d left = line.Vector().RotateHalfPi(false).Normal();
    std::vector<int> faces;
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        if (std::find(skip.begin(), skipEnd, i) != skipEnd)
            continue;
        const TVRMFace3d& face = solid.GetFace(i);
        const TVRMVector2d m = PlanNormal(face);
        bool takes;
        if (arc) {
            const TVRMPoint3d& base = face.GetPlane().GetBasePoint();
            // Negative when the face looks away from the centre. Both comparisons are strict, so a
            // face square to this direction is taken for neither sense.
            const double ip = m.InnerProduct((centre - TVRMPoint2d{base.x, base.y}).Normal());
            // Matching sense: the faces turned away from the centre.
            takes = clockwise == line.IsClockwise() ? LessThan(ip, 0.0) : GreaterThan(ip, 0.0);
        } else {
            const double ip = m.InnerProduct(left);
            takes = clockwise ? GreaterThan(ip, 0.0) : LessThan(ip, 0.0);
        }
        if (takes)
            faces.push_back(i);
    }
    return faces;
}
