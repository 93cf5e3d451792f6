// Eave and canopy texts, and the parapets that stand on an eave's edges.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorExprEave.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "tests/Calculator/Expr/ExprTestModel.h"

namespace {

// Corners run anticlockwise from (x0, y0) when x0 < x1 and y0 < y1. Sizes are in millimetres.
TVRMMultiPolygon2d Rect(double x0, double y0, double x1, double y1)
{
    TVRMMultiPolygon2d set;
    set.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
    return set;
}

// Centred on the origin and so not placed where any eave lies. The cases that use it pass it to
// the builder as the plan, in place of record 1's own rectangle.
TVRMMultiPolygon2d Circle(double radius)
{
    TVRMMultiPolygon2d set;
    set.Add(TVRMPolygon2d::CreateCircle({0, 0}, radius));
    return set;
}

// Eave 1 (6 m x 1.2 m) carries parapets 2 (its far long edge) and 3 (its
// left end); parapet 4 runs on past its far edge, parapet 5 beside it at
// 600 mm. Parapet 7 runs over eave 6 (6 m of it) and on over eave 8 (1 m).
// Column 9 stands in parapet 2. Eaves 10 (a circle) and 11 (an L) stand apart.
class TEaveExprTest : public TExprModelTest {
protected:
    void SetUp() override
    {
        // Parapet 2's axis lies 120 mm, half its width, inside the eave's far edge at y = 1200, so
        // its outer side is flush with that edge and its inner side is at y = 960. Parapet 7 sits
        // the same way on eaves 6 and 8.
        Load(R"([
          {"id": 1, "type": 64, "props": {"Thickness": 100, "TopElev": 3000},
           "shape": {"kind": "face", "outline": [[0, 0], [6000, 0], [6000, 1200], [0, 1200]]}},
          {"id": 2, "type": 69, "props": {"SectionWidth": 240, "SectionHeight": 900},
           "shape": {"kind": "line", "start": [0, 1080], "end": [6000, 1080], "width": 240, "bottom": 2900,
                     "top": 3800}},
          {"id": 3, "type": 69, "props": {"SectionWidth": 240, "SectionHeight": 900},
           "shape": {"kind": "line", "start": [120, 1200], "end": [120, 0], "width": 240, "bottom": 2900,
                     "top": 3800}},
          {"id": 4, "type": 69, "props": {"SectionWidth": 240, "SectionHeight": 900},
           "shape": {"kind": "line", "start": [6500, 1080], "end": [9000, 1080], "width": 240, "bottom": 2900,
                     "top": 3800}},
          {"id": 5, "type": 69, "props": {"SectionWidth": 240, "SectionHeight": 900},
           "shape": {"kind": "line", "start": [0, 1800], "end": [6000, 1800], "width": 240, "bottom": 2900,
                     "top": 3800}},
          {"id": 6, "type": 64, "props": {"Thickness": 100, "TopElev": 3000},
           "shape": {"kind": "face", "outline": [[0, 10000], [6000, 10000], [6000, 11200], [0, 11200]]}},
          {"id": 8, "type": 64, "props": {"Thickness": 100, "TopElev": 3000},
           "shape": {"kind": "face", "outline": [[6000, 10000], [8000, 10000], [8000, 11200], [6000, 11200]]}},
          {"id": 7, "type": 69, "props": {"SectionWidth": 240, "SectionHeight": 900},
           "shape": {"kind": "line", "start": [0, 11080], "end": [7000, 11080], "width": 240, "bottom": 2900,
                     "top": 3800}},
          {"id": 9, "type": 25, "props": {},
           "shape": {"kind": "point", "insertPt": [3000, 1080], "size": [400, 400], "bottom": 2900, "top": 3800}},
          {"id": 10, "type": 64, "props": {"Thickness": 100, "TopElev": 3000},
           "shape": {"kind": "face", "outline": [[21500, 0, 1500, 3], [18500, 0, 1500, 3]]}},
          {"id": 11, "type": 64, "props": {"Thickness": 100, "TopElev": 3000},
           "shape": {"kind": "face",
                     "outline": [[30000, 0], [36000, 0], [36000, 2000], [34000, 2000], [34000, 4000], [30000, 4000]]}}])");
        for (int id : {2, 3, 4, 5, 7}) {
            // The cast result is used without a check, so any id added to this loop has to be
            // loaded with a line shape.
            const IQTKLineShape* shape = dynamic_cast<const IQTKLineShape*>(DrawObj(id)->GetShape());
            TFakeParapetEDO& parapet = Attach<TFakeParapetEDO>(id);
            const TVRMCustomLine2d axis = shape->GetLine();
            parapet.midLine = axis;
            // Half of the 240 mm width to either side of the axis. These offsets have to follow
            // the width in the JSON if it changes.
            parapet.leftLine = TVRMOffsetFunc2d::Offset(axis, -120);
            parapet.rightLine = TVRMOffsetFunc2d::Offset(axis, 120);
            parapet.planPolygon = shape->GetOutline();
            // Parapet 2 has its inner length from the start, in metres. Parapet 3 gets one only in
            // the tests that need it, so a test that adds it expects the sum 6+4.8.
            if (id == 2)
                parapet.AddQtyItem("NBXCD", 6);
        }
    }
};

