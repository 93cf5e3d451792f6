// Arched beam solids along straight and arc lines, against closed forms.
#include <cmath>

#include "Host/ElementModel/QTKBeamSolidBuilders.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "tests/Host/ElementModel/ElementModelTestUtils.h"

namespace {

constexpr double CRadius = 5000;
constexpr double CLength = 5800;

// One arch part over the whole line rising 300; section 600 high, top at 3000.
TQTKArchBeamInfo WholeArch()
{
    TQTKArchBeamInfo info;
    info.count = 1;
    info.first = {1, 0, -1, 1, 300};
    return info;
}

// An arc of the given length on the circle of radius 5000 about the origin,
// symmetric about +y, counter-clockwise or clockwise.
TVRMCustomLine2d Arc(bool counterClockwise)
{
    const double half = CLength / CRadius / 2;
    return counterClockwise ? TVRMCustomLine2d::ArcByCenter({0, 0}, CRadius, CVRMPi / 2 - half, 2 * half)
                            : TVRMCustomLine2d::ArcByCenter({0, 0}, CRadius, CVRMPi / 2 + half, -2 * half);
}

std::unique_ptr<TVRMPolyhedron3d> Beam(const TVRMCustomLine2d& line, double width, double axisOffset)
{
    return BuildArchBeamPolyhedron(line, WholeArch(), 1, width, axisOffset, 600, 3000, 3000);
}

// The area of the profile: the straight beam's volume over its width.
double ProfileArea()
{
    const auto straight = Beam(TVRMCustomLine2d({0, 0}, {CLength, 0}), 300, 150);
    return straight ? straight->GetVolume() / 300 : 0.0;
}

// The area of the faces standing on the circle of the given radius.
double SideArea(const TVRMPolyhedron3d& solid, double radius)
{
    double area = 0;
    for (const TVRMFace3d& face : solid.GetFaces())
        if (face.GetArc() && std::fabs(face.GetArc()->radius - radius) < 1e-6)
            area += face.GetArea();
    return area;
}

// A column of the profile at u, of height h, spans u/R of the circle: between
// the radii a and b it holds h (b^2 - a^2) / 2R per unit of u, and each side
// face h r / R.
TEST(ArchBeamSolid, RunsRoundAnArcBetweenItsSideArcs)
{
    const double profile = ProfileArea();
    // Intrados rising 300 over the chord 5800, 600 thick, beside the
    // springing's plain ends: more than 600 x 5800.
    ASSERT_GT(profile, 600.0 * CLength);
    struct TCase {
        bool counterClockwise;
        double width, axisOffset, inner, outer;
    };
    // On a counter-clockwise arc the left side lies towards the centre.
    const TCase cases[] = {
        {true, 300, 150, 4850, 5150}, {false, 300, 150, 4850, 5150}, {true, 300, 0, 5000, 5300},
        {false, 300, 0, 4700, 5000},  {true, 400, 300, 4700, 5100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ccw " << c.counterClockwise << " offset " << c.axisOffset);
        const auto solid = Beam(Arc(c.counterClockwise), c.width, c.axisOffset);
        ASSERT_NE(solid, nullptr);
        const double volume = profile * (c.outer * c.outer - c.inner * c.inner) / (2 * CRadius);
        EXPECT_NEAR(solid->GetVolume() / volume, 1.0, 2e-5);
        EXPECT_NEAR(SideArea(*solid, c.outer) / (profile * c.outer / CRadius), 1.0, 1e-9);
        EXPECT_NEAR(SideArea(*solid, c.inner) / (profile * c.inner / CRadius), 1.0, 1e-9);
    }
}

TEST(ArchBeamSolid, BoxOnAnArc)
{
    const auto solid = Beam(Arc(true), 300, 150);
    ASSERT_NE(solid, nullptr);
    const TVRMBox3d box = solid->GetBox();
    const double half = CLength / CRadius / 2;
    // The bottom springs at 2400 at both ends; the arch's crown is 900 above.
    EXPECT_NEAR(box.min.z, 2400, 1e-6);
    EXPECT_NEAR(box.max.z, 3300, 1e-6);
    // Round the arc between the side arcs 4850 and 5150, the arch's radial
    // end faces reaching past the line's ends alike at both.
    EXPECT_NEAR(box.max.y, 5150, 1e-6);
    EXPECT_LT(box.min.y, 4850 * std::cos(half));
    EXPECT_GT(box.max.x, 5150 * std::sin(half));
    EXPECT_NEAR(box.min.x, -box.max.x, 1e-6);
}

TEST(ArchBeamSolid, PlainBeamOnAnArcKeepsItsBand)
{
    const auto model = LoadElements(
        R"({"id": 1, "type": 15, "props": {"SectionWidth": 300, "SectionHeight": 600, "BottomElev": 2400, "TopElev": 3000},
            "shape": {"kind": "line", "start": [5000, 0], "end": [0, 5000], "radius": 5000, "arcKind": 1,
                      "width": 300, "bottom": 2400, "top": 3000}})");
    const auto solid = model->GetElement(0)->BuildPolyhedron(true, nullptr, 0, 0);
    ASSERT_NE(solid, nullptr);
    EXPECT_NEAR(solid->GetVolume() / (300 * 600 * 5000 * CVRMPi / 2), 1.0, 1e-9);
}

}  // namespace
