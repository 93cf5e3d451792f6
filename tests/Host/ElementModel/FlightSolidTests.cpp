// The straight flight's stepped solid and its face map.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKFlightSolids.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Host/ElementModel/ElementModelTestUtils.h"

namespace {

constexpr double CTol = 1e-3;

TVRMPolygon2d Plan(std::initializer_list<TVRMPoint2d> points)
{
    return TVRMPolygon2d(std::vector<TVRMPoint2d>(points));
}

// The volume worked out across the steps: a plan whose ends run parallel to
// its foot edge holds one profile along that edge. Profile: the treads' columns
// less the wedge under the soffit (gradient g, from where it leaves the bottom).
double ExpectedVolume(const TVRMPoint2d& a, const TVRMPoint2d& b, const TVRMPoint2d& d, int n, double h, double t,
                      bool full)
{
    const TVRMVector2d foot = (a - d).Normal();
    const TVRMVector2d up{-foot.y, foot.x};
    const double reach = (b - a).InnerProduct(up);
    const double depth = reach / (n - 1), g = h / depth;
    const int treads = full ? n : n - 1;
    double area = 0;
    for (int k = 1; k <= treads; ++k)
        area += depth * k * h;
    const double xf = t * std::sqrt(1 + g * g) / g, x = treads * depth;
    area -= g / 2 * (x - xf) * (x - xf);
    return area * a.DistanceTo(d);
}

TEST(FlightSolidTest, StepsSlabAndFaceMap)
{
    // 3000 along the base edge, 1200 wide, 10 steps of 150, slab 100.
    struct TCase {
        const char* name;
        TVRMPolygon2d plan;
        bool full;
        int treads;
    } cases[] = {
        {"rectangle, plain", Plan({{0, 0}, {3000, 0}, {3000, 1200}, {0, 1200}}), false, 9},
        {"rectangle, full", Plan({{0, 0}, {3000, 0}, {3000, 1200}, {0, 1200}}), true, 10},
        {"parallelogram, full", Plan({{0, 0}, {3000, 0}, {3600, 1200}, {600, 1200}}), true, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto solid = BuildStraightFlightSolid(c.plan, 0, 500, 1500, 150, 100, c.full);
        ASSERT_TRUE(solid);
        const TVRMPoint2d a = c.plan.GetVertex(0).pt, b = c.plan.GetVertex(1).pt, d = c.plan.GetVertex(3).pt;
        EXPECT_NEAR(solid->GetVolume(), ExpectedVolume(a, b, d, 10, 150, 100, c.full), 1);
        const std::int32_t* map = GetFlightFaceMap(*solid);
        ASSERT_TRUE(map);
        EXPECT_EQ(map[CFlightRange1Last] - map[CFlightRange1First] + 1, c.treads);
        EXPECT_EQ(map[CFlightRange2Last] - map[CFlightRange2First] + 1, c.treads);
        EXPECT_EQ(map[CFlightRange3First], map[CFlightFaceReference]);
        EXPECT_EQ(map[CFlightRange4First], map[CFlightFaceC]);
        EXPECT_GE(map[CFlightFaceD], 0);
        // Risers face the foot, treads up, the bottom down; the top tread at the flight's top.
        for (int i = map[CFlightRange1First]; i <= map[CFlightRange1Last]; ++i) {
            const TVRMVector3d& normal = solid->GetFace(i).GetNormal();
            EXPECT_NEAR(normal.z, 0, CTol);
            EXPECT_LT(normal.x * (b.x - a.x) + normal.y * (b.y - a.y), 0);
        }
        for (int i = map[CFlightRange2First]; i <= map[CFlightRange2Last]; ++i)
            EXPECT_NEAR(solid->GetFace(i).GetNormal().z, 1, CTol);
        EXPECT_NEAR(solid->GetFace(map[CFlightRange2Last]).GetBox().max.z, 500 + 150.0 * c.treads, CTol);
        EXPECT_NEAR(solid->GetFace(map[CFlightFaceD]).GetNormal().z, -1, CTol);
        EXPECT_NEAR(solid->GetFace(map[CFlightFaceD]).GetBox().max.z, 500, CTol);
        EXPECT_NEAR(solid->GetFace(map[CFlightFaceSideA]).GetNormal().y, -1, CTol);
        EXPECT_NEAR(solid->GetFace(map[CFlightFaceSideB]).GetNormal().y, 1, CTol);
        // The soffit looks down; its loop runs across the width first, then up
        // side B; the width line joins the middles of its second and last edges.
        const TVRMFace3d& soffit = solid->GetFace(map[CFlightFaceReference]);
        EXPECT_LT(soffit.GetNormal().z, 0);
        const TVRMLoop3d& loop = soffit.GetLoop(0);
        ASSERT_EQ(loop.size(), 4u);
        EXPECT_NEAR(loop[0].y, 0, CTol);
        EXPECT_NEAR(loop[1].y, 1200, CTol);
        EXPECT_NEAR(loop[2].y, 1200, CTol);
        EXPECT_NEAR(loop[3].y, 0, CTol);
        // The faces close: the booleans take the solid.
        auto whole = solid->Clone();
        const auto box = TVRMPolyhedron3d::CreateBox(TVRMBox3d({-5000, -5000, 0}, {5000, 600, 5000}));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(*whole, *box, CVRMBoolIntersect));
        EXPECT_NEAR(whole->GetVolume() * 2, solid->GetVolume(), 2);
    }
}

TEST(FlightSolidTest, FullSolidAddsTheTopStepBeyondThePlan)
{
    const TVRMPolygon2d plan = Plan({{0, 0}, {3000, 0}, {3000, 1200}, {0, 1200}});
    const auto full = BuildStraightFlightSolid(plan, 0, 0, 1500, 150, 100, true);
    const auto plain = BuildStraightFlightSolid(plan, 0, 0, 1500, 150, 100, false);
    ASSERT_TRUE(full && plain);
    EXPECT_NEAR(plain->GetBox().max.x, 3000, CTol);
    EXPECT_NEAR(full->GetBox().max.x, 3000 + 3000.0 / 9, CTol);
    EXPECT_NEAR(full->GetBox().max.z, 1500, CTol);
    EXPECT_NEAR(plain->GetBox().max.z, 1350, CTol);
    auto added = full->Clone();
    ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(*added, *plain, CVRMBoolSubtract));
    // The top step: its tread's column less the soffit's wedge under it.
    const double w = 3000.0 / 9, g = 150 / w, xf = 100 * std::sqrt(1 + g * g) / g;
    const double step = w * 1500 - g / 2 * ((3000 + w - xf) * (3000 + w - xf) - (3000 - xf) * (3000 - xf));
    EXPECT_NEAR(added->GetVolume(), step * 1200, 2);
}

