/*
 * Turns a stair flight's outline and properties into a solid whose faces model individual risers
 * and treads. BuildFlightElementSolid gathers the sizes and hands them to the straight or the
 * spiral builder; a null result from either means the flight cannot be stepped, and the plan is
 * then extruded to its height instead. Both builders append faces group by group, note the index
 * at which each group starts, and store those indices as a table in the solid's data. The two face
 * map getters later recognise that table by its length, so the order of faces, the table layout
 * and the getters must change together.
 */
#include "Host/ElementModel/QTKFlightSolids.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// t is not clamped: a full straight flight passes values above 1 to run on past b.
TVRMPoint2d Lerp(const TVRMPoint2d& a, const TVRMPoint2d& b, double t)
{
    return a + (b - a) * t;
}

TVRMPoint3d At(const TVRMPoint2d& p, double z)
{
    return {p.x, p.y, z};
}

// Appends p unless it repeats the loop's last point (or, at the end, its first).
void Push(TVRMLoop3d& loop, const TVRMPoint3d& p)
{
    auto same = [&p](const TVRMPoint3d& q) {
        return std::abs(p.x - q.x) <= CVRMEpsilon && std::abs(p.y - q.y) <= CVRMEpsilon &&
               std::abs(p.z - q.z) <= CVRMEpsilon;
    };
    // Only the previous point is compared, so a point that closes the loop onto its start gets
    // through here and is left for Face to drop.
    if (!loop.empty() && same(loop.back()))
        return;
    loop.push_back(p);
}

// Takes a loop by value and drops a last point that coincides with the first, since loops are
// stored open. The side loops of a straight flight rely on this: their steps descend to the very
// point they began at.
TVRMFace3d Face(TVRMLoop3d loop)
{
    if (loop.size() > 1) {
        const TVRMPoint3d& a = loop.front();
        const TVRMPoint3d& b = loop.back();
        if (std::abs(a.x - b.x) <= CVRMEpsilon && std::abs(a.y - b.y) <= CVRMEpsilon &&
            std::abs(a.z - b.z) <= CVRMEpsilon)
            loop.pop_back();
    }
    return TVRMFace3d::FromLoop(std::move(loop));
}

}  // namespace

// Returns the table that BuildStraightFlightSolid stored, or null when the data has another length
// or an index does not fit the solid. The pointer leads into the vector behind GetData, so it must
// not outlive that vector or a change to it.
const std::int32_t* GetFlightFaceMap(const TVRMPolyhedron3d& solid)
{
    const std::vector<std::int32_t>& data = solid.GetData();
    if (data.size() != static_cast<size_t>(CFlightFaceMapSize))
        return nullptr;
    const int count = solid.GetFaceCount();
    // Slot 0 is not checked as a face index. CFlightFaceD is the one slot allowed to be negative.
    for (int i = 1; i < CFlightFaceMapSize; ++i)
        if (data[static_cast<size_t>(i)] >= count || (data[static_cast<size_t>(i)] < 0 && i != CFlightFaceD))
            return nullptr;
    return data.data();
}

// Spiral counterpart of GetFlightFaceMap, with the same limits on the life of the returned
// pointer.
const std::int32_t* GetSpiralFlightFaceMap(const TVRMPolyhedron3d& solid)
{
    const std::vector<std::int32_t>& data = solid.GetData();
    if (data.size() != static_cast<size_t>(CSpiralFlightFaceMapSize))
        return nullptr;
    // Some slots hold the end of a range as one past its last face, so a value equal to the face
    // count is accepted.
    for (int i : {CSpiralFlightOuterFirst, CSpiralFlightOuterEnd, CSpiralFlightInnerFirst, CSpiralFlightInnerEnd,
                  CSpiralFlightRiserFirst, CSpiralFlightRiserLast, CSpiralFlightTreadFirst, CSpiralFlightTreadLast})
        if (data[static_cast<size_t>(i)] < 0 || data[static_cast<size_t>(i)] > solid.GetFaceCount())
            return nullptr;
    return data.data();
}

