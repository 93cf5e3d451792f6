// Elements given by their solids, as models converted from other tools give them: a wall or a
// column that is an upright prism bills as its twin drawn as a line or a point; a wall without
// "Thickness" is as thick as its solid; a mesh folded back over itself fails the items that need
// it, naming the element. The models and their rule table are in fixtures/solids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"
#include "Tools/qtkcalc/CalcCommand.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

#include "TakeoffItem.h"

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return std::filesystem::path(dir ? dir : "tests/fixtures") / "solids" / name;
}

TQTKTakeoffResult Takeoff(const Ref<TQTKElementModel>& model)
{
    AttachRuleSet(*model, Fixture("volume-rules.json"));
    return RunTakeoff(*model, TQTKTakeoffOptions{});
}

TQTKTakeoffResult TakeoffOfFile(const std::string& name)
{
    return Takeoff(TQTKElementModel::LoadFromFile(Fixture(name)));
}

// The bill of a fixture under a rule table, with its deductions.
TQTKTakeoffResult DetailedTakeoffOfFile(const std::string& name, const std::filesystem::path& rules)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture(name));
    AttachRuleSet(*model, rules);
    TQTKTakeoffOptions options;
    options.details = true;
    return RunTakeoff(*model, options);
}

// Under the sample rule table.
TQTKTakeoffResult SampleTakeoffOfFile(const std::string& name)
{
    return DetailedTakeoffOfFile(name, std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json");
}

// Under the fixtures' table of volumes.
TQTKTakeoffResult VolumeTakeoffOfFile(const std::string& name)
{
    return DetailedTakeoffOfFile(name, Fixture("volume-rules.json"));
}

}  // namespace

// Each solid-only element's bill, item for item, is its twin's; the quantities a cost engineer
// checks by hand are named.
TEST(SolidTakeoff, AWallOrAColumnGivenByAnUprightPrismBillsAsItsTwin)
{
    struct Case {
        const char* model;
        const char* twin;
        std::vector<std::tuple<int, const char*, double>> items;  // element, item code, quantity
    } cases[] = {
        // A room beside a wall given by its solid: the floor and ceiling are the room's 4 x 3 m.
        {"room-solidwall.json",
         "room-linewall.json",
         {{3, "DMMJ", 12}, {3, "DMMJ1", 12}, {3, "KQBCD", 4}, {4, "TPMJ", 12}, {1, "MJ", 12}, {1, "TJ", 2.4}}},
        // A window of another wall touches the solid wall's end: nothing to deduct.
        {"solidwall-touching-window.json", "solidwall-touching-window-twin.json", {{3, "TJ", 2.28}, {3, "MTJ", 2.28}}},
        // A 400 x 400 x 3000 column given by a box, with a beam, a slab and a wall around it.
        {"column-solid-only.json",
         "column-point-twin.json",
         {{1, "TJ", 0.464}, {2, "TJ", 0.48}, {3, "TJ", 1.096}, {4, "TJ", 1.456}, {4, "MTJ", 1.456}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const TQTKTakeoffResult bill = TakeoffOfFile(c.model);
        const TQTKTakeoffResult twin = TakeoffOfFile(c.twin);
        ASSERT_EQ(twin.failedCount, 0);
        EXPECT_EQ(bill.failedCount, 0);
        for (const auto& [element, code, quantity] : c.items) {
            SCOPED_TRACE("element " + std::to_string(element) + " item " + code);
            EXPECT_EQ(Item(bill, element, code).failure, "");
            EXPECT_NEAR(Item(bill, element, code).quantity, quantity, 1e-9);
        }
        ASSERT_EQ(bill.elements.size(), twin.elements.size());
        for (size_t e = 0; e < twin.elements.size(); ++e) {
            ASSERT_EQ(bill.elements[e].items.size(), twin.elements[e].items.size());
            for (size_t i = 0; i < twin.elements[e].items.size(); ++i) {
                const TQTKTakeoffItem &got = bill.elements[e].items[i], &want = twin.elements[e].items[i];
                SCOPED_TRACE("element " + std::to_string(twin.elements[e].id) + " item " + want.code);
                EXPECT_EQ(got.code, want.code);
                EXPECT_NEAR(got.quantity, want.quantity, 1e-9 * std::max(1.0, std::fabs(want.quantity)));
            }
        }
    }
}

// A wall given by a 4000 x 200 x 3000 box without "Thickness" bills the 2.4 m3 of its twin with
// "Thickness" 200, not 0.
TEST(SolidTakeoff, AWallWithoutThicknessIsAsThickAsItsSolid)
{
    const TQTKTakeoffResult bill = TakeoffOfFile("wall-solid-no-thickness.json");
    EXPECT_EQ(bill.failedCount, 0);
    for (const char* code : {"TJ", "MTJ"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Item(bill, 1, code).failure, "");
        EXPECT_NEAR(Item(bill, 1, code).quantity, 2.4, 1e-9);
        EXPECT_EQ(Item(bill, 1, code).quantity, Item(bill, 2, code).quantity);
    }
}

// A wall whose top slopes (3000 at one end, 3600 at the other) without "Thickness" is as thick as
// the 200 mm of its solid's plan: 4 x 0.2 x 3.3 = 2.64 m3, never 0.
TEST(SolidTakeoff, AWallWithoutThicknessWhoseTopSlopesIsAsThickAsItsSolid)
{
    const std::string model = R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0, "Height": 3}],
      "elements": [{"id": 1, "type": 0, "floor": 1, "props": {"Material": "砖"}, "solid": {
        "vertices": [[0,0,0],[4000,0,0],[4000,200,0],[0,200,0],[0,0,3000],[4000,0,3600],[4000,200,3600],[0,200,3000]],
        "faces": [[0,3,2,1],[4,5,6,7],[0,1,5,4],[1,2,6,5],[2,3,7,6],[3,0,4,7]]}}]})";
    const TQTKTakeoffResult bill = Takeoff(TQTKElementModel::LoadFromText(model, {}));
    for (const char* code : {"TJ", "MTJ"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Item(bill, 1, code).failure, "");
        EXPECT_NEAR(Item(bill, 1, code).quantity, 2.64, 1e-9);
    }
}