TEST_F(TEaveExprTest, Texts)
{
    // The lambdas below hold these polygons by reference. That works because the cases are run
    // within the ExpectTexts call, while the polygons still exist.
    const TVRMMultiPolygon2d circle = Circle(1500);
    const TVRMMultiPolygon2d rect = Rect(0, 0, 6000, 1200);
    const TVRMMultiPolygon2d none;
    // The last two arguments of the volume builder depend on its flag. Without it they are plan
    // area and thickness, 7.2e6 mm² and 100 mm; with it they are section area and length, 0.12e6
    // mm² and 6000 mm, and no polygon is passed.
    ExpectTexts({
        {"circular canopy: plan", 1, [&](auto r) { BuildEaveAndCanopyHorizonAreaExpr(r, &circle); },
         "Pi*1.5<半径>*1.5<半径>"},
        {"circular canopy: volume", 1, [&](auto r) { BuildEaveVolExpr(r, false, &circle, 7.0686e6, 100); },
         "(Pi*1.5<半径>*1.5<半径>)*0.1<厚度>"},
        {"rectangular eave: volume", 1, [&](auto r) { BuildEaveVolExpr(r, false, &rect, 7.2e6, 100); },
         "(6*1.2)*0.1<厚度>"},
        {"eave without a polygon: volume", 1, [&](auto r) { BuildEaveVolExpr(r, false, &none, 7.2e6, 100); }, "(none)"},
        {"line-kind eave: volume", 1, [&](auto r) { BuildEaveVolExpr(r, true, nullptr, 0.12e6, 6000); },
         "0.12<截面>*6<长度>"},
        {"formwork", 1, [](auto r) { BuildEaveAndCanopyFormboardAreaExpr(r, {}, 0); },
         "(6*1.2)<底面模板面积>+((1.2<长度>+6<宽度>)*2*0.1<厚度>)<侧面模板面积>"},
        {"formwork less a wall and an eave", 1,
         [](auto r) {
             // The pairs are a component type and a deducted area. Type 0 appears as the wall term
             // and type 69, the parapets' type in this fixture, as the parapet term, while type 2
             // with 0.5 m² leaves no term. The last argument becomes the eave term.
             BuildEaveAndCanopyFormboardAreaExpr(r, {{0, 0.24e6}, {2, 0.5e6}, {69, 0.1e6}}, 0.3e6);
         },
         "(6*1.2)<底面模板面积>+((1.2<长度>+6<宽度>)*2*0.1<厚度>)<侧面模板面积>-0.24<扣墙面积>-0.1<扣栏板面积>"
         "-0.3<扣挑檐模板面积>"},
        {"formwork of a circle", 10, [](auto r) { BuildEaveAndCanopyFormboardAreaExpr(r, {}, 0); },
         "(Pi*1.5*1.5)<底面模板面积>+(2*Pi*1.5<半径>*0.1<厚度>)<侧面模板面积>"},
        {"formwork of an L, which has no formula", 11, [](auto r) { BuildEaveAndCanopyFormboardAreaExpr(r, {}, 0); },
         "(none)"},
        // 6 x 0.3 + 1.2 x 0.3 - 0.24 = 1.92
        {"faces less a wall", 1,
         [](auto r) {
             // Lengths and heights are paired by position, and the fourth argument is the net area
             // that the whole text, deduction included, has to match.
             BuildEaveFaceAreaExpr(r, {6000, 1200}, {300, 300}, 1.92e6, 0.24e6);
         },
         "6*0.3+1.2*0.3-0.24<扣墙面积>"},
        {"faces, another area", 1,
         [](auto r) {
             // The 2.16 m² passed here is the sum before the wall is taken off. The text would
             // come to 1.92 m², so it is withheld.
             BuildEaveFaceAreaExpr(r, {6000, 1200}, {300, 300}, 2.16e6, 0.24e6);
         },
         "(none)"},
        {"touching one wall", 1, [](auto r) { BuildEaveAndCanopyTouchWallLengthExpr(r, {3600}); }, "(none)"},
        {"touching two walls", 1,
         [](auto r) {
             BuildEaveAndCanopyTouchWallLengthExpr(r, {3600, 2400});
         },
         "3.6+2.4"},
        {"a parapet is no eave", 2,
         [](auto r) {
             // The same two lengths give a text on eave 1, so the record's type makes the
             // difference here.
             BuildEaveAndCanopyTouchWallLengthExpr(r, {3600, 2400});
         },
         "(none)"},
    });
}

