// Balconies, swing windows and foot steps: the factory rows, the elevations
// and body from the parts, the original detail of quantity 351, the
// intersection tests and parametric information; the composite outline
// routines they stand on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKCalculatorEDOCreater.h"
#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Calculator/CalcFrame/FakeCalcEDOs.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Wraps the element objects in a model with a single floor, ID 1, at elevation 0. The text goes
// between the brackets of the JSON array as it stands, so callers join the objects with commas
// themselves and leave no comma at either end.
std::unique_ptr<TTestBuilding> Building(const std::string& elements)
{
    return TTestBuilding::FromText(
        R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}], "elements": [)" + elements +
        "]}");
}

// A line element of the given type along (x0,y0)-(x1,y1), 240 wide, from bottom to top.
std::string Line(int id, int type, double x0, double y0, double x1, double y1, double bottom, double top,
                 const std::string& props = "")
{
    // snprintf cuts the text at the buffer's size instead of failing, which would leave broken
    // JSON. A longer props text or more fields need a larger buffer. %g also keeps only six
    // significant digits, which is exact for the whole millimetre values used here.
    char buf[640];
    // props is pasted straight after the thickness, inside the props object, so a non-empty value
    // has to begin with a comma, as the text from Part does. The elevations are written twice, in
    // the props and in the shape, and must agree.
    std::snprintf(buf, sizeof buf,
                  R"({"id": %d, "type": %d, "floor": 1, "props": {"StartPtTopElev": %g, "EndPtTopElev": %g,
                      "StartPtBottomElev": %g, "EndPtBottomElev": %g, "Thickness": 240%s},
                      "shape": {"kind": "line", "start": [%g, %g], "end": [%g, %g], "width": 240,
                                "bottom": %g, "top": %g}})",
                  id, type, top, top, bottom, bottom, props.c_str(), x0, y0, x1, y1, bottom, top);
    return buf;
}

// A slab part of the balcony over [0,3000] x [0,1500].
std::string Slab(int id, int composite, double topElev, double x1 = 3000, double y1 = 1500)
{
    // The slab hangs down from its top: topElev 100 with the thickness of 100 gives 0 to 100. A
    // composite of 0 is passed for a slab that belongs to no balcony.
    char buf[480];
    std::snprintf(buf, sizeof buf,
                  R"({"id": %d, "type": 19, "floor": 1, "props": {"CompositeEDOPID": %d, "TopElev": %g,
                      "Thickness": 100}, "shape": {"kind": "face", "outline": [[0, 0], [%g, 0], [%g, %g], [0, %g]],
                      "elev": %g}})",
                  id, composite, topElev, x1, x1, y1, y1, topElev);
    return buf;
}

// A balcony (or swing window) element over [0,3000] x [0,1500].
std::string Balcony(int id, int type, const std::string& extra = "")
{
    // The insert point is the centre of the box: 1500 and 750 with the size 3000 x 1500 give
    // [0,3000] x [0,1500]. The height is fixed at 0 to 1000, which the intersection cases count
    // on.
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": 1)" + extra +
           R"(, "shape": {"kind": "point", "insertPt": [1500, 750], "size": [3000, 1500], "bottom": 0, "top": 1000}})";
}

// The leading comma lets the text follow the thickness that Line writes. The number is the id of
// the balcony that the wall becomes a part of; a wall without it is a wall of the building.
std::string Part(int composite)
{
    return R"(, "CompositeEDOPID": )" + std::to_string(composite);
}

// Fetches the calculation object of an element and casts it to the interface T. A missing object
// or a wrong class comes back as null.
template <class T>
Ref<T> Edo(const TTestBuilding& building, int id)
{
    Ref<T> edo = RefCast<T>(GetCalcEDO(building.Record(id), true));
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns one. The test goes on after a failure here, so callers have to check
    // the result before using it.
    EXPECT_TRUE(edo) << "element " << id;
    return edo;
}

}  // namespace