TEST(FlightSolidTest, StepCountBaseEdgeAndFlightsThatCannotBeStepped)
{
    EXPECT_EQ(GetFlightStepCount(3000, 166.7), 18);
    EXPECT_EQ(GetFlightStepCount(3000, 150), 20);
    EXPECT_EQ(GetFlightStepCount(1575, 150), 11);  // a half goes up
    EXPECT_EQ(GetFlightStepCount(3000, 0), 0);
    const TVRMPolygon2d plan = Plan({{0, 0}, {3000, 0}, {3000, 1200}, {0, 1200}});
    EXPECT_FALSE(BuildStraightFlightSolid(plan, 0, 0, 1500, 0, 100, true));     // no step height
    EXPECT_FALSE(BuildStraightFlightSolid(plan, 0, 0, 150, 150, 100, true));    // one step
    EXPECT_FALSE(BuildStraightFlightSolid(plan, 0, 0, 1500, 150, 0, true));     // no slab
    EXPECT_FALSE(BuildStraightFlightSolid(plan, 0, 0, 1500, 150, 5000, true));  // slab above its rise
    EXPECT_FALSE(BuildStraightFlightSolid(Plan({{0, 0}, {3000, 0}, {0, 1200}}), 0, 0, 1500, 150, 100, true));

    // Elements: the base edge precedes the first flagged edge; a flight that
    // cannot be stepped stands as its plan up by its height, without a face map.
    const auto model = LoadElements(R"(
      {"id": 1, "type": 30, "floor": 1, "props": {"Height": 1500, "StepHeight": 150, "Thickness": 100},
       "shape": {"kind": "face", "outline": [[0, 0], [1200, 0], [1200, 3000], [0, 3000]],
                 "edges": [null, null, {"kind": "flight", "flag": 1}, null]}},
      {"id": 2, "type": 30, "floor": 1, "props": {"Height": 1500, "StepHeight": 150, "Thickness": 0},
       "shape": {"kind": "face", "outline": [[0, 0], [1200, 0], [1200, 3000], [0, 3000]]}})");
    const IQTKElementDrawObj* stepped = model->FindElement(1);
    const auto* shape = dynamic_cast<const IQTKFaceShape*>(stepped->GetShape());
    ASSERT_TRUE(shape);
    EXPECT_EQ(GetFlightBaseEdge(*shape), 1);
    const auto solid = stepped->BuildPolyhedron(true);
    ASSERT_TRUE(GetFlightFaceMap(*solid));
    EXPECT_NEAR(stepped->GetBox().max.y, 3000 + 3000.0 / 9, CTol);
    EXPECT_NEAR(stepped->GetBox().max.z, 1500, CTol);
    const auto flat = model->FindElement(2)->BuildPolyhedron(true);
    EXPECT_FALSE(GetFlightFaceMap(*flat));
    EXPECT_NEAR(flat->GetVolume(), 1200.0 * 3000 * 1500, 1);
}

