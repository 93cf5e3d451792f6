// Bedding element objects: the kind made for a "Shape", the slope factor of a
// line bedding, the faces that take formwork and those the layer rests on,
// the end faces where line beddings join, and the calculators the rules store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKBeddingCalcEDO.h"
#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

// An absolute tolerance shared by areas in mm2, lengths in mm and components of unit normals.
// Volumes are compared to within 1 mm3, and the faceted arc gets its own wider margin.
constexpr double CTol = 1e-3;

// Takes element objects joined by commas, without the enclosing brackets. The building comes back
// not yet activated: each test calls Activate() before it asks for an element object.
std::unique_ptr<TTestBuilding> Building(const std::string& elements)
{
    return TTestBuilding::FromElements("[" + elements + "]");
}

// A line bedding 600 wide and 100 thick along (x0, 0)-(x1, 0), its top at -1500.
std::string LineBedding(int id, double x0, double x1, const std::string& extraProps = "",
                        const std::string& extraShape = "")
{
    // Both extra texts are pasted inside an open JSON object, after its last member, so a text
    // that isn't empty must begin with a comma. The thickness of 100 agrees with the shape's -1600
    // to -1500; a change to one needs the other.
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 55, "floor": 1, "props": {"Shape": 1, "Thickness": 100, "AxisOffset": 300)" + extraProps +
           R"(}, "shape": {"kind": "line", "start": [)" + std::to_string(x0) + ", 0], \"end\": [" + std::to_string(x1) +
           R"(, 0], "width": 600, "bottom": -1600, "top": -1500)" + extraShape + "}}";
}

// The cast doubles as the check of the kind: an object without interface T gives a null Ref and a
// failed expectation. The test runs on after that, so a caller that dereferences the result at
// once would crash rather than report.
template <class T>
Ref<T> Edo(const TTestBuilding& building, int id)
{
    Ref<T> edo = RefCast<T>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo) << "element " << id;
    return edo;
}

// With "Shape" 1 the length decides: 600 long by 600 wide is still a face bedding, 601 by 600 is a
// line bedding, so the length must exceed the width strictly. "Shape" 2 gives a face bedding and 0
// a point bedding, whatever the size.
TEST(BeddingEDOTest, ShapeChoosesTheKind)
{
    const auto building = Building(
        // a line exactly as long as it is wide, and 1 mm longer
        R"({"id": 1, "type": 55, "floor": 1, "props": {"Shape": 1, "Thickness": 100},
            "shape": {"kind": "line", "start": [0, 0], "end": [600, 0], "width": 600, "bottom": -100, "top": 0}},
           {"id": 2, "type": 55, "floor": 1, "props": {"Shape": 1, "Thickness": 100},
            "shape": {"kind": "line", "start": [0, 2000], "end": [601, 2000], "width": 600, "bottom": -100, "top": 0}},
           {"id": 3, "type": 55, "floor": 1, "props": {"Shape": 2, "Thickness": 100},
            "shape": {"kind": "face", "outline": [[0, 4000], [1000, 4000], [1000, 5000], [0, 5000]], "elev": 0}},
           {"id": 4, "type": 55, "floor": 1, "props": {"Shape": 0, "Thickness": 100},
            "shape": {"kind": "point", "insertPt": [0, 7000], "size": [800, 800], "bottom": -100, "top": 0}})");
    building->Activate();
    EXPECT_TRUE(Edo<IQTKFaceBeddingCalcEDO>(*building, 1));
    EXPECT_TRUE(Edo<IQTKLineBeddingCalcEDO>(*building, 2));
    EXPECT_TRUE(Edo<IQTKFaceBeddingCalcEDO>(*building, 3));
    EXPECT_TRUE(Edo<IQTKPointBeddingCalcEDO>(*building, 4));
    EXPECT_DOUBLE_EQ(Edo<IQTKBeddingCalcEDO>(*building, 4)->GetThickness(), 100);
}