// Parapet 4 lies in line with parapet 2 but starts 500 mm past the edge's end, so closeness and
// direction alone are not enough. Parapet 5 is 600 mm from the edge, above the limit of 2 x 240 =
// 480 mm.
TEST_F(TEaveExprTest, ParapetsOnTheEdges)
{
    struct Case {
        const char* name;
        int eave, parapet;
        bool on;
    } cases[] = {
        {"along the far edge", 1, 2, true},
        {"along the end edge", 1, 3, true},
        {"parallel and close, past the edge's end", 1, 4, false},
        {"parallel, farther than twice its thickness", 1, 5, false},
        {"over the eave it overlaps most", 6, 7, true},
        {"over the eave it overlaps less", 8, 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsParapetOnEaveEdge(Record(c.eave), Record(c.parapet)), c.on) << c.name;
}

TEST_F(TEaveExprTest, ParapetSideLengths)
{
    // Parapet 2 got its inner length with the fixture.
    const std::tuple<int, double, double, double> lengths[] = {{2, 0, 6.12, 6.24}, {3, 4.8, 1.2, 1.2}, {7, 0, 7, 0}};
    // These lengths are in metres, unlike the geometry, and go into the text as they are.
    for (auto [id, inner, middle, outer] : lengths) {
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Record(id), false);
        // An inner length of 0 means there is none to add here: parapet 2 already has its own, and
        // no case below reads that of parapet 7.
        if (inner > 0)
            edo->AddQtyItem("NBXCD", inner);
        edo->AddQtyItem("ZXXCD", middle);
        edo->AddQtyItem("WBXCD", outer);
    }
    // Parapet 7 counts with its full 7 m on eave 6, and nothing of it goes to eave 8, although 1 m
    // of it lies there. This keeps one parapet from being counted on two eaves.
    ExpectTexts({
        {"inner sides", 1, [](auto r) { BuildEaveAndCanopyParapetInnerSideLengthExpr(r); }, "6+4.8"},
        {"middle lines", 1, [](auto r) { BuildEaveAndCanopyParapetMiddleLineLengthExpr(r); }, "6.12+1.2"},
        {"outer sides", 1, [](auto r) { BuildEaveAndCanopyParapetOutSideLengthExpr(r); }, "6.24+1.2"},
        {"a parapet over two eaves, on the one it overlaps most", 6,
         [](auto r) { BuildEaveAndCanopyParapetMiddleLineLengthExpr(r); }, "7"},
        {"a parapet over two eaves, on the other one", 8,
         [](auto r) { BuildEaveAndCanopyParapetMiddleLineLengthExpr(r); }, "(none)"},
    });
}

