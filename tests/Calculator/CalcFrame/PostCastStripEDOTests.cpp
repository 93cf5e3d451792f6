// The post-cast strip's element object: its calculation line run on at free
// ends, its solid through the hosts it cuts, its side areas per host kind and
// the calculator lists its rules share.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPostCastStripCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKPostCastStripCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Absolute tolerance for coordinates, lengths and areas. The solid's volume, near 4.8e8, is
// compared within 1 instead.
constexpr double CTol = 1e-3;

// A model whose foundation settings carry the extension length (none: no such field).
std::unique_ptr<TTestBuilding> Building(const std::string& elements, std::optional<int> extend = 500)
{
    // Without an extension the settings table still exists and has one row, but of another field.
    // The "no setting" case therefore tests a missing field, not a missing table. Fields and row
    // must switch together so that the row matches its field list.
    const std::string fields = extend ? R"([{"name": "PostCastStripAutoExtendLength", "type": "integer"}])"
                                      : R"([{"name": "RaftFDScaffoldCaclCondition", "type": "integer"}])";
    const std::string row = extend ? R"({"PostCastStripAutoExtendLength": )" + std::to_string(*extend) + "}"
                                   : R"({"RaftFDScaffoldCaclCondition": 0})";
    // The elements come as JSON objects joined by commas, without brackets; the array's brackets
    // are added here.
    return TTestBuilding::FromText(
        R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}],
            "databases": [{"name": "Business", "tables": []},
                          {"name": "NormCalcRule", "tables": [{"name": "QTKFDCalcSettings", "fields": )" +
        fields + R"(, "rows": [)" + row + R"(]}]}],
            "elements": [)" +
        elements + "]}");
}

// A 120 slab (top 3000) over [x0, x1] x [0, 6000].
std::string Slab(int id, double x0, double x1)
{
    // With its top at 3000 and a thickness of 120 the slab's bottom lies at 2880, the level the
    // solid test expects.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 19, "floor": 1, "props": {"Thickness": 120},
        "shape": {"kind": "face", "outline": [[)" +
           std::to_string(x0) + ", 0], [" + std::to_string(x1) + ", 0], [" + std::to_string(x1) + ", 6000], [" +
           std::to_string(x0) + R"(, 6000]], "elev": 3000}})";
}

// A strip drawn 800 wide along y = 3000 from x0 to x1, from 2900 to 3000, its "Width" as given.
std::string Strip(int id, double x0, double x1, double width = 800)
{
    // The "Width" property varies while the drawn shape stays 800 wide, so a test can set the
    // property to 0 without changing the drawing.
    return R"({"id": )" + std::to_string(id) + R"(, "type": 63, "floor": 1, "props": {"Width": )" +
           std::to_string(width) + R"(}, "shape": {"kind": "line", "start": [)" + std::to_string(x0) +
           ", 3000], \"end\": [" + std::to_string(x1) + R"(, 3000], "width": 800)" +
           R"(, "bottom": 2900, "top": 3000}})";
}

Ref<IQTKPostCastStripCalcEDO> StripEdo(const TTestBuilding& building, int id)
{
    // The expectation reports a failed cast but does not stop the test, since an assertion that
    // returns early needs a void function. The caller gets the reference either way.
    Ref<IQTKPostCastStripCalcEDO> edo = RefCast<IQTKPostCastStripCalcEDO>(GetCalcEDO(building.Record(id), true));
    EXPECT_TRUE(edo) << "element " << id;
    return edo;
}

// One building and the ends expected for one of its strips. An empty `extend` leaves the field out
// of the model, which is a different case from a setting of 0.
struct TLineCase {
    const char* name;
    std::string elements;
    std::optional<int> extend;
    int strip;
    double start, end;  // x of the calculation line's ends
};

// The two ends are judged separately. With a setting of 500 a start at 300 reaches the slab's edge
// at 0 and an end at 5600 reaches 6000, 400 away; a start at 800 or an end at 5000 is too far off
// and stays.
TEST(PostCastStripEDOTest, CalculationLineRunsOnAtFreeEnds)
{
    // A beam 1000 wide across x 8000 to 9000.
    const std::string beam = R"({"id": 9, "type": 15, "floor": 1, "props": {"Material": "混凝土"},
        "shape": {"kind": "line", "start": [8500, -1000], "end": [8500, 7000], "width": 1000, "bottom": 2500,
                  "top": 3000}})";
    // In the beam case the end at 8100 already lies inside the beam, and it moves 900 to the far
    // face at 9000, more than the 500 of the setting. In the joined cases x 2000 and 4000 are
    // shared by two strips, so those ends are not free and stay put.
    const TLineCase cases[] = {
        {"free start 300 from the edge; the end 1000 away stays", Slab(1, 0, 6000) + ", " + Strip(2, 300, 5000), 500, 2,
         0, 5000},
        {"the edge 800 away: not run on", Slab(1, 0, 6000) + ", " + Strip(2, 800, 5600), 500, 2, 800, 6000},
        {"no setting", Slab(1, 0, 6000) + ", " + Strip(2, 300, 5600), std::nullopt, 2, 300, 5600},
        {"a setting below 1", Slab(1, 0, 6000) + ", " + Strip(2, 300, 5600), 0, 2, 300, 5600},
        {"into a beam as far as it takes", Slab(1, 0, 6000) + ", " + beam + ", " + Strip(2, 5000, 8100), 500, 2, 5000,
         9000},
        {"joined to strips at both ends",
         Slab(1, 0, 6000) + ", " + Strip(2, 300, 2000) + ", " + Strip(3, 2000, 4000) + ", " + Strip(4, 4000, 5700), 500,
         3, 2000, 4000},
        {"joined at one end only",
         Slab(1, 0, 6000) + ", " + Strip(2, 300, 2000) + ", " + Strip(3, 2000, 4000) + ", " + Strip(4, 4000, 5700), 500,
         2, 0, 2000},
    };
    for (const TLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The strip reference is declared after the building and so is released before it at the
        // end of each turn of the loop. Keep this order, or the element object would outlive its
        // model.
        const auto building = Building(c.elements, c.extend);
        building->Activate();
        const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, c.strip);
        const TVRMCustomLine2d line = dynamic_cast<IQTKLineEdoInfo*>(strip.get())->GetLine();
        EXPECT_NEAR(line.StartPt().x, c.start, CTol);
        EXPECT_NEAR(line.EndPt().x, c.end, CTol);
    }
}

