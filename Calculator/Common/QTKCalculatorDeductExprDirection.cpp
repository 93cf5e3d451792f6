/*
 * Writes the area of a deducted shell as a product or a sum of products and files matching items
 * under the subject's current quantity key. The shell is split into parts, the two sizes of a part
 * are ordered relative to a direction, and the parts may then be merged into one. The parts are
 * printed only when their sum agrees with the quantity; otherwise the quantity itself is printed.
 * The direction comes from the parser: the subject decides first, then the deducting element, then
 * the Y axis. Orientation must precede merging, because merging compares first sizes with first
 * sizes and second with second.
 */
#include "Calculator/Common/QTKCalculatorDeductExprDirection.h"

#include <cmath>
#include <memory>

#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// Agreement of the printed parts with the quantity (m²).
constexpr double CPartSumTolerance = 0.001;

// A plain area (mm²) printed in m² with 4 decimals.
std::string AreaText(double mm2)
{
    // For example, 1234567 mm² prints as 1.2346.
    return FloatToStr(FRound(ConvertM2Value(mm2), 4, 1e-12));
}

const IQTKShape* ShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? drawObj->GetShape() : nullptr;
}

// The direction of a point or line element; False for another shape.
bool ElementDirection(const IQTKElementDrawObj* drawObj, TVRMVector3d& direction)
{
    const IQTKShape* shape = ShapeOf(drawObj);
    if (FastCast<const IQTKPointShape>(shape)) {
        TQTKExprDirectionParser::GetPointElementDirection(drawObj, direction);
        return true;
    }
    if (FastCast<const IQTKLineShape>(shape)) {
        TQTKExprDirectionParser::GetLineDirection(drawObj, direction);
        return true;
    }
    return false;
}

// A value item of an area; a coefficient of 0 would divide the quantity by
// zero, so the quantity then stands with factor 1.
void AddAreaValueItem(IRDXRecord* subject, TQTKEdoGlobalData& data, double value, double factor, bool divide)
{
    // With divide the value already contains the coefficient, so it is taken out again to keep
    // value * factor equal to the quantity: 500000 with factor 0.5 is filed as 1000000 * 0.5.
    if (divide) {
        if (IsZero(factor, 1e-12))
            factor = 1.0;
        else
            value /= factor;
    }
    data.GetExprContainer().AddValueItem(RecordRef(subject), data.GetCurQtyKey(), value, factor, CQTKUnitArea, true);
}

void SwapSizes(TVRMExprInfo3dRecord& part)
{
    // Direction and size move together; swapping only one would leave a size attached to the wrong
    // edge.
    std::swap(part.firstDir, part.secondDir);
    std::swap(part.firstSize, part.secondSize);
}

bool IsSameOrOpposite(const TVRMVector3d& u, const TVRMVector3d& d)
{
    return u.IsEqualTo(d, CVRMEpsilon) || u.IsEqualTo(-d, CVRMEpsilon);
}

}  // namespace