// Steel members meshed with sliver triangles folded back over their neighbours, and a column whose
// box has a corner moved below its bottom (its faces given as quadrilaterals), bound no solid: the
// model loads, and the take-off bills everything but the items that need that solid (the
// element's own, a neighbour's deduction of it), which fail naming the element and the faces, as
// `qtkcalc calc` does, instead of a take-off that refuses the building or answers 0. The column's
// building is the sample with that one corner moved: every other item bills as in the sample.
TEST(SolidTakeoff, ASolidWhoseSurfaceCrossesItselfFailsOnlyTheItemsThatNeedIt)
{
    const std::filesystem::path root = QTK_SOURCE_ROOT;
    struct Case {
        const char* model;
        std::filesystem::path rules, twin;  // the model without the fold, when there is one
        const char* message;
        std::vector<std::pair<int, const char*>> failed, billed;  // element, item code
        const char* rule;                                         // a deduction of the bad solid, for `calc`
        int subject, object;
    } cases[] = {
        {"wall-beam-mesh.json",
         Fixture("volume-rules.json"),
         {},
         "element 2, field \"solid\": the solid's surface crosses itself: faces ",
         {{1, "TJ"}, {1, "MTJ"}},
         {},
         "TQTKWallVolumeDeductByFact",
         1,
         2},
        {"slab-pin-folded.json",
         Fixture("volume-rules.json"),
         {},
         "element 64, field \"solid\": the solid's surface crosses itself: faces ",
         {{1, "TJ"}},
         {{1, "MJ"}, {1, "TYMJ"}},
         "TQTKSlabVolDeductByFact",
         1,
         64},
        {"column-quads-folded.json",
         root / "examples/rules/sample-rules.json",
         root / "examples/building.json",
         "element 1064, field \"solid\": the solid's surface crosses itself: face ",
         {{1064, "TJ"}, {1064, "CMMJ"}, {3070, "DMMJ"}, {1065, "MBMJ"}},
         {},
         "TQTKColumnCapFormBoardAreaDeductByFact",
         1065,
         1064},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture(c.model));
        int bad = 0;
        for (int i = 0; i < model->GetElementCount(); ++i)
            for (const std::string& fault : SolidFaultsOf(model->GetElement(i))) {
                EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
                ++bad;
            }
        EXPECT_EQ(bad, 1);
        AttachRuleSet(*model, c.rules);
        const TQTKTakeoffResult bill = RunTakeoff(*model, TQTKTakeoffOptions{});
        EXPECT_GT(bill.failedCount, 0);
        for (const auto& [element, code] : c.failed)
            EXPECT_NE(Item(bill, element, code).failure.find(c.message), std::string::npos)
                << element << " " << code << ": " << Item(bill, element, code).failure;
        for (const auto& [element, code] : c.billed)
            EXPECT_EQ(Item(bill, element, code).failure, "") << element << " " << code;
        // Every failure names the bad solid; every other item bills as the model without the fold.
        for (const TQTKTakeoffElement& element : bill.elements)
            for (const TQTKTakeoffItem& item : element.items)
                if (!item.failure.empty()) {
                    EXPECT_NE(item.failure.find(c.message), std::string::npos) << item.failure;
                }
        if (!c.twin.empty()) {
            const Ref<TQTKElementModel> twinModel = TQTKElementModel::LoadFromFile(c.twin);
            AttachRuleSet(*twinModel, c.rules);
            const TQTKTakeoffResult twin = RunTakeoff(*twinModel, TQTKTakeoffOptions{});
            ASSERT_EQ(twin.failedCount, 0);
            int billed = 0;
            for (const TQTKTakeoffElement& element : twin.elements)
                for (const TQTKTakeoffItem& want : element.items) {
                    const TQTKTakeoffItem& got = Item(bill, element.id, want.code);
                    if (!got.failure.empty())
                        continue;
                    ++billed;
                    EXPECT_EQ(got.quantity, want.quantity) << element.id << " " << want.code;
                    EXPECT_EQ(got.expression, want.expression) << element.id << " " << want.code;
                }
            EXPECT_EQ(billed + bill.failedCount, twin.quantityCount);
        }
        TCalcCommandOptions options;
        options.modelPath = Fixture(c.model).string();
        options.rulesPath = c.rules.string();
        options.rule = c.rule;
        options.subject = c.subject;
        options.object = c.object;
        std::ostringstream out, err;
        EXPECT_EQ(RunCalcCommand(options, out, err), 1) << out.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

// The same steel beam without the folds: the wall less the beam, 11.375464 m3 (the beam takes
// 0.000296 m3 of the wall).
TEST(SolidTakeoff, AMeshedBeamWithoutFoldsTakesItsShareOfTheWall)
{
    const TQTKTakeoffResult bill = TakeoffOfFile("wall-beam-mesh-valid.json");
    EXPECT_EQ(bill.failedCount, 0);
    for (const char* code : {"TJ", "MTJ"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Item(bill, 1, code).failure, "");
        EXPECT_NEAR(Item(bill, 1, code).quantity, 11.375464, 5e-7);
    }
}

// Eleven walls less eight meshed steel beams, several through one wall, taken off on one thread
// and on several at once (the general boolean keeps its answers for all threads): the same bill,
// item for item, to the last bit.
TEST(SolidTakeoff, WallsLessMeshedBeamsBillAlikeOnOneThreadAndInParallel)
{
    std::vector<double> bills[2];
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("walls-steel-beams.json"));
        AttachRuleSet(*model, Fixture("volume-rules.json"));
        TQTKTakeoffOptions options;
        options.threads = threads;
        const TQTKTakeoffResult bill = RunTakeoff(*model, options);
        EXPECT_EQ(bill.failedCount, 0);  // the party wall's area along the axis its solid shows
        for (const auto& element : bill.elements)
            for (const auto& item : element.items) {
                bills[threads > 1].push_back(item.quantity);
                for (const auto& change : item.changes)
                    bills[threads > 1].push_back(change.amount);
            }
    }
    EXPECT_EQ(bills[0], bills[1]);
}