TEST(BalconyEDOTest, FactoryGivesBalconySwingWindowAndFootStepTheirClasses)
{
    const auto building = Building(Balcony(1, 10) + "," + Balcony(2, 66) + "," + Balcony(3, 62));
    building->Activate();
    for (int id : {1, 2}) {
        // The type is read from the draw object here, so the case also covers the way from the
        // element's type number, 10 or 66, to the class.
        const Ref<IQTKCalculatorEDO> edo =
            TQTKCalcEDOCreater::CreateCalcEDO(building->DrawObj(id)->GetElementTypeID(), 2, building->DrawObj(id));
        EXPECT_TRUE(RefCast<IQTKBalconyAndSwingWinCalcEDO>(edo)) << id;
    }
    const Ref<IQTKCalculatorEDO> step = TQTKCalcEDOCreater::CreateCalcEDO(62, 2, building->DrawObj(3));
    // Without this check a factory that gave nothing for type 62 would pass the next line too,
    // since a null reference casts to null.
    ASSERT_TRUE(step);
    EXPECT_FALSE(RefCast<IQTKBalconyAndSwingWinCalcEDO>(step));
}

// The step begins at elevation 0, just where the slab ends, so the two touch over the step's whole
// plan but share no height. The wall runs from -500 to 3000 along x = 500 and cuts through the
// step in plan and in height, which shows that the step does report real intersections.
TEST(FootStepEDOTest, StandingOnASlabIsNoIntersection)
{
    // Slab top at 0 (100 thick) under the step (0..150); a wall through the step.
    const auto building = Building(
        R"({"id": 3, "type": 62, "floor": 1,
            "shape": {"kind": "point", "insertPt": [500, 500], "size": [1000, 1000], "bottom": 0, "top": 150}},)" +
        Slab(5, 0, 0) + "," + Line(6, 0, 500, -1000, 500, 2000, -500, 3000));
    building->Activate();
    const Ref<IQTKCalculatorEDO> step = GetCalcEDO(building->Record(3), true);
    EXPECT_FALSE(step->IsIntersectWith(building->Record(5)));
    EXPECT_TRUE(step->IsIntersectWith(building->Record(6)));
}