// Finds the edge just before the first flagged edge of the first ring, wrapping round, so that the
// flagged edge becomes the builder's top edge b -> c. With four edges, a flag on edge 2 gives 1
// and a flag on edge 0 gives 3. Without any flag the last edge is taken, as if edge 0 were
// flagged; -1 means there are no edges.
int GetFlightBaseEdge(const IQTKFaceShape& shape)
{
    const TVRMMultiPolygon2d& outline = shape.GetOutline();
    if (outline.IsEmpty())
        return -1;
    const int count = outline.GetItems(0).GetEdgeCount();
    if (count == 0)
        return -1;
    for (int i = 0; i < count && i < shape.GetEdgeCount(); ++i)
        if (const auto* info = FastCast<const IFlightEdgeInfo>(shape.GetEdgeInfo(i)); info && info->GetFlag() != 0)
            return i >= 1 ? i - 1 : count - 1;
    return count - 1;
}

// Rounds to the nearest whole number of steps: 3000 at 160 is 18.75, hence 19. The builders stack
// steps of stepHeight itself, so the step count, not the exact height, decides where the top tread
// lies. Zero means no usable count.
int GetFlightStepCount(double height, double stepHeight)
{
    // The negated comparison also turns away NaN, which a plain "<= 0" would let through.
    if (!(stepHeight > 0.0) || !std::isfinite(height))
        return 0;
    const double ratio = height / stepHeight;
    // Keeps the cast below within the range of int; a minute step height could otherwise overflow
    // it.
    if (!std::isfinite(ratio) || std::abs(ratio) > 1e9)
        return 0;
    return static_cast<int>(Round(ratio));
}