// A downpipe given by a tube mesh passing a precast column given by a mesh: the general boolean
// takes the column off the pipe. The bill, deductions and all, is the same to the byte on every run
// and on any number of threads, wherever the run's memory happens to lie (blocks left held
// between runs move it): nothing the boolean's engine numbers in an order of its own reaches it.
TEST(SolidTakeoff, AMeshedPipeLessAMeshedColumnBillsTheSameOnEveryRunAndThreadCount)
{
    std::string first;
    std::vector<std::unique_ptr<char[]>> held;
    for (const int threads : {1, 2, 4, 8})
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(testing::Message() << threads << " threads, run " << run);
            vrm3d::TKeptBooleans::Instance().Clear();
            vrm3d::ForgetKeptMeshes();
            for (int k = 0; k < 3000; ++k)
                held.push_back(std::make_unique<char[]>(16 + (k * 7919 + threads * 131 + run) % 4000));
            const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("tube-through-column.json"));
            AttachRuleSet(*model, Fixture("volume-rules.json"));
            TQTKTakeoffOptions options;
            options.threads = threads;
            options.details = true;
            const TQTKTakeoffResult bill = RunTakeoff(*model, options);
            EXPECT_EQ(bill.failedCount, 0);
            EXPECT_NEAR(Item(bill, 4373, "TJ").quantity, 0.0026017849375, 1e-12);
            std::ostringstream csv;
            WriteBill(bill, TQTKBillFormat::Csv, true, csv);
            if (first.empty())
                first = csv.str();
            EXPECT_EQ(csv.str(), first);
        }
}

// A sloped steel angle beam given by a mesh resting on two meshed angle columns, one at each end:
// its volume loses both columns, whichever comes first. Cut by the first, the beam keeps a sliver
// a rounding error wide where the column's edge meets a fillet's facet; it stays a face of the
// result, so that the result is a closed surface for the second cut.
TEST(SolidTakeoff, AMeshedBeamLosesBothMeshedColumnsOneAfterTheOther)
{
    const TQTKTakeoffResult bill = TakeoffOfFile("beam-two-columns-cut-after-cut.json");
    EXPECT_EQ(Item(bill, 172, "TJ").failure, "");
    EXPECT_NEAR(Item(bill, 172, "TJ").quantity, 0.0114313463, 1e-10);  // 0.0115014327 - 0.0000344389 - 0.0000356475
    ASSERT_EQ(Item(bill, 172, "TJ").changes.size(), 2u);
    EXPECT_NEAR(Item(bill, 172, "TJ").changes[0].amount, 0.0000344389, 1e-10);
    EXPECT_NEAR(Item(bill, 172, "TJ").changes[1].amount, 0.0000356475, 1e-10);

    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("beam-two-columns-cut-after-cut.json"));
    std::map<int, std::unique_ptr<TVRMPolyhedron3d>> solids;
    for (int i = 0; i < model->GetElementCount(); ++i)
        solids[model->GetElement(i)->GetIndexKey()] = model->GetElement(i)->BuildPolyhedron();
    for (const auto& [first, second] : {std::pair{141, 142}, std::pair{142, 141}}) {
        SCOPED_TRACE(testing::Message() << "less " << first << ", then " << second);
        TVRMPolyhedron3d beam = *solids.at(172);
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(beam, *solids.at(first), CVRMBoolSubtract));
        vrm3d::TTriangles triangles;
        int failed = 0;
        ASSERT_TRUE(vrm3d::TriangulateAsGiven(beam, triangles, &failed)) << "face " << failed;
        EXPECT_TRUE(vrm3d::TrianglesClose(triangles));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(beam, *solids.at(second), CVRMBoolSubtract));
        EXPECT_NEAR(beam.GetVolume(), 11501432.7453 - 34438.9341 - 35647.5275, 1e-3);  // mm3
        // Less both, the beam is a closed surface each of whose edges two triangles meet (two of
        // its faces cover a sliver of 4e-12 mm2 facing away from each other: its two triangles
        // go), and the first column cut again takes nothing.
        vrm3d::TTriangles twice;
        ASSERT_TRUE(vrm3d::TriangulateAsGiven(beam, twice, &failed)) << "face " << failed;
        EXPECT_TRUE(vrm3d::TrianglesClose(twice));
        TVRMPolyhedron3d third = beam;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(third, *solids.at(first), CVRMBoolSubtract));
        EXPECT_NEAR(third.GetVolume(), beam.GetVolume(), 1e-3);
    }
}