// Each row gives the balcony other parts and names the span that follows from them. A slab counts
// with its top elevation alone: slabs at 1000 and 900 give 1000 to 900, not down to 800. A wall
// brings its whole height, so a slab at 1000 with a wall from 500 to 2000 gives 500 to 2000, the
// same as the wall alone.
TEST(BalconyEDOTest, ElevationsAndBodyFromTheParts)
{
    struct TCase {
        const char* name;
        std::string parts;
        bool hasBody;
        double top, bottom;
    };
    const TCase cases[] = {
        {"one slab and nothing else", Slab(11, 10, 1000), false, 1000, 1000},
        {"two slabs", Slab(11, 10, 1000) + "," + Slab(12, 10, 900), true, 1000, 900},
        {"slab first, then a wall", Slab(11, 10, 1000) + "," + Line(12, 0, 0, 1500, 3000, 1500, 500, 2000, Part(10)),
         true, 2000, 500},
        {"a wall first", Line(11, 0, 0, 1500, 3000, 1500, 500, 2000, Part(10)), true, 2000, 500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Building(Balcony(10, 10) + "," + c.parts);
        building->Activate();
        const Ref<IQTKBalconyAndSwingWinCalcEDO> balcony = Edo<IQTKBalconyAndSwingWinCalcEDO>(*building, 10);
        ASSERT_TRUE(balcony);
        const auto body = balcony->GetBodySolid(0);
        ASSERT_TRUE(body);
        // A single slab gives equal top and bottom elevations, so there is no height to extrude.
        // The result is then a solid of volume 0 and not null, which is why the pointer is
        // asserted before this branch.
        if (!c.hasBody) {
            EXPECT_EQ(body->GetVolume(), 0.0);
            continue;
        }
        EXPECT_DOUBLE_EQ(balcony->GetTopElev(), c.top);
        EXPECT_DOUBLE_EQ(balcony->GetBottomElev(), c.bottom);
        const auto plan = balcony->GetHorizonPolygon(0);
        ASSERT_TRUE(plan);
        // The body is the plan extruded straight up between the two elevations: for the wall rows
        // the height is 2000 - 500 = 1500, for the two slabs 1000 - 900 = 100.
        EXPECT_NEAR(body->GetVolume(), plan->Area() * (c.top - c.bottom), 1e-3);
        // Built once: the same solid again, whatever the mode.
        EXPECT_EQ(balcony->GetBodySolid(2).get(), body.get());
    }
}

// The rows fix the vertical limit from both sides. Wall 20 starts at 900 and shares 1000 - 900 =
// 100 with the balcony, which is not enough; wall 21 starts at 899, shares 101 and counts. Element
// 23 lies exactly where wall 22 does, so its type 15 alone makes the difference. Wall 24 starts at
// x = 6000, past the balcony's end at 3000.
TEST(BalconyEDOTest, IntersectionTests)
{
    // Balcony 10 (box 0..1000) with a slab part; walls 20-22 overlap it vertically by 100, 101 and 1000.
    const auto building =
        Building(Balcony(10, 10) + "," + Slab(11, 10, 100) + "," + Line(20, 0, -1000, 0, 4000, 0, 900, 3000) + "," +
                 Line(21, 0, -1000, 0, 4000, 0, 899, 3000) + "," + Line(22, 0, -1000, 0, 4000, 0, 0, 3000) + "," +
                 Line(23, 15, -1000, 0, 4000, 0, 0, 3000) + "," + Line(24, 0, 6000, 0, 9000, 0, 0, 3000));
    building->Activate();
    const Ref<IQTKCalculatorEDO> balcony = GetCalcEDO(building->Record(10), true);
    struct TCase {
        const char* name;
        int other;
        bool intersects;
    };
    const TCase cases[] = {
        {"its own slab part", 11, true},        {"wall overlapping by 100", 20, false},
        {"wall overlapping by 101", 21, true},  {"wall over its whole height", 22, true},
        {"a beam is never related", 23, false}, {"a wall apart in plan", 24, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(balcony->IsIntersectWith(building->Record(c.other)), c.intersects) << c.name;
}

// Both conditions have to hold, the quantity's ID 351 and the element type 10. The second call
// changes only the quantity, the third only the type, so each refusal has a single cause.
TEST(BalconyEDOTest, OriginalDetailOfQuantity351ForBalconiesOnly)
{
    const auto building = Building(Balcony(10, 10) + "," + Balcony(20, 66));
    building->Activate(true);
    auto qty = MakeRef<TRDXTable>(
        "Qty", std::vector<TRDXFieldDef>{{"ID", TRDXFieldType::Integer, ""}, {"Unit", TRDXFieldType::Text, ""}});
    IRDXRecord* q351 = qty->AddRow({std::int64_t{351}, std::string("m3")});
    IRDXRecord* q350 = qty->AddRow({std::int64_t{350}, std::string("m3")});
    // The return value tells whether the element took the quantity on.
    EXPECT_TRUE(GetCalcEDO(building->Record(10), true)->AddOriginalQtyDetail(q351));
    EXPECT_FALSE(GetCalcEDO(building->Record(10), true)->AddOriginalQtyDetail(q350));
    EXPECT_FALSE(GetCalcEDO(building->Record(20), true)->AddOriginalQtyDetail(q351));
}

// A balcony without parametric data has to answer quietly: the type is -1, and an expression
// evaluates to 0 instead of raising an error.
TEST(BalconyEDOTest, NotParametricGivesTypeMinusOne)
{
    const auto building = Building(Balcony(10, 10));
    building->Activate();
    const Ref<IQTKBalconyAndSwingWinCalcEDO> balcony = Edo<IQTKBalconyAndSwingWinCalcEDO>(*building, 10);
    balcony->ClearQtyItems();
    EXPECT_EQ(balcony->GetParamPolyInfoType(), -1);
    EXPECT_EQ(balcony->CalcParamExpression("L*2", false), 0.0);
}

// Walls 11, 12 and 13 run end to end round three sides and leave the fourth open, so the outline
// can close only with the help of wall 1, which does not belong to the balcony. The middle lines
// enclose [0,3000] x [0,1500].
TEST(CompositeOutlineTest, BalconyWallsClosingOnTheBuildingWall)
{
    // Building wall on y = 0; the balcony's own walls on x = 0, y = 1500, x = 3000 (all 240, centred).
    const auto building = Building(Balcony(10, 10) + "," + Line(1, 0, -2000, 0, 8000, 0, 0, 3000) + "," +
                                   Line(11, 0, 0, 0, 0, 1500, 0, 1000, Part(10)) + "," +
                                   Line(12, 0, 0, 1500, 3000, 1500, 0, 1000, Part(10)) + "," +
                                   Line(13, 0, 3000, 1500, 3000, 0, 0, 1000, Part(10)));
    building->Activate();
    const std::unique_ptr<TVRMMultiPolygon2d> outline = GetCompositeOutline(building->Record(10));
    ASSERT_TRUE(outline);
    // The middle-line polygon grown by 120 on the balcony's sides, shrunk by 120 from the
    // building wall, less the balcony walls' plans: [120, 2880] x [120, 1380].
    EXPECT_NEAR(outline->Area(), 2760.0 * 1260, 1e-3);
    // The lower edge is the building wall's inner limit, 0 + 120. The right edge is the near face
    // of wall 13, 3000 - 120 = 2880.
    EXPECT_NEAR(outline->Box().min.y, 120, 1e-6);
    EXPECT_NEAR(outline->Box().max.x, 2880, 1e-6);
}

// Slabs 11 and 12 both have their bottom at 0 and share the edge y = 800, so together they give
// 3000 x 800 + 3000 x 700 = 4,500,000. Slab 13 has its bottom at 800 and is 5000 x 5000; had it
// been merged in, the area would be 25,000,000.
TEST(CompositeOutlineTest, SmallPolygonGivesWayToTheLowestSlabs)
{
    // Walls 300 wide closing a 200 x 200 square: smaller than 300 x 300; two slabs at the same
    // lowest bottom are merged, a higher one is not.
    const auto building = Building(
        Balcony(10, 10) + "," + Slab(11, 10, 100, 3000, 800) + "," +
        R"({"id": 12, "type": 19, "floor": 1, "props": {"CompositeEDOPID": 10, "TopElev": 100, "Thickness": 100},
            "shape": {"kind": "face", "outline": [[0, 800], [3000, 800], [3000, 1500], [0, 1500]], "elev": 100}},)" +
        R"({"id": 13, "type": 19, "floor": 1, "props": {"CompositeEDOPID": 10, "TopElev": 900, "Thickness": 100},
            "shape": {"kind": "face", "outline": [[0, 0], [5000, 0], [5000, 5000], [0, 5000]], "elev": 900}})");
    building->Activate();
    const std::unique_ptr<TVRMMultiPolygon2d> outline = GetCompositeOutline(building->Record(10));
    ASSERT_TRUE(outline);
    EXPECT_NEAR(outline->Area(), 3000.0 * 1500, 1e-3);
}

