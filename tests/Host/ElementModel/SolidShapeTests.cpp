// The shape a wall or a column given only by its solid shows (QTKSolidShapes.h): a column's main
// section and height, a wall's axis, width and end elevations, whatever faces the solid comes in
// and wherever it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ElementModelTestUtils.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKShapes.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "tests/Support/ModelTransform.h"

namespace {

std::string Fixture(const std::string& name)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    std::ifstream in(std::filesystem::path(dir ? dir : "tests/fixtures") / "solids" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 400 x 400 x 3000 column about the origin with a 200 x 200 x 300 corbel on its -x face from 2000
// up, as one closed solid.
TQTKSolidData CorbelColumn()
{
    TQTKSolidData d;
    d.vertices = {{-200, -200, 0},    {200, -200, 0},     {200, 200, 0},      {-200, 200, 0},     {-200, -200, 3000},
                  {200, -200, 3000},  {200, 200, 3000},   {-200, 200, 3000},  {-200, -100, 2000}, {-200, 100, 2000},
                  {-200, 100, 2300},  {-200, -100, 2300}, {-400, -100, 2000}, {-400, 100, 2000},  {-400, 100, 2300},
                  {-400, -100, 2300}, {-200, -200, 2000}, {-200, -200, 2300}, {-200, 200, 2000},  {-200, 200, 2300}};
    d.faces = {{0, 3, 2, 1},         {4, 5, 6, 7},         {1, 2, 6, 5},           {0, 1, 5, 4, 17, 16},
               {2, 3, 18, 19, 7, 6}, {3, 0, 16, 8, 9, 18}, {17, 4, 7, 19, 10, 11}, {16, 17, 11, 8},
               {9, 10, 19, 18},      {8, 12, 13, 9},       {11, 10, 14, 15},       {12, 15, 14, 13},
               {12, 8, 11, 15},      {9, 13, 14, 10}};
    return d;
}

}  // namespace

// The corbelled column's sections bottom up: its own 400 x 400 over 2700 of its 3000 mm (below and
// above the corbel, one section), with the corbel over 300; the main one is the column's own.
TEST(SolidShape, TheSectionsOfASolidAreCutBetweenItsVertexLevels)
{
    const TQTKSolidData corbel = CorbelColumn();
    const std::vector<TQTKSolidSection> sections = SolidSections(corbel);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_NEAR(sections[0].height, 2700, 1e-9);
    EXPECT_NEAR(sections[0].plan.Area(), 160000, 1e-6);
    EXPECT_EQ(sections[0].plan.GetItems(0).GetCount(), 4);
    EXPECT_NEAR(sections[1].height, 300, 1e-9);
    EXPECT_NEAR(sections[1].plan.Area(), 200000, 1e-6);
    const std::optional<TQTKSolidSection> main = MainSolidSection(corbel);
    ASSERT_TRUE(main);
    EXPECT_NEAR(main->plan.Area(), 160000, 1e-6);
    EXPECT_NEAR(main->plan.Box().min.x, -200, 1e-9);
    // Faces that do not close into rings show no section.
    TQTKSolidData open = corbel;
    open.faces.pop_back();
    EXPECT_TRUE(SolidSections(open).empty());
}

// The wall whose top slopes 3000 -> 3400 and the corbelled column, each in its faces as given, in
// triangles, turned and moved: the wall's axis runs mid-way along its 4000 x 200 plan with its top
// at 3000 at one end and 3400 at the other; the column stands on its 400 x 400 section from 0 to
// 3000 about its axis.
TEST(SolidShape, AWallOrAColumnGivenByASolidHasTheShapeItShowsInAnyFacesAndPlace)
{
    const double pi = std::acos(-1.0);
    TModelTransform transforms[5];
    transforms[1].triangleStart = 0;
    transforms[2].triangleStart = 1, transforms[2].splitFaces = true;
    transforms[3].turnDegrees = 37.3, transforms[3].moveX = 1e7, transforms[3].moveY = 1e7;
    transforms[4].turnDegrees = 200.5, transforms[4].rotateFaceVertices = 2, transforms[4].triangleStart = 0;
    for (const TModelTransform& t : transforms) {
        SCOPED_TRACE(t.Name());
        const double c = std::cos(t.turnDegrees * pi / 180), s = std::sin(t.turnDegrees * pi / 180);
        const auto place = [&](double x, double y) {
            return TVRMPoint2d{c * x - s * y + t.moveX, s * x + c * y + t.moveY};
        };

        const Ref<TQTKElementModel> walls =
            TQTKElementModel::LoadFromText(TransformModel(Fixture("room-slopedwall-solid.json"), t), ".");
        const auto* wall = ShapeOf<IQTKLineShape>(*walls, 1);
        ASSERT_NE(wall, nullptr);
        EXPECT_NEAR(wall->GetWidth(), 200, 1e-6);
        EXPECT_NEAR(wall->GetLine().Length(), 4000, 1e-6);
        // The axis, either way along.
        const TVRMPoint2d a = place(0, -100), b = place(4000, -100);
        const bool forward = wall->GetLine().StartPt().DistanceTo(a) < 1e-6;
        EXPECT_LT(wall->GetLine().StartPt().DistanceTo(forward ? a : b), 1e-6);
        EXPECT_LT(wall->GetLine().EndPt().DistanceTo(forward ? b : a), 1e-6);
        EXPECT_NEAR(wall->GetStartPtBottomElev(), 0, 1e-9);
        EXPECT_NEAR(wall->GetEndPtBottomElev(), 0, 1e-9);
        EXPECT_NEAR(wall->GetStartPtTopElev(), forward ? 3000 : 3400, 1e-9);
        EXPECT_NEAR(wall->GetEndPtTopElev(), forward ? 3400 : 3000, 1e-9);

        const Ref<TQTKElementModel> columns =
            TQTKElementModel::LoadFromText(TransformModel(Fixture("column-corbel-solid.json"), t), ".");
        const auto* column = ShapeOf<IQTKPointShape>(*columns, 2);
        ASSERT_NE(column, nullptr);
        EXPECT_NEAR(column->GetPolygon().Area(), 160000, 1e-6);
        EXPECT_NEAR(column->GetPolygon().Perimeter(), 1600, 1e-6);
        EXPECT_LT(column->GetInsertPt().DistanceTo(place(0, 0)), 1e-6);
        EXPECT_NEAR(column->GetBottomElev(), 0, 1e-9);
        EXPECT_NEAR(column->GetTopElev(), 3000, 1e-9);
        // The column's own solid stays the one given: 0.492 m3 with the corbel.
        EXPECT_NEAR(columns->FindElement(2)->BuildPolyhedron()->GetVolume(), 0.492e9, 1e-3);
    }
}