// Sloped steel members given by meshes (an angle, a channel, hollow sections, their corners in
// facets) resting on two columns each, where the first column's top cuts the member through its
// whole section: that cut's cap on the column's top comes from the plan booleans on their grid,
// the member's sides are cut exactly, and where the two met off that grid the member was left
// open, so that the second column could not be cut. The first cut is now left to the engine: the
// member loses both overlaps, each what the engine finds the member and that column to share, to
// within what the member's faces as read and the triangles the engine is given bound apart (a
// quadrilateral joined from two triangles a hair out of one plane is split along its other
// diagonal). The fifth is a brace of few faces (an angle of 36 triangles, without fillets)
// between two columns, whose first cut was not looked at so: only solids of many faces were.
TEST(SolidTakeoff, AMeshedMemberCutAtAColumnsTopLosesItsOtherColumnToo)
{
    const auto meshVolume = [](const TVRMPolyhedron3d& solid) {
        vrm3d::TTriangles triangles;
        EXPECT_TRUE(vrm3d::TriangulateAsGiven(solid, triangles, nullptr));
        double volume = 0;
        for (const auto& [i, j, k] : triangles.corners) {
            const TVRMVector3d p = triangles.points[i] - triangles.points[0],
                               q = triangles.points[j] - triangles.points[0],
                               r = triangles.points[k] - triangles.points[0];
            volume += p.InnerProduct(q.CrossProduct(r)) / 6;
        }
        return volume;
    };
    for (const char* name :
         {"steel-member-on-columns-1.json", "steel-member-on-columns-2.json", "steel-member-on-columns-3.json",
          "steel-member-on-columns-4.json", "steel-member-on-columns-5.json"}) {
        SCOPED_TRACE(name);
        const TQTKTakeoffResult bill = TakeoffOfFile(name);
        EXPECT_EQ(bill.failedCount, 0);
        const auto& volume = Item(bill, 1, "TJ");
        ASSERT_EQ(volume.changes.size(), 2u);
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture(name));
        std::map<int, std::unique_ptr<TVRMPolyhedron3d>> solids;
        for (int i = 0; i < model->GetElementCount(); ++i)
            solids[model->GetElement(i)->GetIndexKey()] = model->GetElement(i)->BuildPolyhedron();
        TVRMPolyhedron3d member = *solids.at(1);
        const double asRead = std::fabs(member.GetVolume() - meshVolume(member));  // mm3
        for (const int column : {2, 3}) {
            TVRMPolyhedron3d shared;
            ASSERT_NE(TVRMNewPolyBooleanOperator::BooleanOperate(*solids.at(1), *solids.at(column), CVRMBoolIntersect,
                                                                 shared),
                      TVRMBooleanOutcome::Failed);
            const double overlap = shared.GetVolume();  // mm3
            EXPECT_NEAR(volume.changes[static_cast<size_t>(column - 2)].amount, overlap * 1e-9,
                        (1e-6 * overlap + asRead) * 1e-9);
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(member, *solids.at(column), CVRMBoolSubtract));
            EXPECT_TRUE(vrm3d::TakesNextBoolean(member));
        }
    }
}

// Corners of a steel frame given by meshes, columns with beams framing into their sides at one
// level: each beam is first cut where it joins the beam it meets at the column, and that cut,
// rounded, leaves the beam's face a hair from the column's face it only touches, or a fin of no
// thickness, which no mesh made again from the faces could take. The columns' volumes (sample
// table) and the beams' (volume table) failed with "the solid subtraction failed": the next cut
// now works on the surface the engine built. Each deduction is what the column and that beam
// share, found by the engine from their solids as read (a beam that only touches takes nothing);
// the bill is the same on four threads and on one. In the second, a cut leaves a surface that
// meets itself at a corner; in the third, the members' sections have few facets, and their
// solids few faces. In the fourth, two slivers along the edge between a beam's side and its
// corner facet joined the two into one face, which bounded 16,500 mm3 less than the engine's
// surface, and every try of the cut was refused. In the fifth and sixth (two beams framing into
// the column at one level), the cut by the first leaves a surface that meets itself at a corner,
// and the next cut failed: it is given a corner per fan, each moved a hair into its fan. In the
// seventh, a hollow beam less the piece of the beam it meets at a corner meets itself at a corner
// whose fans, a sliver among them, cross once moved apart, and the beam's next cut (its column)
// failed: the beam less the piece is cut again with the piece moved a hair.
TEST(SolidTakeoff, MeshedBeamsJoinedAtAColumnTakeTheirShareOfIt)
{
    // Kept apart from the fixtures the transform and detail sweeps take: some take seconds.
    for (const char* name : {"grid/steel-grid-bay-1.json", "grid/steel-grid-bay-2.json", "grid/steel-grid-bay-3.json",
                             "grid/steel-grid-bay-4.json", "grid/steel-grid-bay-5.json", "grid/steel-grid-bay-6.json",
                             "grid/steel-grid-bay-7.json"}) {
        SCOPED_TRACE(name);
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture(name));
        std::map<int, std::unique_ptr<TVRMPolyhedron3d>> solids;
        for (int i = 0; i < model->GetElementCount(); ++i)
            solids[model->GetElement(i)->GetIndexKey()] = model->GetElement(i)->BuildPolyhedron();
        int checked = 0;
        for (const TQTKTakeoffResult& bill : {SampleTakeoffOfFile(name), TakeoffOfFile(name)}) {
            EXPECT_EQ(bill.failedCount, 0);
            for (const auto& element : bill.elements)
                for (const auto& item : element.items) {
                    if (!(item.code == "TJ"))
                        continue;
                    for (const auto& change : item.changes) {
                        SCOPED_TRACE(testing::Message() << element.id << " less " << change.objectId);
                        TVRMPolyhedron3d shared;
                        ASSERT_NE(TVRMNewPolyBooleanOperator::BooleanOperate(
                                      *solids.at(element.id), *solids.at(change.objectId), CVRMBoolIntersect, shared),
                                  TVRMBooleanOutcome::Failed);
                        // Within what a beam's cut between the column's top and bottom planes, its
                        // caps on the plan grid, leaves of it, or a film no thicker than the length
                        // tolerance where the two only touch (10 mm3).
                        EXPECT_NEAR(change.amount, shared.GetVolume() * 1e-9, 1e-6 * change.amount + 1e-11);
                        ++checked;
                    }
                }
        }
        EXPECT_GT(checked, 0);
    }
    std::string bills[2];
    for (const int threads : {1, 4}) {
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("grid/steel-grid-bay-1.json"));
        AttachRuleSet(*model, std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json");
        TQTKTakeoffOptions options;
        options.threads = threads;
        options.details = true;
        std::ostringstream csv;
        WriteBill(RunTakeoff(*model, options), TQTKBillFormat::Csv, true, csv);
        bills[threads > 1] = csv.str();
    }
    EXPECT_EQ(bills[0], bills[1]);
}