// Builds a flight climbing from the foot edge d -> a to the top edge b -> c of a straight-edged
// quadrilateral, or returns null if the sizes do not give a sound shape. With n risers in the
// height, a plain flight has n - 1 treads ending at the top edge, one step short of the full rise;
// a full flight adds the nth tread beyond that edge.
std::unique_ptr<TVRMPolyhedron3d> BuildStraightFlightSolid(const TVRMPolygon2d& plan, int baseEdge, double bottom,
                                                           double height, double stepHeight, double thickness,
                                                           bool full)
{
    if (plan.GetCount() != 4 || baseEdge < 0 || baseEdge > 3 || !(height > CVRMEpsilon) || !(thickness > CVRMEpsilon) ||
        !std::isfinite(bottom) || !std::isfinite(thickness))
        return nullptr;
    for (const TVRMVertex2d& v : plan.Vertices())
        if (v.IsArc())
            return nullptr;
    const int n = GetFlightStepCount(height, stepHeight);
    // At least two steps are needed because the stations divide by n - 1. The signed area must be
    // positive, since the inward direction and the winding of all faces assume a counter-clockwise
    // plan.
    if (n < 2 || plan.SignArea() <= CVRMEpsilon)
        return nullptr;
    auto corner = [&](int k) { return plan.GetVertex((baseEdge + k) % 4).pt; };
    // Base edge a -> b, top edge b -> c, opposite edge c -> d, foot edge d -> a.
    const TVRMPoint2d a = corner(0), b = corner(1), c = corner(2), d = corner(3);
    if (a.DistanceTo(b) <= CVRMEpsilon || c.DistanceTo(d) <= CVRMEpsilon || d.DistanceTo(a) <= CVRMEpsilon ||
        b.DistanceTo(c) <= CVRMEpsilon)
        return nullptr;
    const double h = stepHeight;
    const int treads = full ? n : n - 1;
    // For n = 4 the stations lie at 0, 1/3, 2/3 and 1; last is 1 for a plain flight and 4/3 for a
    // full one.
    const double last = static_cast<double>(treads) / (n - 1);  // station parameter of the top end
    auto onBase = [&](double t) { return Lerp(a, b, t); };
    // Runs d to c, not c to d, so that one t gives both ends of the same riser.
    auto onOpposite = [&](double t) { return Lerp(d, c, t); };
    auto station = [&](int k) { return static_cast<double>(k) / (n - 1); };

    // Soffit: rising across the foot edge's line by (n - 1) h over the top of
    // the base edge, lowered by the slab's thickness square to it.
    const TVRMVector2d foot = (a - d).Normal();
    const TVRMVector2d up{-foot.y, foot.x};  // into the plan from the foot edge (counter-clockwise plan)
    // Distance of b from the line of the foot edge, measured square to it. It is not positive when
    // the base edge runs along that line or behind it, and then no slope exists.
    const double reach = (b - a).InnerProduct(up);
    if (reach <= CVRMEpsilon)
        return nullptr;
    const double gradient = (n - 1) * h / reach;
    // Converts thickness square to the slope into a vertical distance. With n = 4, h = 150 and
    // reach = 600 the gradient is 450 / 600 = 0.75, the root is 1.25, and a thickness of 100 gives
    // a drop of 125.
    const double drop = thickness * std::sqrt(1.0 + gradient * gradient);
    // Height depends linearly on plan position alone, so the soffit is one plane even when the
    // plan is skewed and its two sides differ in length.
    auto soffit = [&](const TVRMPoint2d& p) { return bottom + gradient * (p - a).InnerProduct(up) - drop; };
    // Where the soffit reaches the bottom along the base and the opposite edge.
    const double baseRise = (b - a).InnerProduct(up), oppositeRise = (c - d).InnerProduct(up);
    if (baseRise <= CVRMEpsilon || oppositeRise <= CVRMEpsilon)
        return nullptr;
    // Solves soffit = bottom for t along the base edge; in the example above 125 / (0.75 * 600)
    // gives about 0.28. The opposite edge is solved separately because it may rise at another
    // rate.
    const double footBase = drop / (gradient * baseRise);
    const double footOpposite = (drop - gradient * (d - a).InnerProduct(up)) / (gradient * oppositeRise);
    // If the soffit only left the bottom at or beyond the top end, there would be no sloping face
    // to build.
    if (footBase < 0.0 || footOpposite < 0.0 || footBase >= last - 1e-9 || footOpposite >= last - 1e-9)
        return nullptr;
    // The soffit stays under every riser foot and under the top tread.
    for (int k = 1; k < treads; ++k) {
        // Both sides are tested because the longer one climbs faster. With the figures above and
        // an opposite edge reaching 1200, the soffit at station 1/3 is 0.75 * 400 - 125 = 175 over
        // the bottom, above the riser foot at 150, so the flight is refused.
        const double foothold = bottom + k * h - CVRMEpsilon;
        if (soffit(onBase(station(k))) > foothold || soffit(onOpposite(station(k))) > foothold)
            return nullptr;
    }
    const double top = bottom + treads * h;
    if (soffit(onBase(last)) > top - CVRMEpsilon || soffit(onOpposite(last)) > top - CVRMEpsilon)
        return nullptr;
    const bool hasBottom = drop > CVRMEpsilon;

    // One side face: the bottom, the soffit, the end, then the steps down to the foot.
    auto sideLoop = [&](auto on, double footT) {
        TVRMLoop3d loop;
        Push(loop, At(on(0.0), bottom));
        Push(loop, At(on(footT), bottom));
        Push(loop, At(on(last), soffit(on(last))));
        Push(loop, At(on(last), top));
        // Each pass adds the front edge of tread k and then the foot of its riser. The last point,
        // for k = 1, repeats the loop's start and is removed by Face.
        for (int k = treads; k >= 1; --k) {
            Push(loop, At(on(station(k - 1)), bottom + k * h));
            Push(loop, At(on(station(k - 1)), bottom + (k - 1) * h));
        }
        return loop;
    };
    std::vector<TVRMFace3d> faces;
    faces.push_back(Face(sideLoop(onBase, hasBottom ? footBase : 0.0)));
    TVRMLoop3d sideB = sideLoop(onOpposite, hasBottom ? footOpposite : 0.0);
    // Both sides are traced from foot to top, so the opposite one must be reversed for its face to
    // look outwards too.
    std::reverse(sideB.begin(), sideB.end());
    faces.push_back(Face(std::move(sideB)));
    // The size before a group is appended is the index of its first face; the table below depends
    // on the groups staying contiguous and in this order.
    const int firstRiser = static_cast<int>(faces.size());
    for (int k = 1; k <= treads; ++k) {
        const double t = station(k - 1);
        const double lo = bottom + (k - 1) * h, hi = bottom + k * h;
        faces.push_back(Face({At(onOpposite(t), lo), At(onBase(t), lo), At(onBase(t), hi), At(onOpposite(t), hi)}));
    }
    const int firstTread = static_cast<int>(faces.size());
    for (int k = 1; k <= treads; ++k) {
        const double t0 = station(k - 1), t1 = std::min(station(k), last), z = bottom + k * h;
        faces.push_back(Face({At(onBase(t0), z), At(onBase(t1), z), At(onOpposite(t1), z), At(onOpposite(t0), z)}));
    }
    const int soffitFace = static_cast<int>(faces.size());
    {
        const TVRMPoint2d p0 = onBase(hasBottom ? footBase : 0.0), p1 = onOpposite(hasBottom ? footOpposite : 0.0);
        // The max stops rounding from setting the soffit's lower edge beneath the bottom face it
        // has to meet.
        faces.push_back(Face({At(p0, std::max(bottom, soffit(p0))), At(p1, std::max(bottom, soffit(p1))),
                              At(onOpposite(last), soffit(onOpposite(last))), At(onBase(last), soffit(onBase(last)))}));
    }
    const int endFace = static_cast<int>(faces.size());
    faces.push_back(Face({At(onBase(last), soffit(onBase(last))), At(onOpposite(last), soffit(onOpposite(last))),
                          At(onOpposite(last), top), At(onBase(last), top)}));
    int bottomFace = -1;
    if (hasBottom) {
        bottomFace = static_cast<int>(faces.size());
        faces.push_back(
            Face({At(a, bottom), At(d, bottom), At(onOpposite(footOpposite), bottom), At(onBase(footBase), bottom)}));
    }
    auto solid = std::make_unique<TVRMPolyhedron3d>(std::move(faces));
    // Slots 1 to 5 hold single faces: the two sides, soffit, end and bottom. After them come
    // inclusive first and last pairs for risers, treads, soffit and end. A plain flight with n = 4
    // has risers 2 to 4, treads 5 to 7, soffit 8, end 9 and bottom 10, giving 0, 0, 1, 8, 9, 10,
    // 2, 4, 5, 7, 8, 8, 9, 9.
    solid->SetData({0, 0, 1, soffitFace, endFace, bottomFace, firstRiser, firstTread - 1, firstTread, soffitFace - 1,
                    soffitFace, soffitFace, endFace, endFace});
    return solid;
}