// Child 11 gives 500 x 500 = 250,000. Child 12, of the opening type 5, lies apart from it, so
// counting it would show at once as 250,000 + 450,000 = 700,000.
TEST(CompositeOutlineTest, WithoutWallsAndSlabsTheChildOutlinesWithoutOpenings)
{
    const auto building = Building(Balcony(10, 10) + "," +
                                   R"({"id": 11, "type": 25, "floor": 1, "props": {"CompositeEDOPID": 10},
                     "shape": {"kind": "point", "insertPt": [250, 250], "size": [500, 500], "bottom": 0, "top": 1000}},
                    {"id": 12, "type": 5, "floor": 1, "props": {"CompositeEDOPID": 10},
                     "shape": {"kind": "point", "insertPt": [2000, 250], "size": [900, 500], "bottom": 0,
                               "top": 1000}})");
    building->Activate();
    const std::unique_ptr<TVRMMultiPolygon2d> outline = GetCompositeOutline(building->Record(10));
    ASSERT_TRUE(outline);
    EXPECT_NEAR(outline->Area(), 500.0 * 500, 1e-3);
}

// Two balconies without any walls: there is nothing to relate them by, so the answer is false
// although 10 is the lower id.
TEST(CompositeOutlineTest, LowestRelatedIdWithoutWallsIsFalse)
{
    const auto building = Building(Balcony(10, 10) + "," + Balcony(20, 10));
    building->Activate();
    EXPECT_FALSE(IsLowestRelatedId(building->Record(10), building->Record(20)));
}