// Three meshed steel beams meeting at a corner, two of them one over the other through part of
// their depth: a beam less the piece of another it joins touches itself at one point, where the
// engine gave two corners at one place, and the next cut, given that surface, crashed the
// take-off. The two corners are now moved apart as a corner the cut leaves in two fans is. Every
// item is billed, under both tables, the same on four threads as on one.
TEST(SolidTakeoff, ABeamCutWhereItTouchesItselfAtAPointIsCutAgain)
{
    const std::string name = "grid/steel-grid-touch.json";
    EXPECT_EQ(TakeoffOfFile(name).failedCount, 0);
    std::string bills[2];
    for (const int threads : {1, 4}) {
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture(name));
        AttachRuleSet(*model, std::filesystem::path(QTK_SOURCE_ROOT) / "examples/rules/sample-rules.json");
        TQTKTakeoffOptions options;
        options.threads = threads;
        options.details = true;
        const TQTKTakeoffResult bill = RunTakeoff(*model, options);
        EXPECT_EQ(bill.failedCount, 0);
        std::ostringstream csv;
        WriteBill(bill, TQTKBillFormat::Csv, true, csv);
        bills[threads > 1] = csv.str();
    }
    EXPECT_EQ(bills[0], bills[1]);
}

// Two meshed steel beams framing into a meshed column's side, one beside the other: the column less
// the first keeps an edge exactly where the second's edge runs, and less the second it would meet
// itself along that edge, which the engine does not give; every try failed. The second beam is
// now moved by a millionth of a millimetre for that cut: the column loses what the two share as
// read, to within that times the faces they share (2.3e-4 mm3 here). Volumes in m3.
TEST(SolidTakeoff, AColumnPinchedBetweenTwoBeamsLosesTheSecondToo)
{
    const TQTKTakeoffResult bill = SampleTakeoffOfFile("grid/steel-grid-pinch.json");
    EXPECT_EQ(bill.failedCount, 0);
    const TQTKTakeoffItem& volume = Item(bill, 23, "TJ");
    ASSERT_EQ(volume.changes.size(), 2u);
    EXPECT_EQ(volume.changes[1].objectId, 74);
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture("grid/steel-grid-pinch.json"));
    std::map<int, std::unique_ptr<TVRMPolyhedron3d>> solids;
    for (int i = 0; i < model->GetElementCount(); ++i)
        solids[model->GetElement(i)->GetIndexKey()] = model->GetElement(i)->BuildPolyhedron();
    TVRMPolyhedron3d shared;
    ASSERT_NE(TVRMNewPolyBooleanOperator::BooleanOperate(*solids.at(23), *solids.at(74), CVRMBoolIntersect, shared),
              TVRMBooleanOutcome::Failed);
    EXPECT_NEAR(volume.changes[1].amount, shared.GetVolume() * 1e-9, 1e-12);  // 1e-3 mm3
}