// Builds a flight round a vertical axis, or returns null for unusable sizes. startAngle is in
// radians and spiralAngle in degrees. Unlike the straight flight, the sweep is divided by n, not n
// - 1, so each riser has its own tread within the sweep and the top tread lies at n step heights.
std::unique_ptr<TVRMPolyhedron3d> BuildSpiralFlightSolid(const TVRMPoint2d& centre, double startAngle, bool clockwise,
                                                         double innerRadius, double width, double spiralAngle,
                                                         double bottom, double height, double stepHeight,
                                                         double thickness)
{
    if (!(innerRadius > CVRMEpsilon) || !(width > CVRMEpsilon) || !(spiralAngle > CVRMEpsilon) ||
        spiralAngle > 360.0 + CVRMEpsilon || !(height > CVRMEpsilon) || !(thickness > CVRMEpsilon) ||
        !std::isfinite(bottom) || !std::isfinite(thickness) || !std::isfinite(startAngle) ||
        !std::isfinite(innerRadius + width))
        return nullptr;
    const int n = GetFlightStepCount(height, stepHeight);
    if (n < 2)
        return nullptr;
    const double h = stepHeight;
    // The check above tolerates a sliver over 360 degrees; the clamp removes it so that the flight
    // cannot overlap itself.
    const double sweep = std::min(spiralAngle, 360.0) * CVRMPi / 180.0;
    const double delta = sweep / n;  // one step's angle
    const double outer = innerRadius + width, middle = innerRadius + width / 2.0;
    // Soffit: through the riser feet, rising h a step, lowered by the slab
    // square to the slope at the middle radius.
    const double gradient = h / (delta * middle);
    // With h = 150 and a step 200 long at the middle radius, the gradient is 0.75 and a thickness
    // of 100 gives a drop of 125.
    const double drop = thickness * std::sqrt(1.0 + gradient * gradient);
    const double rate = h / delta;  // rise per radian
    // Height depends only on the angle, so inner and outer edges rise together. At every riser
    // foot the soffit is exactly drop lower, which is why no foothold test is needed here.
    auto soffit = [&](double s) { return bottom + rate * s - drop; };
    // An angle from the start, valid at both radii. A drop of 125 with steps of 150 puts it 5/6 of
    // the way through the first step.
    const double foot = drop / rate;  // where the soffit leaves the bottom
    if (foot >= sweep - 1e-9)
        return nullptr;
    // Lower edge of the side facets: flat up to foot, sloping after it.
    auto low = [&](double s) { return std::max(bottom, soffit(s)); };
    const double direction = clockwise ? -1.0 : 1.0;
    auto at = [&](double radius, double s, double z) {
        const double angle = startAngle + direction * s;
        return TVRMPoint3d{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), z};
    };
    auto level = [&](int k) { return bottom + k * h; };

    // Stations of each step: its ends, equal facets in between, and the foot of the soffit.
    const int facets =
        std::max(1, static_cast<int>(std::ceil(delta * 180.0 / CVRMPi / CSpiralFlightFacetDegrees - 1e-9)));
    // One ascending list per step, ends included. The 1e-9 subtracted above before rounding up
    // keeps a step that is an exact multiple of the facet angle from gaining an extra facet
    // through rounding noise.
    std::vector<std::vector<double>> stations(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        std::vector<double>& list = stations[static_cast<size_t>(k)];
        const double s0 = k * delta;
        // The last station is computed as (k + 1) * delta, the same expression that starts the
        // next step, so neighbouring steps share identical coordinates.
        for (int j = 0; j <= facets; ++j)
            list.push_back(j == facets ? (k + 1) * delta : s0 + j * delta / facets);
        // The lower edge bends at foot, so a facet spanning it would cut the corner. A foot at a
        // step's end is already a station; one that meets an inner station is inserted and then
        // merged by unique.
        if (foot > s0 + 1e-9 && foot < (k + 1) * delta - 1e-9) {
            list.push_back(foot);
            std::sort(list.begin(), list.end());
            list.erase(
                std::unique(list.begin(), list.end(), [](double a, double b) { return std::abs(a - b) <= 1e-9; }),
                list.end());
        }
    }

    // Loops are written for a counter-clockwise flight; a clockwise one is its
    // mirror image, so its loops run the other way round.
    std::vector<TVRMFace3d> faces;
    auto add = [&](TVRMLoop3d loop) {
        if (clockwise)
            std::reverse(loop.begin(), loop.end());
        faces.push_back(Face(std::move(loop)));
    };
    // Side facets: the outer ones look away from the axis, the inner ones towards it.
    // A step's first facet keeps the corner of the riser below it on its edge.
    auto sides = [&](double radius, bool outside) {
        for (int k = 1; k <= n; ++k) {
            const std::vector<double>& list = stations[static_cast<size_t>(k - 1)];
            for (size_t j = 0; j + 1 < list.size(); ++j) {
                const double s0 = list[j], s1 = list[j + 1];
                // The previous step's facet stops at level(k - 1), partway up this edge. Making
                // that height a vertex lets the facets and the riser meet corner to corner. The
                // first step needs none, as its riser stands on the bottom, where the facet
                // already has a corner.
                const bool riserEdge = j == 0 && k > 1;
                TVRMLoop3d loop;
                if (outside) {
                    loop = {at(radius, s0, low(s0)), at(radius, s1, low(s1)), at(radius, s1, level(k)),
                            at(radius, s0, level(k))};
                    if (riserEdge)
                        loop.push_back(at(radius, s0, level(k - 1)));
                } else {
                    loop = {at(radius, s1, low(s1)), at(radius, s0, low(s0))};
                    if (riserEdge)
                        loop.push_back(at(radius, s0, level(k - 1)));
                    loop.push_back(at(radius, s0, level(k)));
                    loop.push_back(at(radius, s1, level(k)));
                }
                add(std::move(loop));
            }
        }
    };
    const int outerFirst = static_cast<int>(faces.size());
    sides(outer, true);
    const int innerFirst = static_cast<int>(faces.size());
    sides(innerRadius, false);
    const int firstRiser = static_cast<int>(faces.size());
    for (int k = 1; k <= n; ++k) {
        const double s = (k - 1) * delta;
        add({at(innerRadius, s, level(k - 1)), at(outer, s, level(k - 1)), at(outer, s, level(k)),
             at(innerRadius, s, level(k))});
    }
    const int firstTread = static_cast<int>(faces.size());
    // Each tread uses the same stations as the side facets, out along the outer arc and back along
    // the inner one, so their edges coincide.
    for (int k = 1; k <= n; ++k) {
        const std::vector<double>& list = stations[static_cast<size_t>(k - 1)];
        TVRMLoop3d loop;
        for (double s : list)
            loop.push_back(at(outer, s, level(k)));
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            loop.push_back(at(innerRadius, *it, level(k)));
        add(std::move(loop));
    }
    const int soffitFirst = static_cast<int>(faces.size());
    // Adjacent steps repeat their common end; only stations clearly beyond the last one kept are
    // added.
    std::vector<double> all;  // every station, in order
    for (const std::vector<double>& list : stations)
        for (double s : list)
            if (all.empty() || s > all.back() + 1e-9)
                all.push_back(s);
    for (size_t j = 0; j + 1 < all.size(); ++j) {
        const double s0 = all[j], s1 = all[j + 1];
        // Before foot the underside is the flat bottom face. Since foot is itself a station,
        // within tolerance, no interval straddles it.
        if (s0 < foot - 1e-9)
            continue;
        // The helical quad in four triangles about its mean point: either
        // diagonal alone would bias the slab's volume.
        const TVRMPoint3d quad[4] = {at(outer, s0, soffit(s0)), at(innerRadius, s0, soffit(s0)),
                                     at(innerRadius, s1, soffit(s1)), at(outer, s1, soffit(s1))};
        const TVRMPoint3d mean{(quad[0].x + quad[1].x + quad[2].x + quad[3].x) / 4.0,
                               (quad[0].y + quad[1].y + quad[2].y + quad[3].y) / 4.0,
                               (quad[0].z + quad[1].z + quad[2].z + quad[3].z) / 4.0};
        // Every interval yields four faces, so the soffit's range in the table counts triangles,
        // not facets.
        for (int q = 0; q < 4; ++q)
            add({quad[q], quad[(q + 1) % 4], mean});
    }
    const int endFace = static_cast<int>(faces.size());
    add({at(outer, sweep, soffit(sweep)), at(innerRadius, sweep, soffit(sweep)), at(innerRadius, sweep, level(n)),
         at(outer, sweep, level(n))});
    {
        TVRMLoop3d loop;
        // The bottom is a flat ring sector from the start to foot, inner arc first so that it
        // faces down.
        for (double s : all)
            if (s <= foot + 1e-9)
                loop.push_back(at(innerRadius, s, bottom));
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (*it <= foot + 1e-9)
                loop.push_back(at(outer, *it, bottom));
        add(std::move(loop));
    }
    auto solid = std::make_unique<TVRMPolyhedron3d>(std::move(faces));
    // Slots 1 to 3 start the outer, inner and soffit ranges, and 4 to 6 are their exclusive ends;
    // risers and treads follow as inclusive pairs. For n = 2 with one facet per step and foot
    // inside the first step, each side has 3 facets and the soffit 8 triangles, giving 0, 0, 3,
    // 10, 3, 6, 18, 6, 7, 8, 9.
    solid->SetData({0, outerFirst, innerFirst, soffitFirst, innerFirst, firstRiser, endFace, firstRiser, firstTread - 1,
                    firstTread, soffitFirst - 1});
    return solid;
}