// Chooses between three forms of text: a plain area, the quantity itself, or the parts joined by "
// + ". The items follow the same choice, so what is filed corresponds to what is printed. Text is
// overwritten on each path, and addItems false gives the text alone.
void BuildDeductShellExpr(IRDXRecord* subject, IRDXRecord* deducting, const TVRMPolyhedronShell3d& shell, double factor,
                          bool addItems, double quantity, bool merge, const TVRMPolyhedronShell3d* secondShell,
                          std::string& text)
{
    QTK_ASSERT(subject != nullptr);
    TQTKEdoGlobalData& data = *GetEdoGlobalData(subject->GetID());
    TVRMExprInfo3dArray parts = TVRMShellInfoAnalyser::Analyse(shell, secondShell);
    bool suffix = true;
    if (parts.empty()) {
        const double area = shell.GetArea();
        if (SameValue(area * factor, quantity)) {
            text = AreaText(area);
            // A zero area still gets its text but files no item.
            if (addItems && !IsZero(area))
                AddAreaValueItem(subject, data, area, factor, false);
        } else {
            text = AreaText(quantity);
            if (addItems)
                AddAreaValueItem(subject, data, quantity, factor, true);
            // With a coefficient of 0 the quantity stands alone (its item has factor 1).
            suffix = !IsZero(factor, 1e-12);
        }
    } else {
        TVRMVector3d direction;
        TQTKExprDirectionParser::GetDirection(subject, deducting, direction);
        // Every part is oriented before the merge, or equal sizes could sit in different slots and
        // a common size would be missed.
        for (TVRMExprInfo3dRecord& part : parts)
            OrientDeductPart(part, direction);
        if (merge && parts.size() > 1)
            MergeDeductParts(parts, shell.GetArea());
        if (parts.empty()) {
            const double area = shell.GetArea();
            text = AreaText(area);
            if (addItems && !IsZero(area))
                AddAreaValueItem(subject, data, area, factor, false);
        } else {
            // The loop below uses an empty text to recognise the first part, so whatever the
            // caller passed in must go first.
            text.clear();
            double sum = 0.0;
            for (const TVRMExprInfo3dRecord& part : parts)
                sum += GetExprInfoValue(part);
            // The coefficient is applied to the sum before comparing: parts of 2 m² with factor
            // 0.5 agree with a quantity of 1000000 mm², which is 1 m².
            if (!SameValue(ConvertM2Value(quantity), factor * sum, CPartSumTolerance)) {
                text = AreaText(quantity);
                if (addItems)
                    AddAreaValueItem(subject, data, quantity, factor, true);
                // The quantity already includes the coefficient, so printing it again would apply
                // it twice.
                suffix = false;
            } else {
                for (const TVRMExprInfo3dRecord& part : parts) {
                    if (!text.empty())
                        text += " + ";
                    text += GetShellExpr(part);
                    if (addItems)
                        data.GetExprContainer().Add(std::make_unique<TQTKCalcInternalShellExprItem>(
                            RecordRef(subject), RecordRef(deducting), data.GetCurQtyKey(), part, factor, true));
                }
            }
        }
    }
    if (suffix && !SameValue(factor, 1.0)) {
        const std::string coefficient = FloatToStr(FRound(factor, 4, 1e-12));
        // Two or more parts need brackets for the coefficient to cover the whole sum, as in "(a +
        // b) * 0.5"; a single product or plain area does not.
        text = parts.size() >= 2 ? "(" + text + ") * " + coefficient : text + " * " + coefficient;
    }
}

// Puts the sizes of a part in a fixed order so that similar parts read alike and can be merged. A
// part of kind 2 is left as it is.
void OrientDeductPart(TVRMExprInfo3dRecord& part, const TVRMVector3d& direction)
{
    if (part.kind == 1) {
        // A steep first direction, more than about 53 degrees from level for a unit vector, moves
        // to second place, so the height is printed last. The direction plays no role for such a
        // part.
        if (std::abs(part.firstDir.z) > 0.8) {
            SwapSizes(part);
            return;
        }
        const TVRMVector3d m = part.firstDir.CrossProduct(part.secondDir);
        // The cross product is the face normal, so a large z means a rather flat face. There the
        // size running along the direction goes second; on a steep face the order stays.
        if (std::abs(m.z) > 0.6 && IsSameOrOpposite(part.firstDir, direction))
            SwapSizes(part);
    } else if (part.kind == 3) {
        // This axis lies in the face and at right angles to the direction; the size running along
        // it goes second.
        const TVRMVector3d w = direction.CrossProduct(part.normal).Unit();
        if (IsSameOrOpposite(part.firstDir, w))
            SwapSizes(part);
    }
}

// Reduces the parts to one product when they share a size. Parts 2000 x 3000 and 4000 x 3000 share
// the second size, so a total of 18000000 gives 6000 x 3000. The second size is tried before the
// first. With no common size the list is emptied, which tells the caller to print the plain area.
void MergeDeductParts(TVRMExprInfo3dArray& parts, double totalArea)
{
    std::vector<double> sizes;
    CollectDistinctPartSizes(parts, TQTKPartSize::Second, sizes);
    if (sizes.size() == 1) {
        SetSinglePart(parts, TQTKPartSize::Second, totalArea);
        return;
    }
    CollectDistinctPartSizes(parts, TQTKPartSize::First, sizes);
    if (sizes.size() == 1) {
        SetSinglePart(parts, TQTKPartSize::First, totalArea);
        return;
    }
    parts.clear();
}