// The factor is the sloped length over the plan length: a fall of 1000 over 1000 gives sqrt(1000^2
// + 1000^2) / 1000 = sqrt(2). Without length that division has no meaning, and the factor is 1
// even though the two tops differ by 1000.
TEST(BeddingEDOTest, SlopeFactorOfALineBedding)
{
    struct TCase {
        const char* name;
        double startTop, endTop, length;
        double factor;
    } cases[] = {
        {"level", -1500, -1500, 1000, 1.0},
        {"no length", -1500, -2500, 0, 1.0},
        {"a fall of 1000 over 1000", -1500, -2500, 1000, std::sqrt(2.0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTestBuilding building;
        // The shape's own top stays at -1500 in every case; the slope comes from "StartPtTopElev"
        // and "EndPtTopElev" alone.
        building.AddLine(1, 55, 0, 0, c.length, 0, 600, -1600, -1500,
                         {{"Shape", TRDXValue(std::int64_t{1})},
                          {"Thickness", TRDXValue(100.0)},
                          {"StartPtTopElev", TRDXValue(c.startTop)},
                          {"EndPtTopElev", TRDXValue(c.endTop)}});
        building.Activate();
        // A bedding without length is never made a line bedding: the object is made here directly.
        Ref<TQTKLineBeddingCalcEDO> bedding(new TQTKLineBeddingCalcEDO(2, building.DrawObj(1)));
        // The object did not come from GetCalcEDO, so the test itself has to hand it the record
        // before reading the factor.
        bedding->Prepare(building.Record(1));
        EXPECT_DOUBLE_EQ(bedding->GetSlopeFactor(), c.factor);
        // The cache goes while the building still exists. The Ref is declared after the building
        // and so is released before it too.
        bedding->FreeCalcCache();
    }
}

// A face bedding whose sides lean at 45 degrees (a frustum 2000 wide at the
// foot, 1000 at the top, 500 high) and a box one.
TEST(BeddingEDOTest, FaceBeddingFormworkByAngle)
{
    // The corners of each solid face run counter-clockwise seen from outside, which makes the
    // normals point outwards. Formwork and bottom are chosen by where a face looks, so a reversed
    // face would change the expected areas.
    const auto building = Building(
        R"({"id": 1, "type": 55, "floor": 1, "props": {"Shape": 2, "Thickness": 500}, "solid": {
             "vertices": [[0, 0, 0], [2000, 0, 0], [2000, 2000, 0], [0, 2000, 0],
                          [500, 500, 500], [1500, 500, 500], [1500, 1500, 500], [500, 1500, 500]],
             "faces": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]}},
           {"id": 2, "type": 55, "floor": 1, "props": {"Shape": 2, "Thickness": 100},
            "shape": {"kind": "face", "outline": [[5000, 0], [7000, 0], [7000, 1000], [5000, 1000]], "elev": 0}})");
    building->Activate();
    // Each side is a trapezoid with parallel edges 2000 and 1000 and a slant height of 500 x
    // sqrt(2) = 707.1, about 1.06e6 mm2; the four make about 4.24e6.
    const double leaning = 4 * (2000.0 + 1000) / 2 * 500 * std::sqrt(2.0);
    const Ref<IQTKBeddingCalcEDO> frustum = Edo<IQTKFaceBeddingCalcEDO>(*building, 1);
    // The angle is the least steepness a face needs, measured from the horizontal and with the
    // limit included: at 90 the 45 degree sides drop out, at 45 they are in. Angle 0 adds nothing
    // more, so the level top and foot never count as formwork here.
    EXPECT_NEAR(frustum->BuildFormboardShell(90)->GetArea(), 0.0, CTol);
    EXPECT_NEAR(frustum->BuildFormboardShell(45)->GetArea(), leaning, CTol);
    EXPECT_NEAR(frustum->BuildFormboardShell(0)->GetArea(), leaning, CTol);
    EXPECT_NEAR(frustum->GetBottomShell()->GetArea(), 2000.0 * 2000, CTol);
    const Ref<IQTKBeddingCalcEDO> box = Edo<IQTKFaceBeddingCalcEDO>(*building, 2);
    // Upright sides pass at any of the angles: a perimeter of 6000 x 100 = 600000 mm2 both times.
    EXPECT_NEAR(box->BuildFormboardShell(90)->GetArea(), 2 * (2000.0 + 1000) * 100, CTol);
    EXPECT_NEAR(box->BuildFormboardShell(0)->GetArea(), 2 * (2000.0 + 1000) * 100, CTol);
    // The face the layer rests on: under its surface, with the top within the thickness.
    EXPECT_NEAR(box->GetBottomShell()->GetArea(), 2000.0 * 1000, CTol);
    // Two requests give the same shell object: it is kept after the first one, unlike the formwork
    // shells.
    EXPECT_EQ(box->GetBottomShell(), box->GetBottomShell());
}