namespace {

// The spiral's centre and start angle from the flight's outline.
bool SpiralFrame(const TVRMMultiPolygon2d& outline, TVRMPoint2d& centre, double& startAngle)
{
    if (outline.IsEmpty() || outline.GetItems(0).GetCount() == 0)
        return false;
    const TVRMPolygon2d& ring = outline.GetItems(0);
    // Vertex 0 serves as the centre unless an arc edge supplies one.
    centre = ring.GetVertex(0).pt;
    for (int i = 0; i < ring.GetEdgeCount(); ++i)
        if (const TVRMCustomLine2d edge = ring.GetEdge(i); edge.IsArc() && edge.CenterPt(centre))
            break;
    startAngle = 0.0;
    // The first vertex away from the centre sets the start direction, so the ring's vertex order
    // matters. A vertex on the centre has no direction and is skipped; if all are there, the angle
    // stays 0.
    for (const TVRMVertex2d& v : ring.Vertices())
        if (v.pt.DistanceTo(centre) > CVRMEpsilon) {
            startAngle = std::atan2(v.pt.y - centre.y, v.pt.x - centre.x);
            break;
        }
    return true;
}

// A size the steps are made of as the flight gives it; 0 when it leaves it out: such a flight
// cannot be stepped and is its plan up by its height, while the measures that read the size fail.
double StepSize(const IPropValues* values, std::string_view name)
{
    // Zero fails the builders' "greater than" checks, and a zero step height gives a step count of
    // 0, so either way they return null.
    return values && values->HasProp(name) && !values->IsPropNull(name) ? values->GetFloat(name) : 0.0;
}

}  // namespace