// A strip meeting a slab where either has no storey: whether the slab is one of
// the strip's storey is not known, and its line fails naming the first of the
// two without one (the strip itself when both lack one) and "floor".
TEST(PostCastStripEDOTest, CalculationLineFailsWhereAStoreyIsMissing)
{
    // Cuts the exact text written by Slab and Strip, spacing included. If those helpers wrote the
    // member differently, the search would find nothing and the erase would throw.
    const auto withoutStorey = [](std::string element) {
        element.erase(element.find(R"("floor": 1, )"), std::string(R"("floor": 1, )").size());
        return element;
    };
    // The last case settles the order of naming: the strip, id 2, is named although the slab has
    // the lower id and comes first in the elements.
    const struct {
        const char* name;
        std::string elements;
        const char* message;
    } cases[] = {
        {"the strip", Slab(1, 0, 6000) + ", " + withoutStorey(Strip(2, 300, 5000)),
         "element 2 (post-cast strip) has no storey (\"floor\")"},
        {"the slab", withoutStorey(Slab(1, 0, 6000)) + ", " + Strip(2, 300, 5000),
         "element 1 (slab) has no storey (\"floor\")"},
        {"both", withoutStorey(Slab(1, 0, 6000)) + ", " + withoutStorey(Strip(2, 300, 5000)),
         "element 2 (post-cast strip) has no storey (\"floor\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto building = Building(c.elements);
        building->Activate();
        // Making the element object and asking for its line are both inside the block, so the
        // failure may come from either step. The line after them is reached when neither throws.
        try {
            const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, 2);
            dynamic_cast<IQTKLineEdoInfo*>(strip.get())->GetLine();
            ADD_FAILURE() << "no failure";
        } catch (const EQTKShapeLacking& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The extension comes from the rule set the project's bid mode chooses: the
// bill-of-quantities set ("BQCalcRule") when "BidMode" is 1, else the norm's
// (a bid mode other than 0 and 1 is refused by the reader).
TEST(PostCastStripEDOTest, ExtensionFromTheRuleSetOfTheBidMode)
{
    // Writes a whole database of one table. Both rule sets use the same table and field names, so
    // the database's name is what tells them apart.
    const auto settings = [](const char* name, int extend) {
        return std::string(R"({"name": ")") + name +
               R"(", "tables": [{"name": "QTKFDCalcSettings", "fields": [{"name": "PostCastStripAutoExtendLength", "type": "integer"}], "rows": [{"PostCastStripAutoExtendLength": )" +
               std::to_string(extend) + "}]}]}";
    };
    // `project` is pasted straight before the "floors" member, so a value that is not empty must
    // end with a comma.
    struct TCase {
        const char* name;
        std::string project;  // the model's "project" member, empty for none
        int norm, bq;
        double start;  // x of the calculation line's start (drawn at 300, the slab's edge at 0)
    };
    // The two sets hold opposite values, 500 and 0, so reading the wrong one gives the wrong
    // start: 500 takes it from 300 to 0, while 0 leaves it at 300. The 1.0 case checks that a bid
    // mode written as a real number counts as 1.
    const TCase cases[] = {
        {"no project information: the norm's set", "", 500, 0, 0},
        {"bid mode 0: the norm's set", R"("project": {"BidMode": 0},)", 500, 0, 0},
        {"bid mode 1: the bill of quantities' set (0)", R"("project": {"BidMode": 1},)", 500, 0, 300},
        {"bid mode 1: the bill of quantities' set (500)", R"("project": {"BidMode": 1},)", 0, 500, 0},
        {"bid mode 1 written 1.0: the bill of quantities' set (500)", R"("project": {"BidMode": 1.0},)", 0, 500, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The strip ends at 5000, 1000 short of the slab's edge, so its end stays there under
        // either setting and the start alone shows which set was read.
        const auto building = TTestBuilding::FromText(
            "{" + c.project + R"("floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}],
                "databases": [{"name": "Business", "tables": []}, )" +
            settings("NormCalcRule", c.norm) + ", " + settings("BQCalcRule", c.bq) + R"(], "elements": [)" +
            Slab(1, 0, 6000) + ", " + Strip(2, 300, 5000) + "]}");
        building->Activate();
        const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, 2);
        const TVRMCustomLine2d line = dynamic_cast<IQTKLineEdoInfo*>(strip.get())->GetLine();
        EXPECT_NEAR(line.StartPt().x, c.start, CTol);
        EXPECT_NEAR(line.EndPt().x, 5000, CTol);
    }
    // Bid mode 1 in a model without the bill-of-quantities set: no such
    // setting, so no extension (the norm's 500 is not read).
    const auto building = TTestBuilding::FromText(
        R"({"project": {"BidMode": 1}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}],
            "databases": [{"name": "Business", "tables": []}, )" +
        settings("NormCalcRule", 500) + R"(], "elements": [)" + Slab(1, 0, 6000) + ", " + Strip(2, 300, 5000) + "]}");
    building->Activate();
    const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, 2);
    EXPECT_NEAR(dynamic_cast<IQTKLineEdoInfo*>(strip.get())->GetLine().StartPt().x, 300, CTol);
}

TEST(PostCastStripEDOTest, SolidThroughTheHostsItCuts)
{
    const auto building = Building(Slab(1, 0, 6000) + ", " + Strip(2, 300, 5000));
    building->Activate();
    const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, 2);
    const TVRMPolyhedron3d& solid = *strip->GetOriginalPolyhedron();
    // The bottom is the slab's, 3000 - 120 = 2880, and not the strip's drawn bottom of 2900: the
    // depth comes from the host.
    EXPECT_NEAR(solid.GetBox().min.z, 2880, CTol);
    EXPECT_NEAR(solid.GetBox().max.z, 3000, CTol);
    // The length is that of the calculation line, 0 to 5000, not the 4700 drawn: the start runs on
    // to the slab's edge before the solid is made.
    EXPECT_NEAR(solid.GetVolume(), 5000.0 * 800 * 120, 1);
    // A strip whose "Width" is 0 has no solid.
    building->Deactivate();
    const auto narrow = Building(Slab(1, 0, 6000) + ", " + Strip(2, 300, 5000, 0));
    narrow->Activate();
    // Having no solid means a polyhedron without faces, not a null pointer, so the result can be
    // dereferenced here.
    EXPECT_FALSE(StripEdo(*narrow, 2)->GetOriginalPolyhedron()->HasFaces());
}

// The strip's two long sides give 2 x 5000 x 120 = 1,200,000. Counting both slabs where they
// overlap along the strip, x 2000 to 5000, would add 2 x 3000 x 120 = 720,000.
TEST(PostCastStripEDOTest, SideAreaPerHostKindCountsAFaceOnce)
{
    // Two slabs overlapping over x 2000 to 6000: the overlap goes to the first.
    const auto building = Building(Slab(1, 0, 6000) + ", " + Slab(2, 2000, 6000) + ", " + Strip(3, 300, 5000));
    building->Activate();
    const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, 3);
    const auto slabs = strip->GetSideAreaCalc(0);
    ASSERT_TRUE(slabs);
    EXPECT_NEAR(slabs->GetArea(), 2 * 5000.0 * 120, CTol);
    // A second request returns the same object, so the area is held by the strip and not worked
    // out again into a new calculator.
    EXPECT_EQ(strip->GetSideAreaCalc(0), slabs);
    // A host kind the strip does not meet still has a calculator, with area 0. The indexes 10 and
    // -1 give an empty reference instead, so the two outcomes must be told apart.
    EXPECT_NEAR(strip->GetSideAreaCalc(2)->GetArea(), 0.0, CTol);
    EXPECT_FALSE(strip->GetSideAreaCalc(10));
    EXPECT_FALSE(strip->GetSideAreaCalc(-1));
}

TEST(PostCastStripEDOTest, ListItemsAreBookedUnderTheStripInDetailMode)
{
    const auto building = Building(Slab(1, 0, 6000) + ", " + Strip(2, 300, 5000));
    building->Activate(true);
    const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, 2);
    // The scope object needs its name: as an unnamed temporary it would end at once, and the lists
    // below would be filled outside detail mode.
    TQTKDetailModeScope detailMode(true);
    // Setting a count creates the items straight away; the loop below finds the strip's record on
    // the three items of both lists without anything else being called.
    strip->SetSideFormboardCount(3);
    strip->SetVolumeCount(3);
    ASSERT_EQ(strip->GetSideFormboardCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(strip->GetSideFormboardItem(i)->GetRecord().get(), building->Record(2)) << i;
        EXPECT_EQ(strip->GetVolumeItem(i)->GetRecord().get(), building->Record(2)) << i;
    }
    const auto first = strip->GetSideFormboardItem(0);
    // Setting the count a list already has must keep its items: item 0 is still the same object,
    // so what was booked in it is not lost.
    strip->SetSideFormboardCount(3);
    EXPECT_EQ(strip->GetSideFormboardCount(), 3);
    EXPECT_EQ(strip->GetSideFormboardItem(0), first);
    // Lowering the count drops items from the end, and an index past the new count gives an empty
    // reference rather than failing.
    strip->SetSideFormboardCount(1);
    EXPECT_EQ(strip->GetSideFormboardCount(), 1);
    EXPECT_FALSE(strip->GetSideFormboardItem(1));
    strip->SetBottomFormboardCount(2);
    EXPECT_EQ(strip->GetBottomFormboardItem(1)->GetRecord().get(), building->Record(2));
    // Freeing the cache empties the volume list, whose count goes from 3 to 0. Items must be set
    // up again before further use.
    strip->FreeCalcCache();
    EXPECT_EQ(strip->GetVolumeCount(), 0);
}

TEST(PostCastStripEDOTest, LengthCalculatorsFollowTheLines)
{
    const auto building = Building(Slab(1, 0, 6000) + ", " + Strip(2, 300, 5000));
    building->Activate();
    const Ref<IQTKPostCastStripCalcEDO> strip = StripEdo(*building, 2);
    // The drawn length is 4700. The mid and left lines both measure 5000 because they follow the
    // calculation line, whose start has run on from 300 to 0.
    EXPECT_NEAR(strip->GetMidLineCalc()->GetAllLength(), 5000, CTol);
    EXPECT_NEAR(strip->GetLeftLineCalc()->GetAllLength(), 5000, CTol);
    // Compares the objects and not their lengths: asking twice must give one shared calculator.
    EXPECT_EQ(strip->GetRightLineCalc(), strip->GetRightLineCalc());
}

}  // namespace