// In detail mode the builder also writes one detail per parapet into the registered container, and
// the text stays the same as without it.
TEST_F(TEaveExprTest, LengthDetailPerParapetInDetailMode)
{
    GetCalcEDO(Record(3), false)->AddQtyItem("NBXCD", 4.8);
    TQTKDeductDetailContainer details;
    SetDeductDetailContainer(&details);
    {
        // The mode holds for this block only, so it has ended before the checks run.
        const TQTKDetailModeScope detailMode(true);
        StartQty(Record(1));
        BuildEaveAndCanopyParapetInnerSideLengthExpr(Record(1));
    }
    // The container is a local of this test, so its pointer must not stay registered after the
    // test returns.
    SetDeductDetailContainer(nullptr);
    EXPECT_EQ(Text(Record(1)), "6+4.8");
    // Ends the test on a wrong count, since the loop below reads two details by index. Their order
    // matters too: parapet 2 comes before parapet 3, as in the text.
    ASSERT_EQ(details.GetCount(), 2);
    // Parapet 2's inner side (y = 960, facing the eave) is covered by column 9 from x = 2800 to 3200.
    struct Expected {
        // The length is text in metres, while the covered pieces and the plan area are in
        // millimetres. Parapet 3 has no column in it, so its list is empty.
        int parapet;
        const char* length;
        std::vector<double> covered;
        double plan;  // the parapet's plan polygon, mm²
    } expected[] = {{2, "6", {400}, 6000 * 240}, {3, "4.8", {}, 1200 * 240}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto* detail = dynamic_cast<const TQTKLine2dDeductDetail*>(details.GetItems(i));
        // A detail of another class would give null here, and the checks below would dereference
        // it.
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->GetRecord()->GetID(), expected[i].parapet);
        EXPECT_EQ(detail->GetDedcutExpr(), expected[i].length);
        EXPECT_EQ(detail->GetQtyCode(), "MJ");
        std::vector<double> covered;
        for (const TVRMCustomLine2d& seg : detail->GetSegments().Items())
            covered.push_back(seg.Length());
        EXPECT_EQ(covered.size(), expected[i].covered.size());
        // The size check above does not stop the test, so the loop is bounded by both lists and a
        // missing or extra piece cannot lead to a read past the end.
        for (size_t k = 0; k < covered.size() && k < expected[i].covered.size(); ++k)
            EXPECT_NEAR(covered[k], expected[i].covered[k], 1e-6);
        EXPECT_NEAR(detail->GetOutline().Area(), expected[i].plan, 1e-3);
    }
}

// The builders all work on eave 1, so one look at its text at the end covers them. Parapet 2 has
// its inner length from SetUp, which gives the parapet builder something to print if the mode were
// ignored.
TEST_F(TEaveExprTest, NothingWithoutExpressionMode)
{
    const TVRMMultiPolygon2d rect = Rect(0, 0, 6000, 1200);
    StartQty(Record(1), false);
    BuildEaveVolExpr(Record(1), false, &rect, 7.2e6, 100);
    BuildEaveAndCanopyHorizonAreaExpr(Record(1), &rect);
    BuildEaveAndCanopyFormboardAreaExpr(Record(1), {}, 0);
    BuildEaveAndCanopyTouchWallLengthExpr(Record(1), {3600, 2400});
    BuildEaveAndCanopyParapetInnerSideLengthExpr(Record(1));
    EXPECT_EQ(Text(Record(1)), "(none)");
}

}  // namespace