// A flight of more steps than any flight has (a height of a kilometre, a step height of a hair,
// straight or spiral, drawn or given by its solid) is refused naming it and its height, or its step
// height when the height is one a thousand ordinary steps climb, at once: its steps are not built.
TEST(FlightSolidTest, AFlightOfMoreStepsThanAnyFlightHasIsRefused)
{
    const std::string straight =
        R"("shape": {"kind": "face", "outline": [[0, 0], [1200, 0], [1200, 3000], [0, 3000]]}})";
    const std::string box =
        R"("solid": {"vertices": [[0, 0, 0], [1200, 0, 0], [1200, 3000, 0], [0, 3000, 0], [0, 0, 3000], [1200, 0, 3000],
                     [1200, 3000, 3000], [0, 3000, 3000]],
                     "faces": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]}})";
    struct Case {
        int type;
        const char* props;
        const std::string& body;
        const char* says;
    } cases[] = {
        {30, R"("Height": 1e9, "StepHeight": 150, "Thickness": 100)", straight,
         "field \"props.Height\": 1000000000 is out of range: a \"Height\" of 1000000000 in steps of \"StepHeight\" "
         "150 makes 6666667 steps, and a flight has at most 1000"},
        {30, R"("Height": 3000, "StepHeight": 0.001, "Thickness": 100)", straight,
         "field \"props.StepHeight\": 0.001 is out of range: a \"Height\" of 3000 in steps of \"StepHeight\" 0.001 "
         "makes 3000000 steps"},
        {31, R"("Height": 1e9, "StepHeight": 150, "Thickness": 100, "InternalRadius": 1000, "Width": 1200,
                "SpiralAngle": 90)",
         straight, "6666667 steps"},
        {30, R"("Height": 1e9, "StepHeight": 150, "Thickness": 100)", box, "6666667 steps"},
        {30, R"("Height": 1e300, "StepHeight": 1e-300, "Thickness": 100)", straight, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        // Refused alone: the model reads, the element keeps no shape.
        const Ref<TQTKElementModel> model = LoadElements(R"({"id": 7, "type": )" + std::to_string(c.type) +
                                                         R"(, "floor": 1, "props": {)" + c.props + "}, " + c.body);
        ASSERT_EQ(model->GetRefusals().size(), 1u);
        const EQTKModelError& error = model->GetRefusals().front();
        EXPECT_EQ(error.Element(), 7);
        EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
    }
    // A thousand steps are a flight still.
    EXPECT_NO_THROW(LoadElements(R"({"id": 7, "type": 30, "floor": 1, "props": {"Height": 150000, "StepHeight": 150,
                                     "Thickness": 100}, )" +
                                 straight));
}