// A point bedding upside down (a frustum 1000 wide at the foot, 2000 at the
// top): every face looking down is under it, sloped ones too.
TEST(BeddingEDOTest, PointBeddingBottomAndFormwork)
{
    // Element 2 has no "Shape" at all and is still expected to be a point bedding.
    const auto building = Building(
        R"({"id": 1, "type": 55, "floor": 1, "props": {"Shape": 0, "Thickness": 500}, "solid": {
             "vertices": [[500, 500, 0], [1500, 500, 0], [1500, 1500, 0], [500, 1500, 0],
                          [0, 0, 500], [2000, 0, 500], [2000, 2000, 500], [0, 2000, 500]],
             "faces": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]}},
           {"id": 2, "type": 55, "floor": 1, "props": {"Thickness": 100},
            "shape": {"kind": "point", "insertPt": [5000, 0], "size": [800, 600], "bottom": -100, "top": 0}})");
    building->Activate();
    const Ref<IQTKBeddingCalcEDO> upsideDown = Edo<IQTKPointBeddingCalcEDO>(*building, 1);
    const double leaning = 4 * (2000.0 + 1000) / 2 * 500 * std::sqrt(2.0);
    // The foot of 1.0e6 plus four overhanging sides of about 1.06e6 each, some 5.24e6 mm2.
    EXPECT_NEAR(upsideDown->GetBottomShell()->GetArea(), 1000.0 * 1000 + leaning, CTol);
    // The overhanging sides already belong to the bottom, so even angle 0 must not take them as
    // formwork as well.
    EXPECT_NEAR(upsideDown->BuildFormboardShell(0)->GetArea(), 0.0, CTol);
    const Ref<IQTKBeddingCalcEDO> box = Edo<IQTKPointBeddingCalcEDO>(*building, 2);
    EXPECT_NEAR(box->BuildFormboardShell(0)->GetArea(), 2 * (800.0 + 600) * 100, CTol);
    EXPECT_NEAR(box->GetBottomShell()->GetArea(), 800.0 * 600, CTol);
}

// The rows lie 5000 apart in y, so the only beddings that meet are 2 and 3, at (6000, 5000).
TEST(BeddingEDOTest, LineBeddingFacesAndEnds)
{
    // 1: alone; 2 and 3 joined end to end (away from 1); 4: a section whose
    // bottom is an arc (R 400 under a 600 chord, bulging down).
    const auto building =
        Building(LineBedding(1, 0, 6000) + ", " +
                 R"({"id": 2, "type": 55, "floor": 1, "props": {"Shape": 1, "Thickness": 100, "AxisOffset": 300},
                     "shape": {"kind": "line", "start": [0, 5000], "end": [6000, 5000], "width": 600,
                               "bottom": -1600, "top": -1500}},
                    {"id": 3, "type": 55, "floor": 1, "props": {"Shape": 1, "Thickness": 100, "AxisOffset": 300},
                     "shape": {"kind": "line", "start": [6000, 5000], "end": [9000, 5000], "width": 600,
                               "bottom": -1600, "top": -1500}},
                    {"id": 4, "type": 55, "floor": 1, "props": {"Shape": 1, "Thickness": 100, "AxisOffset": 300, "SectionHeight": 600},
                     "shape": {"kind": "line", "start": [0, 10000], "end": [6000, 10000], "width": 600,
                               "bottom": -1600, "top": -1500,
                               "section": [[-300, 0, 400, 1], [300, 0], [300, 100], [-300, 100]]}})");
    building->Activate();
    const Ref<IQTKBeddingCalcEDO> alone = Edo<IQTKLineBeddingCalcEDO>(*building, 1);
    EXPECT_NEAR(alone->GetOriginalPolyhedron()->GetVolume(), 600.0 * 100 * 6000, 1);
    // Unconnected: its two sides only, no end faces.
    EXPECT_NEAR(alone->BuildFormboardShell(0)->GetArea(), 2 * 100.0 * 6000, CTol);
    EXPECT_NEAR(alone->GetBottomShell()->GetArea(), 600.0 * 6000, CTol);
    // The Ref made here ends with the statement, so the raw pointer is good only as long as
    // something else still holds the object.
    const TVRMCustomLine2d* mid = Edo<IQTKLineBeddingCalcEDO>(*building, 1)->GetMidLine();
    EXPECT_NEAR(mid->Length(), 6000, CTol);

    // Joined at its end: the end face where the other bedding meets it takes formwork too.
    const Ref<IQTKBeddingCalcEDO> joined = Edo<IQTKLineBeddingCalcEDO>(*building, 2);
    // Two sides of 600000 each plus a single end face of 60000: the free start of bedding 2 adds
    // nothing.
    EXPECT_NEAR(joined->BuildFormboardShell(0)->GetArea(), 2 * 100.0 * 6000 + 600.0 * 100, CTol);
    const TVRMPolyhedron3d& solid = *joined->GetOriginalPolyhedron();
    ASSERT_GE(solid.GetFaceCount(), 2);
    // The solid keeps its end faces last, the start's before the end's. The line runs along +x, so
    // their outward normals are -x and +x.
    EXPECT_NEAR(solid.GetFace(solid.GetFaceCount() - 2).GetNormal().x, -1.0, CTol);
    EXPECT_NEAR(solid.GetFace(solid.GetFaceCount() - 1).GetNormal().x, 1.0, CTol);

    // The arc is formwork, never bottom; a shell calculator is new on each request.
    const Ref<IQTKBeddingCalcEDO> arched = Edo<IQTKLineBeddingCalcEDO>(*building, 4);
    // Half the arc spans asin(0.75) = 0.848 rad, so the arc is about 678.5 long against the chord
    // of 600. The margin below allows 2 mm of that length over the 6000 run, for an arc made of
    // flat facets.
    const double arc = 2 * std::asin(300.0 / 400) * 400;
    EXPECT_NEAR(arched->BuildFormboardShell(0)->GetArea(), (arc + 2 * 100.0) * 6000, 6000 * 2.0);
    EXPECT_NEAR(arched->GetBottomShell()->GetArea(), 0.0, CTol);
    // Both results live until the comparison is done, so the second cannot simply reuse the first
    // one's address.
    EXPECT_NE(arched->BuildFormboardShell(0), arched->BuildFormboardShell(0));
}