// Meshed steel beams framing into a meshed column's side, cut before where they join the beam
// they meet there, failed the column's formwork sides:
// - the first keeps a fin of no thickness at the column's face, and its section at the face's
//   plane is a ring of no area, which the plan boolean refused: such a section takes nothing;
// - the second, a rolled hollow section, has a section there that does not close, and the
//   engine's part of it on either side made faces that did not bound what its triangles do: the
//   part is now cut with the block moved by a millionth of a millimetre;
// - in the third, the beam's part on one side is a fin 0.008 mm thick whose faces, made from
//   corners some of which round to one point, bound 1.6e-6 mm3 more than its triangles, which
//   refused it, and every try;
// - in the fourth and fifth, the beam's cut reaches a hair through the face: its cap in front is
//   a ring of no area, which the plan boolean refused, and the formwork (in front of the face
//   only) failed, where only a cap that is not used was wide.
// - in the sixth, the beam less the piece of the beam it meets at its other end all but touches
//   itself there, two of its corners rounded to one place; the faces made from the engine's part
//   of it on either side of the column's face did not cover its triangles there (they bounded up
//   to 98 mm3 less), and every try was refused: such a group of triangles is now given as those
//   triangles, where no try gives a result of faces alone.
// What the beam takes of the column's side is the mean of what it takes moved 0.01 mm along the
// face either way (0.001 mm up and down for the third, where what it takes changes faster than in
// line over 0.01 mm). Areas in m2.
TEST(SolidTakeoff, AColumnsSideLosesAMeshedBeamCutBefore)
{
    const struct {
        const char* fixture;
        int column, beam;
        double moved[2];
    } cases[] = {
        {"grid/steel-grid-fin.json", 12, 73, {4.03276956e-6, 4.02270023e-6}},
        {"grid/steel-grid-section.json", 14, 89, {0.00121669563, 0.00121685844}},
        {"grid/steel-grid-sliver.json", 10, 67, {5.99659723306e-5, 5.99848019334e-5}},
        {"grid/steel-grid-hair-1.json", 17, 116, {0.00101710867469, 0.00102296066533}},
        {"grid/steel-grid-hair-2.json", 4, 102, {0.000537439223650, 0.000540374351055}},
        {"grid/steel-grid-notch.json", 24, 74, {0.00029319146795843, 0.000293191467942946}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const TQTKTakeoffResult bill = SampleTakeoffOfFile(c.fixture);
        EXPECT_EQ(bill.failedCount, 0);
        for (const char* code : {"CMMJ", "CGMBMJ"}) {
            SCOPED_TRACE(code);
            const TQTKTakeoffItem& side = Item(bill, c.column, code);
            EXPECT_EQ(side.failure, "");
            const auto beam = std::find_if(side.changes.begin(), side.changes.end(),
                                           [&c](const auto& change) { return change.objectId == c.beam; });
            ASSERT_NE(beam, side.changes.end());
            EXPECT_NEAR(beam->amount, (c.moved[0] + c.moved[1]) / 2, 1e-9);
        }
    }
}

// Concrete members converted to meshes (boxes, turned in plan, corners rounded to 0.01), cut by
// one member after another: the first cuts go on plans, and their results are left, where a
// member's face runs a hair beside another's, with a sliver thinner than the length tolerance
// dropped between two faces, or with an edge where four faces meet (where a plan's rings meet at a
// corner: such a cut is now the general engine's); the next cut failed "the solid subtraction
// failed". Each deduction is what the member takes of the subject less the
// members deducted before it, worked out on the plans of the boxes (within 10 mm3, what moving a
// member a millionth of a millimetre changes); where a cut on plans before already put part of a
// later member's volume to an earlier one, the sum of the deductions. Volumes in m3, the one
// side's formwork in m2.
TEST(SolidTakeoff, AConvertedMemberCutAfterACutOnPlans)
{
    const struct {
        const char* fixture;
        int element;
        std::vector<std::pair<int, double>> taken;  // per deduction, in order; 0 for the sum of them
        bool volumes = false;                       // under the table of volumes, else the sample's
        const char* item = "TJ";
    } cases[] = {
        // A beam under two slabs side by side: the beam less the first, meshed, did not close
        // (a corner a hair from where the other face puts it), and merged it meets the second
        // slab's face along an edge.
        {"grid/converted-beam-two-slabs.json", 1036, {{1041, 0.0036155595879171928}, {1042, 0.043386727168441254}}},
        // A beam into two slabs, after the beams meeting it took its lower part.
        {"grid/converted-beam-slab-after-slab.json", 1013, {{1022, 0.090006}, {1023, 0.09001800000000039}}},
        // The same beam, among more members: cut before by beams, its mesh runs an edge twice one
        // way, which the mending splits into a slit and sews up.
        {"grid/converted-beam-slab-after-cuts.json", 1013, {{1022, 0.090006}, {1023, 0.09001800000000039}}},
        // A column less a beam whose end crosses the column's far face at a small angle, a hair
        // off it (the plans' crossing of the two was slid along them by the plan engine's grid),
        // then less a beam across it.
        {"grid/converted-column-beam-grazing.json", 1001, {{1011, 0.04199636355262585}, {1012, 0.008985495967000453}}},
        // A column less three beams, one grazing its face.
        {"grid/converted-column-three-beams.json",
         1001,
         {{1007, 1.0643328877460216e-07}, {0, 0.026099652085760386 + 6.172036696225405e-07}}},
        // A slab less two columns at its corners, one of them flush with its edges up to rounding.
        {"grid/converted-slab-two-columns.json", 1024, {{1006, 0.010800121613999606}, {1007, 0.010799904996000677}}},
        // A slab less a column on its corner, the column's sides along the slab's edges up to
        // rounding (the slivers between them pinched at the corner), then less a beam; under the
        // table of volumes.
        {"grid/converted-slab-column-at-corner.json",
         1010,
         {{1000, 0.019200307848000066}, {1004, 0.12600355010115924}},
         true},
        // A slab at the end of three beams that meet there: the first cut, on plans, left two of
        // its corners a rounding error apart, and the beam it loses next, cut before at the beams
        // it meets, has faces (made from its surface's rounded corners) that fold: the beam is
        // given as its surface, the slab merged. The beams cut each other at their ends, so the
        // last two take their union's share.
        {"grid/converted-slab-three-beams-meeting.json",
         1037,
         {{1012, 5.631328295245757e-05}, {0, 0.05130099009377807 + 0.10793892009484007}},
         true},
        // Members whose cut on plans before left a sliver up to 1.25 length tolerances wide (twice
        // its area over its perimeter) without its cap: the mending fills it.
        {"grid/converted-slab-open-cap.json",
         1022,
         {{1003, 0.00899995467335917},
          {1005, 0.009000165241434425},
          {1014, 0.08099935412482051},
          {0, 0.08999902391529405 + 0.08999953995245732}},
         true},
        {"grid/converted-column-open-cap-1.json",
         1005,
         {{1016, 1.326033746590838e-07}, {0, 0.05243724405311296 + 0.03881525144194637}}},
        {"grid/converted-column-open-cap-2.json",
         1003,
         {{1012, 1.3967675305902959e-07}, {0, 0.04494168092115461 + 0.0071463076371678855}}},
        // A slab less a beam through all but 0.01 of its depth, cut on plans: the cap under that
        // hair of slab came on the plan engine's grid, its corners up to 0.0001 off those of the
        // sides, cut exactly; the next beam's cut put them onto the sides' corners.
        {"grid/converted-slab-cap-off-grid.json",
         1035,
         {{1010, 0.01599974345000982}, {1026, 0.09800638634467125}, {0, 0.05399796421100045 + 0.09671618566495921}},
         true},
        // Members cut on plans between another's planes, which left slits a hair wide along their
        // sides (caps on the plan engine's grid, sides cut exactly): mended, they crossed
        // themselves where the next member cut them. A slab less two beams that cut each other
        // (their sum), under the table of volumes; a column less four beams so; a beam less four
        // slabs.
        {"grid/converted-slab-beam-after-open-cut.json",
         1014,
         {{1004, 0.03749937989999503}, {0, 0.12909097216500118 + 0.15749839874619395}},
         true},
        {"grid/converted-column-beam-after-open-cut.json",
         1004,
         {{0, 0.037498591256418454 + 0.056250733480620124 + 0.017970966166183846 + 0.0006591424966896987}}},
        {"grid/converted-beam-slab-after-open-cut.json",
         1028,
         {{1039, 0.0017446025655716657},
          {1040, 0.0016396369724053143},
          {1041, 0.0370213057345489},
          {1042, 0.03599883058190167}}},
        // A beam cut so by two beams in turn, then less two slabs.
        {"grid/converted-beam-slabs-after-open-cuts.json",
         1020,
         {{1038, 0.0026997688138514758}, {1040, 0.002699965082157254}}},
        // That beam resting on a column: the column's side (in m2) loses nothing to it, where the
        // beam's section by the side's plane is cut by a block.
        {"grid/converted-column-beam-on-open-cut.json", 1003, {{1020, 0}}, false, "CMMJ"},
        // A column less a beam on plans whose plan's ring comes to touch itself (a corner on an
        // edge up to rounding), then less a beam: the solid meets itself there. Two beams that
        // cut each other (their sum), and a beam after another.
        {"grid/converted-column-two-beams-pinched.json", 1005, {{0, 0.02700020012919903 + 0.026998925801324843}}},
        {"grid/converted-column-beam-after-pinch.json",
         1000,
         {{1006, 0.018000209472053497}, {1007, 0.008999605598991186}}},
        // The same members given by polygon faces, not triangles.
        {"grid/converted-column-beam-after-pinch-faces.json",
         1000,
         {{1006, 0.018000209472053497}, {1007, 0.008999605598991186}}},
        // A slab cut on plans that the engine took next only mended (a result without its
        // surface), then less a beam it refused so; under the table of volumes. The columns and
        // beams at its corners cut each other (the sum of four).
        {"grid/converted-slab-beam-after-mended-cut.json",
         1025,
         {{1000, 0.02499981434756294},
          {1011, 0.0700000904850021},
          {1020, 0.05799984427067637},
          {1023, 0.04999799549926669},
          {0, 0.024999925530000033 + 0.02499992553292662 + 0.025000006772381813 + 0.05000028843086436}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const TQTKTakeoffResult bill = c.volumes ? VolumeTakeoffOfFile(c.fixture) : SampleTakeoffOfFile(c.fixture);
        EXPECT_EQ(bill.failedCount, 0);
        const TQTKTakeoffItem& volume = Item(bill, c.element, c.item);
        EXPECT_EQ(volume.failure, "");
        double rest = 0;
        for (const auto& change : volume.changes)
            rest += change.amount;
        for (const auto& [object, taken] : c.taken) {
            SCOPED_TRACE(object);
            if (object == 0) {
                EXPECT_NEAR(rest, taken, 1e-8);
                continue;
            }
            const auto at = std::find_if(volume.changes.begin(), volume.changes.end(),
                                         [object](const auto& change) { return change.objectId == object; });
            ASSERT_NE(at, volume.changes.end());
            EXPECT_NEAR(at->amount, taken, 1e-8);
            rest -= at->amount;
        }
    }
}

// A meshed steel beam (a hollow section, its corners in facets) framing into a meshed column, its
// side 0.45 beside the plane of the column's face: that plane crosses the beam's corner facets at
// a glancing angle its whole length, and the section there did not close, so that the column's
// side formwork failed. Each side's cap there is now what the general engine cuts of the beam on
// that side. The beam moved 0.01 either way (sections that close) takes 0.0068015307 and
// 0.0068014477 m2 off the column's side. Areas in m2.
TEST(SolidTakeoff, AMeshedBeamBesideAColumnsFaceTakesItsFormworkWhereTheSectionDoesNotClose)
{
    const TQTKTakeoffResult bill = SampleTakeoffOfFile("steel-beam-beside-column-face.json");
    EXPECT_EQ(bill.failedCount, 0);
    for (const char* code : {"CMMJ", "CGMBMJ"}) {
        SCOPED_TRACE(code);
        const auto& side = Item(bill, 2, code);
        EXPECT_EQ(side.failure, "");
        ASSERT_EQ(side.changes.size(), 1u);
        EXPECT_NEAR(side.changes[0].amount, (0.0068015307 + 0.0068014477) / 2, 1e-9);
    }
}

// The same beam and columns under the sample rule table: each column's formwork side loses the
// beam's end resting on it, and the beam's formwork both columns, where the section of the other
// member's mesh at a face's plane did not close (a sliver facet the whole beam long, cut near its
// narrow end, crossed in a stretch too short for its tip to be a face). Areas in m2.
TEST(SolidTakeoff, AMeshedBeamOnMeshedColumnsTakesTheirFormworkWhereTheyMeet)
{
    const TQTKTakeoffResult bill = SampleTakeoffOfFile("beam-two-columns-cut-after-cut.json");
    EXPECT_EQ(bill.failedCount, 0);
    const struct {
        int element;
        const char* code;
        std::vector<double> taken;  // per deduction, in order
        double quantity;
    } cases[] = {
        {141, "CMMJ", {0.0075770084}, 0.3095521181},
        {142, "CMMJ", {0.0064083245}, 0.1646842084},
        {172, "MBMJ", {0.0049910547, 0.0065470128}, 2.1923364353},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.element << " " << c.code);
        const TQTKTakeoffItem& item = Item(bill, c.element, c.code);
        EXPECT_EQ(item.failure, "");
        EXPECT_NEAR(item.quantity, c.quantity, 1e-9);
        ASSERT_EQ(item.changes.size(), c.taken.size());
        for (size_t k = 0; k < c.taken.size(); ++k)
            EXPECT_NEAR(item.changes[k].amount, c.taken[k], 1e-9);
    }
}

// Steel braces given by their triangles, each a rounded hollow section (W wide, its wall t, its
// corners rounded inside to r in f facets each) sloped over a bay, rolled about its axis so that
// an edge of each end lies all but level: it rises a little over 0.001 mm. The level just over the
// lowest corner cut such a brace in a sliver narrower than the tolerance, so that the brace had no
// line shape and every item but its volume failed; and where the end's edge lies across the line
// of its end (the second brace), its two corners made that end read as 0.0015 mm high, sloping
// the brace's line shape. Each bills as the braces beside it, rolled or not:
// - volume: the section's area, W^2 - (W - 2t)^2 less the corners 4 (R^2 - r^2)(1 - f/2 sin(90/f))
//   with R = r + t, times the length between its ends;
// - formwork: every long face, the section's outer and inner perimeters 4 (W - 2R) + 8f R
//   sin(45/f) and 4 (W - 2t - 2r) + 8f r sin(45/f), times the length;
// - length: the level axis of the least rectangle about its plan (a line shape from the solid), the
//   run of its axis in plan and the run of its ends square to the slope, each the section's depth
//   as rolled (corner facet to corner facet) times the slope's sine.
TEST(SolidTakeoff, ARolledBraceWhoseEndsLieAllButLevelBillsAsTheBracesBesideIt)
{
    const struct {
        const char* file;
        int element;
        double length;  // between its ends, mm
        double area;    // of its section, mm2: W 60, t 3, r 20.653137, f 9; W 100, t 5, r 33.395006, f 8
        double outer;   // perimeter, mm
        double inner;   // perimeter, mm
        double run;     // of its axis in plan, mm
        double depth;   // of its section as rolled, mm
        double sine;    // of its slope
    } cases[] = {
        {"steel-brace-rolled.json", 83, 4162.28097, 567.78471, 199.20339, 180.37775, 3199.02096, 65.08026, 0.63976089},
        {"steel-brace-rolled-2.json", 91, 4900.02050, 1584.64268, 333.69555, 302.33006, 4146.11523, 101.80033,
         0.53295684},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TQTKTakeoffResult bill = SampleTakeoffOfFile(c.file);
        EXPECT_EQ(bill.failedCount, 0) << Failures(bill);
        const std::pair<const char*, double> quantities[] = {
            {"TJ", c.area * c.length / 1e9},                 // m3
            {"MBMJ", (c.outer + c.inner) * c.length / 1e6},  // m2
            {"JCD", (c.run + c.depth * c.sine) / 1e3},       // m
        };
        for (const auto& [code, quantity] : quantities) {
            SCOPED_TRACE(code);
            const TQTKTakeoffItem& item = Item(bill, c.element, code);
            EXPECT_EQ(item.failure, "");
            EXPECT_NEAR(item.quantity, quantity, 1e-7 * quantity);
        }
    }
}

// A box beam whose bottom edge carries a sliver face of no area: the surface closes and crosses
// nowhere, so the model loads, but no boolean takes the beam off the wall. `qtkcalc calc` of the
// wall less the beam fails as the take-off fails the item, naming the operation and the beam,
// instead of answering 0.
TEST(SolidTakeoff, ARefusedBooleanFailsCalcAsItFailsTheTakeoff)
{
    const std::string failure = "the solid subtraction failed (object 2)";
    const TQTKTakeoffResult bill = TakeoffOfFile("wall-beam-sliver.json");
    EXPECT_NE(Item(bill, 1, "TJ").failure.find(failure), std::string::npos) << Item(bill, 1, "TJ").failure;
    TCalcCommandOptions options;
    options.modelPath = Fixture("wall-beam-sliver.json").string();
    options.rulesPath = Fixture("volume-rules.json").string();
    options.rule = "TQTKWallVolumeDeductByFact";
    options.subject = 1;
    options.object = 2;
    std::ostringstream out, err;
    EXPECT_EQ(RunCalcCommand(options, out, err), 1) << out.str();
    EXPECT_NE(err.str().find(failure), std::string::npos) << err.str();
}

namespace {

// Each wall of a model less each steel member that meets it, one member after another as a wall's
// volume item takes them, and what each member has in common with the wall: where the member path
// answers, the general boolean gives the same volume (to 1e-12) and surface.
void MembersAnswerAsTheGeneralBoolean(const std::string& name, int& answered)
{
    SCOPED_TRACE(name);
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(Fixture(name));
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> walls, members;
    for (int i = 0; i < model->GetElementCount(); ++i) {
        IQTKElementDrawObj* e = model->GetElement(i);
        (e->GetElementTypeID() == 0 ? walls : members).push_back(e->BuildPolyhedron());
    }
    auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-12 * std::max(std::fabs(x), std::fabs(y)); };
    for (const auto& wall : walls) {
        TVRMPolyhedron3d left = *wall, leftByEngine = *wall;
        for (const auto& member : members) {
            TVRMPolyhedron3d common;
            if (vrm3d::MemberBoolean(*wall, *member, CVRMBoolIntersect, common)) {
                TVRMPolyhedron3d general = *wall;
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(general, *member, CVRMBoolIntersect,
                                                                       TVRMBooleanPath::General));
                EXPECT_TRUE(near(common.GetVolume(), general.GetVolume()))
                    << common.GetVolume() << " " << general.GetVolume();
                ++answered;
            }
            TVRMPolyhedron3d less;
            if (!vrm3d::MemberBoolean(left, *member, CVRMBoolSubtract, less))
                continue;
            ++answered;
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(leftByEngine, *member, CVRMBoolSubtract,
                                                                   TVRMBooleanPath::General));
            left = std::move(less);
            EXPECT_TRUE(near(left.GetVolume(), leftByEngine.GetVolume()))
                << left.GetVolume() << " " << leftByEngine.GetVolume();
            EXPECT_TRUE(near(left.GetSurfaceArea(), leftByEngine.GetSurfaceArea()))
                << left.GetSurfaceArea() << " " << leftByEngine.GetSurfaceArea();
        }
    }
}

}  // namespace

TEST(SolidTakeoff, MeshedSteelMembersAnswerAsTheGeneralBoolean)
{
    int answered = 0;
    MembersAnswerAsTheGeneralBoolean("wall-beam-mesh-valid.json", answered);
    EXPECT_GT(answered, 0);
    MembersAnswerAsTheGeneralBoolean("walls-steel-beams.json", answered);
    EXPECT_GT(answered, 8);
}