// The optional stepped flag reports which kind of solid came back: true for one with separate
// steps, false for the fallback. full affects straight flights only.
std::unique_ptr<TVRMPolyhedron3d> BuildFlightElementSolid(const IQTKFaceShape& shape, const IPropValues* values,
                                                          bool full, bool spiral, bool* stepped)
{
    if (stepped)
        *stepped = true;
    const TVRMMultiPolygon2d& outline = shape.GetOutline();
    const double height = EdoPropValueFloat(values, "Height");
    double bottom = 0.0;
    // An explicit bottom elevation takes precedence over the face's elevation at the first outline
    // vertex.
    if (values && values->HasProp("BottomElev") && !values->IsPropNull("BottomElev"))
        bottom = EdoPropValueFloat(values, "BottomElev");
    else if (!outline.IsEmpty() && outline.GetItems(0).GetCount() > 0)
        bottom = shape.GetFaceElevInfo()->GetElevAt(outline.GetItems(0).GetVertex(0).pt);
    TVRMPoint2d centre;
    double startAngle = 0.0;
    if (spiral) {
        if (SpiralFrame(outline, centre, startAngle))
            if (auto solid = BuildSpiralFlightSolid(
                    centre, startAngle, EdoPropValueInteger(values, "ClockWise", 0) == 1,
                    StepSize(values, "InternalRadius"), StepSize(values, "Width"), StepSize(values, "SpiralAngle"),
                    bottom, height, StepSize(values, "StepHeight"), StepSize(values, "Thickness")))
                return solid;
    } else if (outline.GetCount() == 1)
        if (auto solid = BuildStraightFlightSolid(outline.GetItems(0), GetFlightBaseEdge(shape), bottom, height,
                                                  StepSize(values, "StepHeight"), StepSize(values, "Thickness"), full))
            return solid;
    // Reached when the builder refused, when a spiral outline gave no frame, or when a straight
    // flight's outline is not a single ring.
    if (stepped)
        *stepped = false;
    // Without a height or an outline there is nothing to extrude, so an empty polyhedron is
    // returned rather than null.
    if (!(height > CVRMEpsilon) || outline.IsEmpty())
        return std::make_unique<TVRMPolyhedron3d>();
    return TVRMPolyhedron3d::CreatePrism(outline, bottom, height);
}