void CollectDistinctPartSizes(const TVRMExprInfo3dArray& parts, TQTKPartSize which, std::vector<double>& sizes)
{
    sizes.clear();
    for (const TVRMExprInfo3dRecord& part : parts) {
        // One part of kind 2 rules out any common size. The list is emptied, and since callers
        // test for exactly one entry, an empty list means no merge.
        if (part.kind == 2) {
            sizes.clear();
            return;
        }
        AppendValue(sizes, which == TQTKPartSize::First ? part.firstSize : part.secondSize);
    }
}

bool HasSameValue(const std::vector<double>& values, double value)
{
    for (double v : values)
        if (SameValue(v, value))
            return true;
    return false;
}

void AppendValue(std::vector<double>& values, double value)
{
    // Values equal within the tolerance of SameValue collapse into the one met first, so that one
    // stands for the group.
    if (!HasSameValue(values, value))
        values.push_back(value);
}

void SetSinglePart(TVRMExprInfo3dArray& parts, TQTKPartSize which, double totalArea)
{
    if (parts.empty())
        return;
    // The first part survives with its kind and directions; its other size is then recomputed from
    // the total area. The reference below is taken after the resize, so it refers to the element
    // that remains.
    parts.resize(1);
    TVRMExprInfo3dRecord& part = parts.front();
    const double size = which == TQTKPartSize::First ? part.firstSize : part.secondSize;
    if (IsZero(size)) {
        parts.clear();  // no common size to divide by: printed as a plain value
        return;
    }
    (which == TQTKPartSize::First ? part.secondSize : part.firstSize) = totalArea / size;
}

// ---------------------------------------------------------------------------
// TQTKExprDirectionParser

void TQTKExprDirectionParser::GetDirection(IRDXRecord* subject, IRDXRecord* deducting, TVRMVector3d& direction)
{
    QTK_ASSERT(subject != nullptr);
    // A point or line subject settles the direction even if its own lookup ends at the default;
    // the deducting element is then not consulted.
    if (ElementDirection(GetExprElement(subject), direction))
        return;
    const IQTKElementDrawObj* other = GetExprElement(deducting);
    if (deducting && ElementDirection(other, direction))
        return;
    GetDefaultDirection(other, direction);
}

void TQTKExprDirectionParser::GetDefaultDirection(const IQTKElementDrawObj*, TVRMVector3d& direction)
{
    direction = {0.0, 1.0, 0.0};
}

void TQTKExprDirectionParser::GetLineDirection(const IQTKElementDrawObj* drawObj, TVRMVector3d& direction)
{
    const auto* shape = FastCast<const IQTKLineShape>(ShapeOf(drawObj));
    if (!shape) {
        GetDefaultDirection(drawObj, direction);
        return;
    }
    const TVRMVector2d d = shape->GetLine().StartDirection().Normal().RotateHalfPi(false);
    direction = {d.x, d.y, 0.0};
}

void TQTKExprDirectionParser::GetPointElementDirection(const IQTKElementDrawObj* drawObj, TVRMVector3d& direction)
{
    // Set first so that each early return below leaves the Y axis as the answer.
    GetDefaultDirection(drawObj, direction);
    double first = 0.0;
    double second = 0.0;
    if (!GetDirectionSizes(drawObj, first, second))
        return;
    const IQTKShape* shape = ShapeOf(drawObj);
    if (!shape || shape->GetPolygon().IsEmpty())
        return;
    // Only the first polygon of the shape is looked at. A rectangle may be rotated and is measured
    // along its own edges; any other outline is measured by its box.
    const TVRMPolygon2d& polygon = shape->GetPolygon().GetItems(0);
    if (polygon.IsRectangle(CVRMEpsilon))
        GetRectDirection(drawObj, polygon, first, second, direction);
    else
        GetBoxDirection(drawObj, polygon.Box(), first, second, direction);
}