// The result is the part of a that b covers, measured on a, so the order of the arguments matters.
// The direction of b does not: from 700 back to 200 gives 500. For the concentric arcs the quarter
// turn is measured on a's radius, 1000 x pi / 2 or about 1571, and not on b's radius of 1200.
TEST(CompositeOutlineTest, SubSegLength)
{
    const double pi = 3.14159265358979323846;
    struct TCase {
        const char* name;
        TVRMCustomLine2d a, b;
        double length;
    };
    const TCase cases[] = {
        {"overlapping", TVRMCustomLine2d({0, 0}, {1000, 0}), TVRMCustomLine2d({600, 0}, {2000, 0}), 400},
        {"b inside a, reversed", TVRMCustomLine2d({0, 0}, {1000, 0}), TVRMCustomLine2d({700, 0}, {200, 0}), 500},
        {"touching at a point", TVRMCustomLine2d({0, 0}, {1000, 0}), TVRMCustomLine2d({1000, 0}, {2000, 0}), 0},
        {"apart along the line", TVRMCustomLine2d({0, 0}, {1000, 0}), TVRMCustomLine2d({1500, 0}, {2000, 0}), 0},
        // b is projected on a: a parallel line beside a covers it.
        {"parallel beside it", TVRMCustomLine2d({0, 0}, {1000, 0}), TVRMCustomLine2d({200, 100}, {700, 100}), 500},
        {"arcs of one circle", TVRMCustomLine2d::ArcByCenter({0, 0}, 1000, 0, pi),
         TVRMCustomLine2d::ArcByCenter({0, 0}, 1000, pi / 2, pi), 1000 * pi / 2},
        {"concentric arc beside it", TVRMCustomLine2d::ArcByCenter({0, 0}, 1000, 0, pi),
         TVRMCustomLine2d::ArcByCenter({0, 0}, 1200, 0, pi / 2), 1000 * pi / 2},
        {"arcs of circles apart", TVRMCustomLine2d::ArcByCenter({0, 0}, 1000, 0, pi),
         TVRMCustomLine2d::ArcByCenter({5000, 0}, 1000, 0, pi), 0},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(GetSubSegLength(c.a, c.b), c.length, 1e-6) << c.name;
}

namespace {

// The last point is joined to the first, so the first is not repeated. The rings given in the
// tests below run counter-clockwise.
TVRMPolygon2d Ring(std::vector<TVRMPoint2d> points)
{
    return TVRMPolygon2d(std::move(points));
}

// A balcony whose horizontal outline is as set.
class TFakeBalconyEDO final : public TQTKCalculatorEDO, public IQTKBalconyAndSwingWinCalcEDO {
public:
    explicit TFakeBalconyEDO(IQTKElementDrawObj* drawObj) : TQTKCalculatorEDO(0, drawObj) {}
    std::shared_ptr<const TVRMPolyhedron3d> GetBodySolid(int) override { return nullptr; }
    double GetTopElev() override { return 0.0; }
    double GetBottomElev() override { return 0.0; }
    // The mode is ignored: whatever the caller asks for, it gets the polygon set in horizon, or
    // null while none is set.
    std::shared_ptr<const TVRMMultiPolygon2d> GetHorizonPolygon(int) override { return horizon; }
    double CalcParamExpression(std::string_view, bool) override { return 0.0; }
    int GetParamPolyInfoType() override { return -1; }

    // Set by the test after attaching the fake. It is shared with those who ask for it, so
    // replacing it here does not disturb a polygon already handed out.
    std::shared_ptr<const TVRMMultiPolygon2d> horizon;
};

// Building wall 1 along y = 0 (240, centred, its left side external) from
// -2000 to 8000; the floor's external-wall outline along the wall lines of
// [-2000, 8000] x [-6000, 0], moved out by 120 to the wall's face.
class TBalconyOutLineTest : public ::testing::Test {
protected:
    // Builds the model, starts a session that carries the external outline, and then puts fakes in
    // place of wall 1 and balcony 10. Each step uses the one before: the draw objects come from
    // the building, and the fakes are attached to them. others is appended right after wall 1, so
    // it has to begin with a comma or be empty.
    void Load(const TVRMPolygon2d& external, const std::string& others = "")
    {
        building_ = Building(Balcony(10, 10) + "," + Line(1, 0, -2000, 0, 8000, 0, 0, 3000) + others);
        auto infos = std::make_shared<TQTKFloorExternalInfoContr>();
        TQTKFloorExternalInfo info;
        // Taken from the balcony's own draw object, so that the outline is filed under the floor
        // the balcony stands on.
        info.floorId = building_->DrawObj(10)->GetFloorID();
        info.outline.Add(external);
        infos->Add(std::move(info));
        TQTKCalculationScopeOptions options;
        options.session.externalWallInfos = infos;
        building_->Activate(std::move(options));
        scope_ = std::make_unique<TFakeEDOScope>();
        auto& wall = scope_->Attach<TFakeWallEDO>(building_->DrawObj(1));
        // The wall runs towards positive x, so its left side is the one with the larger y. The
        // faces lie half of the 240 thickness, 120, from the middle line.
        wall.midLine = TVRMCustomLine2d({-2000, 0}, {8000, 0});
        wall.leftLine = TVRMCustomLine2d({-2000, 120}, {8000, 120});
        wall.rightLine = TVRMCustomLine2d({-2000, -120}, {8000, -120});
        wall.leftExternal = true;
        wall_ = &wall;
        // The balcony's outline [0, 3000] x [120, 1620], against the wall's face.
        auto& balcony = scope_->Attach<TFakeBalconyEDO>(building_->DrawObj(10));
        auto horizon = std::make_shared<TVRMMultiPolygon2d>();
        horizon->Add(Ring({{0, 120}, {3000, 120}, {3000, 1620}, {0, 1620}}));
        balcony.horizon = horizon;
    }
    // The fakes hang on draw objects of the building, so the scope goes first. Tests with several
    // cases call this by hand after each one; the call that gtest makes at the end then finds
    // empty pointers, and resetting those does nothing.
    void TearDown() override
    {
        scope_.reset();
        building_.reset();
    }
    std::unique_ptr<TTestBuilding> building_;
    std::unique_ptr<TFakeEDOScope> scope_;
    // Not owned: it points at the fake held by scope_, and so may be used only between Load and
    // the following TearDown.
    TFakeWallEDO* wall_ = nullptr;
};

// The outline is 3000 x 1500, so its whole perimeter is 2 x (3000 + 1500) = 9000. In the second
// row the last line runs from 1880 to 3000, hence 3000 - 1880 = 1120.
TEST_F(TBalconyOutLineTest, OutlineLengthAlongTheOuterWall)
{
    struct TCase {
        const char* name;
        TVRMPolygon2d external;
        double length;
    };
    const TCase cases[] = {
        // One line on the wall's face (x 0..3000): the perimeter 9000 less that edge (3000); the wall's
        // face line along that edge is not inside the balcony (taking it off again would leave 3000).
        {"one line on the face", Ring({{-2000, -6000}, {8000, -6000}, {8000, 0}, {-2000, 0}}), 6000},
        // A recess of the outline (x 1000..2000, moved out to 1120..1880) splits it into two lines, 0..1120
        // and 1880..3000, both on the wall's face: the later one decides, its length 1120 (the first alone
        // would give 3000).
        {"two lines: the last one wins",
         Ring({{-2000, -6000}, {8000, -6000}, {8000, 0}, {2000, 0}, {2000, -500}, {1000, -500}, {1000, 0}, {-2000, 0}}),
         1120},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.external);
        // The wall has to be among the elements related to the balcony before a length is asked
        // for; this keeps a lost relation apart from a wrong length.
        ASSERT_NE(GetCalcEDO(building_->Record(10), true)->IndexOfRelated(building_->Record(1)), -1);
        EXPECT_NEAR(CalcBalconyOutLineLength(building_->Record(10), building_->Record(1), 0), c.length, 1e-6);
        // Load replaces building_ before scope_, so without this the old fakes would outlive the
        // building whose draw objects they are attached to.
        TearDown();
    }
}

// The outline is the one that gives 6000 in the case above, so the zero can come only from the
// second session, which replaces the one opened by Load and brings no external-wall information.
TEST_F(TBalconyOutLineTest, NoExternalOutlineGivesZero)
{
    Load(Ring({{-2000, -6000}, {8000, -6000}, {8000, 0}, {-2000, 0}}));
    building_->Activate();  // a session without external-wall information
    EXPECT_EQ(CalcBalconyOutLineLength(building_->Record(10), building_->Record(1), 0), 0.0);
}

// Wall 1's external line by its sides, with wall 3 (240, across it at x = 3000) marked under its id.
TEST_F(TBalconyOutLineTest, WallExternalLineBySides)
{
    struct TCase {
        const char* name;
        bool left, right;
        double y;  // of the line; NaN: none
    };
    const TCase cases[] = {
        {"left side external: the left face line", true, false, 120},
        {"right side external: the right face line", false, true, -120},
        {"both sides: the middle line", true, true, 0},
        {"neither: none", false, false, std::nan("")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Ring({{-2000, -6000}, {8000, -6000}, {8000, 0}, {-2000, 0}}),
             "," + Line(3, 0, 3000, -2000, 3000, 2000, 0, 3000));
        // Load marks the left side as external for each case. Both flags are overwritten here,
        // before the line is built from them.
        wall_->leftExternal = c.left;
        wall_->rightExternal = c.right;
        const std::unique_ptr<TQTKLinearCalc2d> calc = BuildWallExternalLineCalc(building_->Record(1));
        // NaN compares unequal even to itself, so the row without a line can be recognised only by
        // isnan.
        if (std::isnan(c.y)) {
            EXPECT_EQ(calc, nullptr);
        } else {
            ASSERT_NE(calc, nullptr);
            EXPECT_NEAR(calc->GetLine().StartPt().y, c.y, 1e-9);
            // The line keeps the full length of the wall, from -2000 to 8000, whichever side it is
            // taken from. Wall 3 crosses it at a right angle and so covers just its own thickness,
            // from 2880 to 3120.
            EXPECT_NEAR(calc->GetAllLength(), 10000, 1e-6);
            EXPECT_NEAR(calc->GetLengthFor(3), 240, 1e-6);
        }
        TearDown();
    }
}

// Outer wall 1 along y = 0 from -1000 to 2000 (left side external, the face line y = 120) under balcony 10,
// whose own outline is Width wide ([0, Width] x [0, 1500]): the face line crosses it over Width.
TEST(CompositeOutlineTest, SideSegmentsLongerThan500Only)
{
    struct TCase {
        const char* name;
        double width;
        double reach;  // CalcBalconySideLineLength
    };
    const TCase cases[] = {
        {"crossing 500 mm: no side", 500, 0},
        // Part 11 (the slab [0, 3000] x [0, 1500]) reaches 1500 - 120 out from the face line.
        {"crossing 501 mm: a side", 501, 1380},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The centre is put at half the width, which keeps the left edge at x = 0, so the face
        // line crosses the balcony from 0 to the width.
        const std::string balcony = R"({"id": 10, "type": 10, "floor": 1, "shape": {"kind": "point", "insertPt": [)" +
                                    std::to_string(c.width / 2) + R"(, 750], "size": [)" + std::to_string(c.width) +
                                    R"(, 1500], "bottom": 0, "top": 1000}})";
        const auto building = Building(balcony + "," + Slab(11, 10, 1000) + "," +
                                       Line(1, 0, -1000, 0, 2000, 0, 0, 3000, R"(, "InnerOuterFlag": 1)"));
        building->Activate();
        // Declared after the building and so destroyed before it at the end of each pass, the same
        // order that the fixture above keeps by hand.
        TFakeEDOScope scope;
        auto& wall = scope.Attach<TFakeWallEDO>(building->DrawObj(1));
        wall.midLine = TVRMCustomLine2d({-1000, 0}, {2000, 0});
        wall.leftLine = TVRMCustomLine2d({-1000, 120}, {2000, 120});
        wall.rightLine = TVRMCustomLine2d({-1000, -120}, {2000, -120});
        wall.leftExternal = true;
        ASSERT_NE(GetCalcEDO(building->Record(10), true)->IndexOfRelated(building->Record(1)), -1);
        EXPECT_NEAR(CalcBalconySideLineLength(building->Record(10)), c.reach, 1e-6);
    }
}

// Eave 1 (2900 to 3000) over [0, 6000] x [0, 1200].
TEST(CompositeOutlineTest, ShapeLessLineEntsLosesTheWallsMeetingIt)
{
    const char* const eave = R"({"id": 1, "type": 64, "floor": 1, "props": {"Thickness": 100, "TopElev": 3000},
        "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 1200], [0, 1200]], "elev": 3000,
                  "thickness": 100}})";
    struct TCase {
        const char* name;
        double bottom, top;  // of wall 2 along y = 600
        double area;
    };
    const TCase cases[] = {
        {"a wall through it loses its plan", 2000, 4000, 6000.0 * 1200 - 6000.0 * 240},
        {"a wall above it is kept", 3500, 5000, 6000.0 * 1200},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Building(std::string(eave) + "," + Line(2, 0, 0, 600, 6000, 600, c.bottom, c.top));
        building->Activate();
        const std::unique_ptr<TVRMMultiPolygon2d> polygon = GetShapePolygonLessLineEnts(building->Record(1));
        ASSERT_TRUE(polygon);
        EXPECT_NEAR(polygon->Area(), c.area, 1e-3);
    }
}