// A spiral flight R 1000, W 1200, 90 degrees, 10 steps of 150, slab 100: two
// facets of 4.5 degrees a step, the soffit leaving the bottom at 6.99 degrees.
TEST(FlightSolidTest, SpiralStepsSlabAndFaceMap)
{
    const double r = 1000, ro = 2200, alpha = 4.5 * CVRMPi / 180, sweep = CVRMPi / 2, delta = sweep / 10;
    const double ring = (ro * ro - r * r) / 2;  // a sector's area per radian
    const double g = 150 / (delta * (r + 600)), drop = 100 * std::sqrt(1 + g * g), rate = 150 / delta;
    const double foot = drop / rate;
    // The columns of the treads less the wedge under the helical soffit; on
    // the facets (worked out facet by facet) 563,221,425.4.
    const double smooth = ring * delta * 150 * 55 - ring * rate * (sweep - foot) * (sweep - foot) / 2;
    const double expected = 563221425.41;
    EXPECT_NEAR(expected, smooth, smooth * 2e-3);
    // The first tread holds the soffit's foot as a station.
    const double treadArea =
        ring * (20 * std::sin(alpha) - std::sin(alpha) + std::sin(foot - alpha) + std::sin(2 * alpha - foot));
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        const auto solid = BuildSpiralFlightSolid({500, 700}, CVRMPi / 4, clockwise, r, 1200, 90, 300, 1500, 150, 100);
        ASSERT_TRUE(solid);
        EXPECT_NEAR(solid->GetVolume(), expected, 1);
        EXPECT_FALSE(GetFlightFaceMap(*solid));
        const std::int32_t* map = GetSpiralFlightFaceMap(*solid);
        ASSERT_TRUE(map);
        EXPECT_EQ(map[CSpiralFlightOuterEnd] - map[CSpiralFlightOuterFirst], 21);
        EXPECT_EQ(map[CSpiralFlightInnerEnd] - map[CSpiralFlightInnerFirst], 21);
        EXPECT_EQ(map[CSpiralFlightRiserLast] - map[CSpiralFlightRiserFirst] + 1, 10);
        EXPECT_EQ(map[CSpiralFlightTreadLast] - map[CSpiralFlightTreadFirst] + 1, 10);
        double risers = 0, treads = 0;
        for (int i = map[CSpiralFlightRiserFirst]; i <= map[CSpiralFlightRiserLast]; ++i) {
            risers += solid->GetFace(i).GetArea();
            EXPECT_NEAR(solid->GetFace(i).GetNormal().z, 0, CTol);
        }
        for (int i = map[CSpiralFlightTreadFirst]; i <= map[CSpiralFlightTreadLast]; ++i) {
            treads += solid->GetFace(i).GetArea();
            EXPECT_NEAR(solid->GetFace(i).GetNormal().z, 1, CTol);
        }
        EXPECT_NEAR(risers, 10 * 1200 * 150, 1e-3);
        EXPECT_NEAR(treads, treadArea, 1e-3);
        // Outer facets look away from the axis, inner ones towards it.
        for (int i = map[CSpiralFlightOuterFirst]; i < map[CSpiralFlightInnerEnd]; ++i) {
            const TVRMFace3d& face = solid->GetFace(i);
            const TVRMPoint3d c = face.GetBox().Centre();
            const double out = face.GetNormal().x * (c.x - 500) + face.GetNormal().y * (c.y - 700);
            EXPECT_EQ(out > 0, i < map[CSpiralFlightOuterEnd]) << i;
        }
        EXPECT_LT(solid->GetFace(map[CSpiralFlightSoffitFirst]).GetNormal().z, 0);
        EXPECT_NEAR(solid->GetFace(map[CSpiralFlightEndFace]).GetBox().max.z, 1800, CTol);
        EXPECT_NEAR(solid->GetBox().min.z, 300, CTol);
        // The faces close: the booleans take the solid, cut through the axis
        // across its middle (the flight turns from 45 degrees to 135 or to -45).
        auto half = solid->Clone();
        const auto box = clockwise ? TVRMPolyhedron3d::CreateBox(TVRMBox3d({-5000, -5000, 0}, {5000, 700, 5000}))
                                   : TVRMPolyhedron3d::CreateBox(TVRMBox3d({-5000, -5000, 0}, {500, 5000, 5000}));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(*half, *box, CVRMBoolIntersect));
        EXPECT_GT(half->GetVolume(), 0);
        EXPECT_LT(half->GetVolume(), solid->GetVolume());
    }
    // A full turn; flights that cannot be wound.
    EXPECT_TRUE(BuildSpiralFlightSolid({0, 0}, 0, false, r, 1200, 360, 0, 3000, 150, 100));
    EXPECT_FALSE(BuildSpiralFlightSolid({0, 0}, 0, false, 0, 1200, 90, 0, 1500, 150, 100));    // no inner radius
    EXPECT_FALSE(BuildSpiralFlightSolid({0, 0}, 0, false, r, 1200, 400, 0, 1500, 150, 100));   // beyond a turn
    EXPECT_FALSE(BuildSpiralFlightSolid({0, 0}, 0, false, r, 1200, 90, 0, 1500, 0, 100));      // no step height
    EXPECT_FALSE(BuildSpiralFlightSolid({0, 0}, 0, false, r, 1200, 90, 0, 1500, 150, 0));      // no slab
    EXPECT_FALSE(BuildSpiralFlightSolid({0, 0}, 0, false, r, 1200, 90, 0, 1500, 150, 20000));  // slab above the top

    // Elements: centred on the outline's arc, starting towards its first vertex.
    const auto model = LoadElements(R"(
      {"id": 1, "type": 31, "floor": 1,
       "props": {"InternalRadius": 1000, "Width": 1200, "SpiralAngle": 90, "Height": 1500, "StepHeight": 150,
                 "Thickness": 100, "BottomElev": 0},
       "shape": {"kind": "face", "outline": [[1000, 0], [2200, 0, 2200, 1], [0, 2200], [0, 1000, 1000, 2]]}},
      {"id": 2, "type": 31, "floor": 1,
       "props": {"InternalRadius": 1000, "Width": 1200, "SpiralAngle": 90, "Height": 1500, "Thickness": 100},
       "shape": {"kind": "face", "outline": [[1000, 0], [2200, 0, 2200, 1], [0, 2200], [0, 1000, 1000, 2]]}})");
    const IQTKElementDrawObj* spiral = model->FindElement(1);
    const auto element = spiral->BuildPolyhedron(false);
    ASSERT_TRUE(GetSpiralFlightFaceMap(*element));
    EXPECT_NEAR(element->GetVolume(), expected, 1);
    EXPECT_NEAR(element->GetBox().min.x, 0, 1);
    EXPECT_NEAR(element->GetBox().min.y, 0, 1);
    EXPECT_NEAR(element->GetBox().max.x, 2200, 1);
    EXPECT_NEAR(spiral->GetBox().max.z, 1500, CTol);
    const auto flat = model->FindElement(2)->BuildPolyhedron(true);
    EXPECT_FALSE(GetSpiralFlightFaceMap(*flat));
    EXPECT_GT(flat->GetVolume(), 0);
}

}  // namespace