// The text of a line bedding's volume reads the real bedding's middle line.
TEST(BeddingEDOTest, VolumeTextOfARealLineBedding)
{
    const auto building = Building(LineBedding(1, 0, 6000, R"(, "SectionTypeID": 0, "SectionHeight": 600)"));
    building->Activate();
    const Ref<IQTKBeddingCalcEDO> bedding = Edo<IQTKLineBeddingCalcEDO>(*building, 1);
    // The calculator gets a clone, which leaves the bedding's own solid with the bedding.
    const TQTKSolidCalc3d volume(bedding->GetOriginalPolyhedron()->Clone(), RecordRef(building->Record(1)));
    EXPECT_NEAR(volume.GetVolume(), 600.0 * 100 * 6000, 1);
    IRDXRecord* record = building->Record(1);
    TQTKEdoGlobalData* data = GetEdoGlobalData(record->GetID());
    // The quantity and the expression mode are set before the text is built; the text is then
    // fetched under the same code, "TJ".
    data->SetCurQty("TJ", "TJ", "体积");
    data->SetIsExprMode(true);
    BuildBeddingVolExpr(record, &volume);
    std::string text;
    ASSERT_TRUE(data->GetExprText("TJ", text));
    // The text is in metres while the model is in millimetres: 600, 100 and 6000 become 0.6, 0.1
    // and 6, a product of 0.36 m3 for the 3.6e8 mm3 checked above.
    EXPECT_EQ(text, "0.6<宽度>*0.1<厚度>*6<长度>");
}

TEST(BeddingEDOTest, StoringASecondCalculatorDropsTheFirst)
{
    const auto building = Building(R"({"id": 1, "type": 55, "floor": 1, "props": {"Thickness": 100},
        "shape": {"kind": "point", "insertPt": [0, 0], "size": [800, 600], "bottom": -100, "top": 0}})");
    building->Activate();
    const Ref<IQTKBeddingCalcEDO> bedding = Edo<IQTKBeddingCalcEDO>(*building, 1);
    // An empty solid and no record are enough, since only the calculator's lifetime is tested.
    auto volume = std::make_shared<TQTKSolidCalc3d>(std::make_unique<TVRMPolyhedron3d>(), nullptr);
    auto formwork = bedding->BuildFormboardShell(0);
    // Weak pointers watch the calculators without keeping them alive. The shared pointers are then
    // moved into the bedding, which must be left as the sole owner: a copy kept here would stop
    // the first ones from expiring.
    const std::weak_ptr<TQTKSolidCalc3d> firstVolume = volume;
    const std::weak_ptr<TQTKShellCalc3d> firstFormwork = formwork;
    bedding->SetVolumeCalc(std::move(volume));
    bedding->SetFormboardShell(std::move(formwork));
    EXPECT_FALSE(firstVolume.expired());
    bedding->SetVolumeCalc(std::make_shared<TQTKSolidCalc3d>(std::make_unique<TVRMPolyhedron3d>(), nullptr));
    bedding->SetFormboardShell(bedding->BuildFormboardShell(90));
    EXPECT_TRUE(firstVolume.expired());
    EXPECT_TRUE(firstFormwork.expired());
    // Freeing the cache drops the stored calculators too, so both getters come back empty.
    bedding->FreeCalcCache();
    EXPECT_FALSE(bedding->GetVolumeCalc());
    EXPECT_FALSE(bedding->GetFormboardShell());
}

}  // namespace