// Eave 1 (2900 to 3000): a ring [0, 10000]^2 round a hole [2000, 8000]^2, with walls (240) along the hole's
// four sides, their middle lines 300 outside it: each hole edge moves out to the nearer wall's face (180),
// the hole becomes [1820, 8180]^2.
TEST(CompositeOutlineTest, ShapeWithAHoleMovesTheHoleToTheWallFaces)
{
    const auto building = Building(
        R"({"id": 1, "type": 64, "floor": 1, "props": {"Thickness": 100, "TopElev": 3000},
            "shape": {"kind": "face", "outline": [[[0, 0], [10000, 0], [10000, 10000], [0, 10000]],
                      [[2000, 2000], [2000, 8000], [8000, 8000], [8000, 2000]]], "elev": 3000, "thickness": 100}},)" +
        Line(2, 0, 1000, 1700, 9000, 1700, 0, 4000) + "," + Line(3, 0, 9000, 8300, 1000, 8300, 0, 4000) + "," +
        Line(4, 0, 1700, 9000, 1700, 1000, 0, 4000) + "," + Line(5, 0, 8300, 1000, 8300, 9000, 0, 4000));
    building->Activate();
    const std::unique_ptr<TVRMMultiPolygon2d> polygon = GetShapePolygonLessLineEnts(building->Record(1));
    ASSERT_TRUE(polygon);
    // Checked with ASSERT because the hole is read as item 1 next, after the outer ring at 0.
    ASSERT_EQ(polygon->GetCount(), 2);
    const TVRMBox2d hole = polygon->GetItems(1).Box();
    EXPECT_NEAR(hole.min.x, 1820, 1e-6);
    EXPECT_NEAR(hole.min.y, 1820, 1e-6);
    EXPECT_NEAR(hole.max.x, 8180, 1e-6);
    EXPECT_NEAR(hole.max.y, 8180, 1e-6);
    EXPECT_TRUE(polygon->GetItems(1).IsClockwise()) << "still a hole";
    // The new hole measures 8180 - 1820 = 6360 each way. Nothing else is taken off: the strips
    // under the walls remain part of the shape, unlike the wall that crosses the eave without a
    // hole in the test above.
    EXPECT_NEAR(polygon->Area(), 10000.0 * 10000 - 6360.0 * 6360, 1e-2);
}

}  // namespace