// Finds the edge direction along which firstSize is measured. With sizes 600 and 400 and a first
// edge of length 400 along (0.6, 0.8), along is 400 and across is 600, so the result is (-0.8,
// 0.6). The sign carries no meaning for the orientation of parts, which accepts opposite vectors
// as equal.
bool TQTKExprDirectionParser::GetRectDirection(const IQTKElementDrawObj*, const TVRMPolygon2d& rectangle,
                                               double firstSize, double secondSize, TVRMVector3d& direction)
{
    TVRMVector2d e = rectangle.GetEdge(0).Vector();
    if (e.x < 0.0)
        e = -e;
    e.Normalize();
    double along = 0.0;
    double across = 0.0;
    for (const TVRMCustomLine2d& edge : rectangle.GetEdges())
        (edge.Vector().IsParallelTo(e, CVRMEpsilon) ? along : across) += edge.Length();
    // Each side of a rectangle occurs twice among the edges, so half of each sum is the side
    // length.
    along /= 2.0;
    across /= 2.0;
    // Equal sizes cannot tell the sides apart, so the edge direction closer to the X axis is
    // taken; at exactly 45 degrees it is the perpendicular of the first edge.
    if (SameValue(secondSize, firstSize))
        direction = std::abs(e.x) > std::abs(e.y) ? TVRMVector3d{e.x, e.y, 0.0} : TVRMVector3d{-e.y, e.x, 0.0};
    else if (SameValue(along, firstSize))
        direction = {e.x, e.y, 0.0};
    else if (SameValue(across, firstSize))
        direction = {-e.y, e.x, 0.0};
    else
        direction = {0.0, 1.0, 0.0};
    return true;
}

// The outline has no usable edges here, so the answer is X or Y. A box 500 wide with firstSize 500
// and secondSize 300 gives X. Equal sizes give Y, and so does a width that differs from firstSize,
// without a check of the box height.
bool TQTKExprDirectionParser::GetBoxDirection(const IQTKElementDrawObj*, const TVRMBox2d& box, double firstSize,
                                              double secondSize, TVRMVector3d& direction)
{
    if (SameValue(secondSize, firstSize))
        direction = {0.0, 1.0, 0.0};
    else if (SameValue(box.Width(), firstSize))
        direction = {1.0, 0.0, 0.0};
    else
        direction = {0.0, 1.0, 0.0};
    return true;
}

// Names the two properties that hold an element's plan sizes. Their order matters: the direction
// is later sought along the side that matches the first. On False the two outputs are left
// untouched.
bool TQTKExprDirectionParser::GetDirectionSizes(const IQTKElementDrawObj* drawObj, double& firstSize,
                                                double& secondSize)
{
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!props)
        return false;
    const char* first = nullptr;
    const char* second = nullptr;
    switch (drawObj->GetElementTypeID()) {
        case 3:
        case 14:
        case 20:
        case 24:
            first = "Len", second = "Width";
            break;
        case 25:
        case 26:
        case 55:
        case 56:
        case 71:
        case 82:
            first = "SectionWidth", second = "SectionHeight";
            break;
        case 27:
            // Another cap type leaves the names unset, so the function returns False and the
            // caller keeps the Y axis; the base types below work the same way.
            if (props->GetInteger("ColumnCapType") == 1)
                first = "SectionHeight2", second = "SectionWidth2";
            break;
        case 28: {
            const int kind = props->GetInteger("ColumnBaseType");
            if (kind == 0 || kind == 5)
                first = "SectionHeight2", second = "SectionWidth2";
            break;
        }
        case 42:
        case 45:
            first = "BottomWidth", second = "BottomLength";
            break;
        case 52:
        case 53:
        case 54:
        case 83:
            first = "Width", second = "Len";
            break;
        default:
            break;
    }
    if (!first)
        return false;
    firstSize = props->GetFloat(first);
    secondSize = props->GetFloat(second);
    return true;
}
