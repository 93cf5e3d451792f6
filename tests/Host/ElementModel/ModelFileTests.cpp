// Reading model files: the tables, the sample building and the errors of bad
// files, each naming the element and the field.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/Runtime/SysUtils.h"
#include "Tools/qtkcalc/CheckCommand.h"
#include "tests/Host/ElementModel/ElementModelTestUtils.h"
#include "tests/Support/ReadFault.h"

namespace {

std::filesystem::path Fixtures()
{
    const char* dir = std::getenv("QTK_TEST_FIXTURES");
    return dir ? std::filesystem::path(dir) : std::filesystem::path("tests/fixtures");
}

std::filesystem::path Example()
{
    return Fixtures().parent_path().parent_path() / "examples" / "building.json";
}

// What a reading on `threads` threads gives: each element with its box, the
// notes, the elements refused and the fields of the element records (on the
// last line); or the fault that refuses the model.
std::string ReadingOf(const std::string& model, size_t threads)
{
    std::string got;
    try {
        const auto loaded = TQTKElementModel::LoadFromText(model, ".", {}, threads);
        for (int i = 0; i < loaded->GetElementCount(); ++i) {
            const IQTKElementDrawObj* element = loaded->GetElement(i);
            const TVRMBox3d& box = element->GetBox();
            const IRDXRecord* record = element->GetRecord();
            const bool named = record->GetTable()->FindField("Name") && !record->IsNull("Name");
            got += std::to_string(element->GetIndexKey()) + " " + (named ? record->GetAsString("Name") : "") +
                   Format(" %.17g %.17g %.17g %.17g %.17g %.17g\n",
                          {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z});
        }
        for (const std::string& note : loaded->GetNotes())
            got += note + "\n";
        for (const EQTKModelError& refusal : loaded->GetRefusals())
            got += std::string(refusal.what()) + "\n";
        if (loaded->GetElementCount() > 0) {
            const IRDXTable* records = loaded->GetElement(0)->GetRecord()->GetTable();
            for (int f = 0; f < records->GetFieldCount(); ++f)
                got +=
                    records->GetField(f).name + ":" + std::to_string(static_cast<int>(records->GetField(f).type)) + " ";
        }
    } catch (const EQTKModelError& error) {
        got = error.what();
        for (const std::string& following : error.Following())
            got += "\n" + following;
    }
    return got;
}

TEST(ModelFile, TablesInlineAndFromFiles)
{
    const auto model = TQTKElementModel::LoadFromFile(Fixtures() / "elementmodel" / "with-tables.json");
    const TRDXModel* rdx = model->GetRDXModel();
    ASSERT_EQ(rdx->GetDatabaseByIndex(0), model->GetBusiness());  // the default table source
    EXPECT_DOUBLE_EQ(model->GetBusiness()->GetTable("ProjInfo")->GetRow(0)->GetAsFloat("GroundElev"), -0.3);
    EXPECT_EQ(model->GetBusiness()->GetTable("Floor")->GetRecordByID(1)->GetAsString("Name"), "F1");
    EXPECT_NE(model->GetBusiness()->GetTable("ParamPolyParam"), nullptr);
    const IRDXTable* settings = rdx->GetDatabaseByName("NormCalcRule")->GetTable("QTKWallCalcSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_DOUBLE_EQ(settings->GetRow(0)->GetAsFloat("OverHighCriticalHeight"), 3.6);
    EXPECT_EQ(model->GetElementTable()->GetRowCount(), 1);
    // A line shape without elevations spans its storey.
    EXPECT_DOUBLE_EQ(ShapeOf<IQTKLineShape>(*model, 1)->GetStartPtTopElev(), 3000);
}

TEST(ModelFile, SampleBuildingIsPlausible)
{
    const auto model = TQTKElementModel::LoadFromFile(Example());
    std::map<int, int> counts;
    for (int i = 0; i < model->GetElementCount(); ++i)
        ++counts[model->GetElement(i)->GetElementTypeID()];
    for (int type : {0, 4, 5, 15, 19, 25, 32, 33, 34, 36, 41, 51, 52})
        EXPECT_GT(counts[type], 0) << "type " << type;
    for (int i = 0; i < model->GetElementCount(); ++i) {
        const IQTKElementDrawObj* e = model->GetElement(i);
        SCOPED_TRACE(testing::Message() << "element " << e->GetIndexKey());
        EXPECT_TRUE(e->GetBox().IsValid());
        const auto solid = e->BuildPolyhedron();
        // Rooms, ceilings, hung ceilings, floor areas and site levellings are plan areas.
        const bool hasVolume = e->GetElementTypeID() != 32 && e->GetElementTypeID() != 34 &&
                               e->GetElementTypeID() != 35 && e->GetElementTypeID() != 58 &&
                               e->GetElementTypeID() != 60;
        if (hasVolume) {
            EXPECT_GT(solid->GetVolume(), 0);
        }
        // Openings lie within their host wall; a lintel bears on the wall of
        // its opening. A pier stands against its wall, outside it, as a
        // wall-face finish, dado, skirting or insulating layer stands beside its host.
        const int type = e->GetElementTypeID();
        const bool besideHost = type == 3 || (type >= 36 && type <= 38) || type == 68;
        const IQTKElementDrawObj* host = besideHost ? nullptr : e->GetParentDrawObj();
        if (host && type == 12)
            host = host->GetParentDrawObj();
        if (host) {
            const TVRMBox3d a = e->GetBox(), b = host->GetBox();
            for (int k = 0; k < 2; ++k) {
                EXPECT_GE(a.min[k], b.min[k] - CVRMEpsilon);
                EXPECT_LE(a.max[k], b.max[k] + CVRMEpsilon);
            }
        }
    }
    // Doors stand on their storey's floor, windows 900 above it.
    for (int i = 0; i < model->GetElementCount(); ++i) {
        const IQTKElementDrawObj* e = model->GetElement(i);
        const int type = e->GetElementTypeID();
        if (type == 4 || type == 5) {
            EXPECT_NEAR(e->GetBox().min.z, (e->GetFloorID() - 1) * 3300 + (type == 5 ? 900 : 0), 1e-9)
                << "opening " << e->GetIndexKey();
        }
    }
    // Walls meet at corners and tees: each end of a wall lies in another wall of its storey.
    for (int i = 0; i < model->GetElementCount(); ++i) {
        const IQTKElementDrawObj* wall = model->GetElement(i);
        if (wall->GetElementTypeID() != 0)
            continue;
        const TVRMCustomLine2d axis = dynamic_cast<const IQTKLineShape*>(wall->GetShape())->GetLine();
        for (const TVRMPoint2d& end : {axis.StartPt(), axis.EndPt()}) {
            int met = 0;
            for (int j = 0; j < model->GetElementCount(); ++j) {
                const IQTKElementDrawObj* other = model->GetElement(j);
                const TVRMBox3d box = other->GetBox();
                met += j != i && other->GetElementTypeID() == 0 && other->GetFloorID() == wall->GetFloorID() &&
                       end.x >= box.min.x && end.x <= box.max.x && end.y >= box.min.y && end.y <= box.max.y;
            }
            EXPECT_GT(met, 0) << "wall " << wall->GetIndexKey() << " has a free end at " << end.x << ", " << end.y;
        }
    }
    // Slabs rest on the beams: every slab's box meets the beams along its four sides.
    model->Activate();
    const int beams[] = {15};
    for (int i = 0; i < model->GetElementCount(); ++i) {
        const IQTKElementDrawObj* slab = model->GetElement(i);
        // A balcony's slab stands out of the building, on one beam at most.
        if (slab->GetElementTypeID() != 19 || slab->GetOwnerObject())
            continue;
        const auto found = TQTKBoxServiceOp::GetBoxIntersectEDOs(model->GetElementTable(), slab->GetBox(), beams);
        EXPECT_GE(found.size(), 4u) << "slab " << slab->GetIndexKey();
    }
    GetQTKModelRuntimeOptions().SetBoxService(nullptr);
}

TEST(ModelFile, CheckCommandSummarisesTheSampleBuilding)
{
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckCommand(Example().string(), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("wall"), std::string::npos);
    EXPECT_NE(out.str().find("box (-9000, -1620, -2100)"), std::string::npos) << out.str();
}

// A host hears each step of the reading in order, and the elements counted
// up to all of them, in steps (not once per element).
TEST(ModelFile, ReadingReportsItsStepsAndTheElementsDone)
{
    std::string elements;
    for (int id = 1; id <= 10000; ++id)
        elements += (id > 1 ? ", " : "") + std::string(R"({"id": )") + std::to_string(id) +
                    R"(, "type": 25, "floor": 1, "props": {"SectionWidth": 400, "SectionHeight": 400}, )"
                    R"("shape": {"kind": "point", "insertPt": [)" +
                    std::to_string(id * 1000) + ", 0]}}";
    const std::string text =
        R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], "elements": [)" + elements + "]}";
    std::vector<std::string> steps;
    size_t calls = 0, parsed = 0, done = 0, total = 0;
    const auto model = TQTKElementModel::LoadFromText(text, ".", [&](std::string_view step, size_t n, size_t all) {
        ++calls;
        if (steps.empty() || steps.back() != step)
            steps.emplace_back(step);
        if (step == "parsing the file") {
            EXPECT_GE(n, parsed);
            parsed = n;
        }
        if (step == "the elements") {
            EXPECT_GE(n, done);
            done = n;
            total = all;
        }
    });
    EXPECT_EQ(model->GetElementCount(), 10000);
    EXPECT_EQ(steps,
              (std::vector<std::string>{"parsing the file", "the element records", "the elements", "the box index"}));
    EXPECT_GT(parsed, 0u);
    EXPECT_EQ(done, 10000u);
    EXPECT_EQ(total, 10000u);
    EXPECT_LT(calls, 20u);
}

TEST(ModelFile, CheckCommandShowsItsProgressOnATerminal)
{
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckCommand(Example().string(), out, err, true), 0) << err.str();
    EXPECT_NE(err.str().find("\rcheck: reading the file..."), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("check: the box index..."), std::string::npos) << err.str();
    EXPECT_EQ(err.str().back(), '\n');
    EXPECT_NE(out.str().find("box (-9000, -1620, -2100)"), std::string::npos) << out.str();
    // A fault begins a line of its own.
    std::ostringstream none, fault;
    EXPECT_EQ(RunCheckCommand((Fixtures() / "elementmodel" / "no-such-file.json").string(), none, fault, true), 1);
    EXPECT_NE(fault.str().find("\nqtkcalc check: "), std::string::npos) << fault.str();
}

TEST(ModelFile, LongParentChainsAndChildrenBeforeParents)
{
    // 20,000 elements each the parent of the previous one, the last an opening in a wall listed after it.
    std::string elements = R"({"id": 1, "type": 4, "parent": 2, "shape": {"kind": "opening", "at": 500,
        "width": 900, "height": 2100}}, {"id": 2, "type": 0, "parent": 3, "props": {"Thickness": 200},
        "shape": {"kind": "line", "start": [0, 0], "end": [3000, 0], "bottom": 0, "top": 2800}})";
    for (int id = 3; id <= 20000; ++id)
        elements += R"(, {"id": )" + std::to_string(id) + R"(, "type": 73, )" +
                    (id < 20000 ? R"("parent": )" + std::to_string(id + 1) + ", " : std::string()) +
                    R"("shape": {"kind": "point", "insertPt": [0, 0], "size": [10, 10]}})";
    const auto model = LoadElements(elements);
    EXPECT_EQ(model->GetElementCount(), 20000);
    EXPECT_EQ(model->FindElement(1)->GetParentDrawObj(), model->FindElement(2));
    EXPECT_EQ(model->FindElement(19999)->GetParentRecord()->GetID(), 20000);
    EXPECT_NEAR(model->FindElement(1)->GetBox().min.x, 50, 1e-9);
}

// A minimal valid element to vary.
constexpr const char* kWall =
    R"({"id": 7, "type": 0, "floor": 1, "props": {"Thickness": 240}, "shape": {"kind": "line", "start": [0, 0], "end": [3000, 0]}})";

// A wall's axis, for elements whose other data are varied.
constexpr const char* kLineShape = R"("shape": {"kind": "line", "start": [0, 0], "end": [3000, 0]})";

TEST(ModelFile, BadFilesNameTheElementAndField)
{
    struct Case {
        const char* what;
        std::string text;
        int element;
        std::string field;
        std::string says;
    };
    const std::string head = R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], "elements": [)";
    const Case cases[] = {
        {"invalid JSON (names where the text ends)", head + kWall, 0, "elements[1]", "not valid JSON"},
        {"missing id", head + R"({"type": 0, "shape": {}}]})", 0, "elements[0].id", "no \"id\""},
        {"missing type", head + R"({"id": 3, "shape": {}}]})", 3, "type", "no element type id"},
        {"unknown type id", head + R"({"id": 3, "type": 90, "shape": {}}]})", 3, "type", "unknown element type id 90"},
        {"missing shape", head + R"({"id": 3, "type": 0}]})", 3, "shape", "no shape"},
        {"missing axis end", head + R"({"id": 3, "type": 0, "shape": {"kind": "line", "start": [0, 0]}}]})", 3,
         "shape.end", "\"start\" and \"end\""},
        {"outline does not close",
         head + R"({"id": 4, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [1000, 0], [0, 0]]}}]})", 4,
         "shape.outline", "does not close"},
        {"outline without area",
         head + R"({"id": 4, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [1000, 0], [2000, 0]]}}]})", 4,
         "shape.outline", "does not close"},
        {"outline within the length tolerance",
         head +
             R"({"id": 4, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [0, 0.0005], [0.0005, 0.0005]]}}]})",
         4, "shape.outline", "does not close"},
        {"parent does not exist", head + R"({"id": 3, "type": 4, "parent": 99, "shape": {}}]})", 3, "parent",
         "element 99 does not exist"},
        {"cycle of parents",
         head + R"({"id": 1, "type": 0, "parent": 3, "shape": {}}, {"id": 2, "type": 0, "parent": 1, "shape": {}},
                    {"id": 3, "type": 0, "parent": 2, "shape": {}}]})",
         1, "parent", "cycle"},
        {"own parent", head + R"({"id": 1, "type": 0, "parent": 1, "shape": {}}]})", 1, "parent", "its own parent"},
        {"duplicate id", head + kWall + "," + kWall + "]}", 7, "id", "a second element"},
        {"floor does not exist", head + R"({"id": 3, "type": 0, "floor": 5, "shape": {}}]})", 3, "floor",
         "floor 5 does not exist"},
        {"property of two kinds",
         head + kWall + R"(, {"id": 8, "type": 0, "props": {"Thickness": "thick"}, )" + kLineShape + R"(}]})", 8,
         "props.Thickness", "text value"},
        {"property of two kinds, spelt in several letter cases",
         head + kWall + R"(, {"id": 8, "type": 0, "props": {"THICKNESS": 3}, )" + kLineShape + R"(},
                    {"id": 9, "type": 0, "props": {"Thickness": 250.5}, )" +
             kLineShape + R"(},
                    {"id": 10, "type": 0, "props": {"thickness": "thick"}, )" +
             kLineShape + R"(}]})",
         10, "props.thickness", "a text value where other rows hold float values"},
        // The odd one out is named, whichever element comes first: a text before two numbers, a
        // number among texts, a Boolean among numbers.
        {"a text before the numbers of its property",
         head + R"({"id": 8, "type": 0, "props": {"Thickness": "thick"}, )" + kLineShape + R"(}, )" + kWall +
             R"(, {"id": 9, "type": 0, "props": {"Thickness": 250}, )" + kLineShape + R"(}]})",
         8, "props.Thickness", "a text value where other rows hold integer values"},
        {"a number among texts",
         head + R"({"id": 8, "type": 0, "props": {"Material": "brick", "Thickness": 200}, )" + kLineShape + R"(},
                    {"id": 9, "type": 0, "props": {"Material": 3, "Thickness": 200}, )" +
             kLineShape + R"(},
                    {"id": 10, "type": 0, "props": {"Material": "block", "Thickness": 200}, )" +
             kLineShape + R"(}]})",
         9, "props.Material", "an integer value where other rows hold text values"},
        {"a Boolean first among numbers",
         head + R"({"id": 8, "type": 0, "props": {"Thickness": true}, )" + kLineShape + R"(}, )" + kWall +
             R"(, {"id": 9, "type": 0, "props": {"Thickness": 250.5}, )" + kLineShape + R"(}]})",
         8, "props.Thickness", "a boolean value where other rows hold float values"},
        {"opening without a host", head + R"({"id": 3, "type": 4, "shape": {"kind": "opening", "at": 100}}]})", 3,
         "parent", "host wall"},
        {"arc too tight",
         head + R"({"id": 3, "type": 0, "props": {"Thickness": 200}, "shape": {"kind": "line", "start": [0, 0],
                    "end": [3000, 0], "radius": 1000}}]})",
         3, "shape.radius", "half its chord"},
        {"slope points in a line",
         head + R"({"id": 3, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [10, 0], [20, 0], [20, 10]],
                    "elevation": {"kind": "points", "points": [[0, 0], [1, 1], [2, 2]]}}}]})",
         3, "shape.elevation", "one line"},
        {"slope edge out of range",
         head + R"({"id": 3, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [10, 0], [10, 10]],
                    "elevation": {"kind": "ratio", "edge": 3, "elev": 0, "ratio": 0.1}}}]})",
         3, "shape.elevation", "out of range"},
        {"slope vertex on the edge",
         head + R"({"id": 3, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [10, 0], [10, 10]],
                    "elevation": {"kind": "edge", "edge": 0, "elev": 0, "point": [1, 10]}}}]})",
         3, "shape.elevation", "on the edge's line"},
        {"edge entries beyond the outline",
         head + R"({"id": 3, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [10, 0], [10, 10]],
                    "edges": [null, null, null, {"kind": "ridge"}]}}]})",
         3, "shape.edges", "at most 3"},
        {"matched material not a text",
         head + kWall +
             R"(, {"id": 3, "type": 36, "floor": 1, "parent": 7, "matchedMaterial": 5, "props": {"Thickness": 20},
                    "shape": {"kind": "line", "start": [0, 130], "end": [3000, 130]}}]})",
         3, "matchedMaterial", "expected a text"},
        {"bad table file", R"({"databases": [{"name": "X", "file": "missing.json"}], "elements": []})", 0, "",
         "tables: cannot open"},
    };
    const auto file = std::filesystem::temp_directory_path() / ("qtk-bad-model-" + std::to_string(getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (const std::optional<EQTKModelError> error = ReadFault(c.text, Fixtures()); !error) {
            ADD_FAILURE() << "loaded";
        } else {
            EXPECT_EQ(error->Element(), c.element) << error->what();
            EXPECT_EQ(error->Field(), c.field) << error->what();
            EXPECT_NE(std::string(error->what()).find(c.says), std::string::npos) << error->what();
            if (c.element > 0) {
                EXPECT_NE(std::string(error->what()).find("element " + std::to_string(c.element)), std::string::npos);
            }
        }
        // The same file through the command: the message, exit 1; the summary only of a model
        // read (whose fault refuses an element alone).
        bool read = true;
        try {
            TQTKElementModel::LoadFromText(c.text, Fixtures());
        } catch (const EQTKModelError&) {
            read = false;
        }
        std::ofstream(file) << c.text;
        std::ostringstream out, err;
        EXPECT_EQ(RunCheckCommand(file.string(), out, err), 1);
        EXPECT_EQ(out.str().empty(), !read) << out.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    std::filesystem::remove(file);
}

// The regions of a building: read with their flag and base (metres in the
// file, mm for the session); once a model gives them, every storey names one
// and a flagged region has its first floor. A model without them keeps its
// storeys' "RegionID" unchecked.
// An outline whose edges cross bounds no region there, whatever kind draws it: every element of
// the sample drawn on a convex four-cornered outline, its second corner moved back past its
// first, is refused naming it, its outline and where the edges cross (a crossing whose two lobes
// are equal encloses no area, which was refused before). A ring touching itself at a
// corner, or a hole touching its outer ring, is an outline still.
TEST(ModelFile, AnOutlineThatCrossesItselfIsRefusedInEveryKind)
{
    std::ifstream in(Example());
    const nlohmann::json sample = nlohmann::json::parse(in);
    const auto convexQuad = [](const nlohmann::json& ring) {
        if (!ring.is_array() || ring.size() != 4)
            return false;
        for (const nlohmann::json& v : ring)
            if (!v.is_array() || v.size() != 2)
                return false;
        int turns = 0;
        for (size_t i = 0; i < 4; ++i) {
            const auto &a = ring[i], &b = ring[(i + 1) % 4], &c = ring[(i + 2) % 4];
            const double cross = (b[0].get<double>() - a[0].get<double>()) * (c[1].get<double>() - b[1].get<double>()) -
                                 (b[1].get<double>() - a[1].get<double>()) * (c[0].get<double>() - b[0].get<double>());
            turns += cross > 1e-6 ? 1 : cross < -1e-6 ? -1 : 0;
        }
        return std::abs(turns) == 4;
    };
    std::set<int> kinds;
    for (size_t i = 0; i < sample["elements"].size(); ++i) {
        const nlohmann::json& element = sample["elements"][i];
        if (!element.contains("shape") || !element["shape"].contains("outline"))
            continue;
        const nlohmann::json& outline = element["shape"]["outline"];
        if (!convexQuad(outline))
            continue;
        const int id = element["id"].get<int>();
        SCOPED_TRACE("element " + std::to_string(id) + " (type " + std::to_string(element["type"].get<int>()) + ")");
        nlohmann::json model = sample;
        // The second corner moved back past the first: its edge to the third corner crosses the
        // last edge, the two lobes unequal.
        nlohmann::json& ring = model["elements"][i]["shape"]["outline"];
        for (int c = 0; c < 2; ++c)
            ring[1][c] = ring[0][c].get<double>() + 0.25 * (ring[0][c].get<double>() - ring[1][c].get<double>());
        if (const std::optional<EQTKModelError> error = ReadFault(model.dump(), Example().parent_path()); !error) {
            ADD_FAILURE() << "read";
        } else {
            EXPECT_EQ(error->Element(), id) << error->what();
            EXPECT_NE(std::string(error->what())
                          .find("field \"shape.outline\": the outline crosses itself: edges 1 and 3 cross at"),
                      std::string::npos)
                << error->what();
        }
        kinds.insert(element["type"].get<int>());
    }
    EXPECT_GE(kinds.size(), 8u);  // slabs, rooms, finishes, columns drawn by outline, ...

    const std::string head = R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], "elements": [)";
    const auto slab = [&head](const std::string& outline) {
        return head +
               R"({"id": 4, "type": 19, "floor": 1, "props": {"Thickness": 100}, "shape": {"kind": "face", "outline": )" +
               outline + "}}]}";
    };
    // Two squares meeting at a corner, drawn as one ring; a hole touching the outer ring.
    EXPECT_NO_THROW(TQTKElementModel::LoadFromText(
        slab("[[0, 0], [1000, 0], [1000, 1000], [2000, 1000], [2000, 2000], [1000, 2000], [1000, 1000], [0, 1000]]"),
        "."));
    EXPECT_NO_THROW(TQTKElementModel::LoadFromText(
        slab("[[[0, 0], [3000, 0], [3000, 3000], [0, 3000]], [[0, 1000], [1000, 2000], [1000, 1000]]]"), "."));
    // A hole reaching out of its outer ring.
    if (const std::optional<EQTKModelError> error =
            ReadFault(slab("[[[0, 0], [3000, 0], [3000, 3000], [0, 3000]], [[2000, 1000], [4000, "
                           "1000], [4000, 2000], [2000, 2000]]]"),
                      ".");
        !error) {
        ADD_FAILURE() << "read";
    } else {
        EXPECT_EQ(error->Element(), 4);
        EXPECT_NE(std::string(error->what()).find("the outline crosses itself"), std::string::npos) << error->what();
    }
}

TEST(ModelFile, RegionsAndTheStoreysNamingThem)
{
    const auto model = [](const std::string& regions, const std::string& floors) {
        return "{" + regions + R"("floors": [)" + floors + R"(], "elements": []})";
    };
    const std::string podium = R"({"ID": 1, "Name": "裙房首层", "StructuralElevation": 0, "RegionID": 1})";
    const std::string tower =
        R"({"ID": 2, "Name": "塔楼首层", "StructuralElevation": 0, "RegionID": 2, "FirstFloorFlag": true})";
    const std::string two = R"("regions": [{"ID": 1, "Name": "裙房", "Flag": false, "BaseElevation": -0.3},
                                           {"ID": 2, "Flag": true, "BaseElevation": 0.0}], )";

    const auto loaded = TQTKElementModel::LoadFromText(model(two, podium + "," + tower), ".");
    const std::vector<TQTKRegionInfo>& regions = loaded->GetRegions();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].regionId, 1);
    EXPECT_FALSE(regions[0].flag);
    EXPECT_DOUBLE_EQ(regions[0].elevation, -300.0);
    EXPECT_EQ(regions[1].regionId, 2);
    EXPECT_TRUE(regions[1].flag);
    EXPECT_DOUBLE_EQ(regions[1].elevation, 0.0);

    // A flagged region that no storey names holds nothing to measure: it needs
    // no first floor (a model cut down to some of its storeys keeps its regions).
    EXPECT_EQ(TQTKElementModel::LoadFromText(model(two, podium), ".")->GetRegions().size(), 2u);

    // Without regions: a storey may name any region, and the model gives none.
    EXPECT_TRUE(TQTKElementModel::LoadFromText(model("", podium + "," + tower), ".")->GetRegions().empty());
    EXPECT_TRUE(TQTKElementModel::LoadFromText(model("", R"({"ID": 1, "StructuralElevation": 0, "RegionID": 7})"), ".")
                    ->GetRegions()
                    .empty());

    struct {
        const char* what;
        std::string text;
        std::string says;
    } const cases[] = {
        {"a storey naming a region not given", model(two, podium + R"(, {"ID": 3, "Name": "三层", "RegionID": 7})"),
         R"(floor 3 ("三层"), field "RegionID": region 7 is not one of the model's "regions")"},
        {"a storey without a region", model(two, podium + R"(, {"ID": 3, "StructuralElevation": 3})"),
         R"(floor 3, field "RegionID": the model gives regions, so every floor names its region)"},
        {"a region id as text", model(two, R"({"ID": 3, "RegionID": "塔楼"})"),
         R"(floor 3, field "RegionID": expected the ID of a region, got 塔楼)"},
        {"a region id with a fraction", model(two, podium + R"(, {"ID": 3, "RegionID": 1.5})"),
         R"(floor 3, field "RegionID": expected the ID of a region, got 1.5)"},
        {"an empty list of regions", model(R"("regions": [], )", podium),
         R"(floor 1 ("裙房首层"), field "RegionID": region 1 is not one of)"},
        {"a flagged region without its first floor",
         model(two, podium + R"(, {"ID": 2, "StructuralElevation": 0, "RegionID": 2})"),
         R"(model, field "regions[1].Flag": region 2 keeps its own base)"},
        {"no flag", model(R"("regions": [{"ID": 1, "BaseElevation": 0}], )", podium),
         R"(model, field "regions[0].Flag": expected true or false, got none)"},
        {"a flag as a number", model(R"("regions": [{"ID": 1, "Flag": 1, "BaseElevation": 0}], )", podium),
         R"(model, field "regions[0].Flag": expected true or false, got 1)"},
        {"no base elevation", model(R"("regions": [{"ID": 1, "Flag": false}], )", podium),
         R"(model, field "regions[0].BaseElevation": expected the base elevation in metres, got none)"},
        {"a base elevation as text", model(R"("regions": [{"ID": 1, "Flag": false, "BaseElevation": "0"}], )", podium),
         R"(field "regions[0].BaseElevation": expected the base elevation in metres, got "0")"},
        {"no id", model(R"("regions": [{"Flag": false, "BaseElevation": 0}], )", podium),
         R"(model, field "regions[0].ID": a region needs an integer "ID")"},
        {"an id beyond the integers",
         model(R"("regions": [{"ID": 4294967297, "Flag": false, "BaseElevation": 0}], )", podium),
         R"(model, field "regions[0].ID": a region needs an integer "ID", got 4294967297)"},
        {"an id beyond every integer",
         model(R"("regions": [{"ID": 18446744073709551615, "Flag": false, "BaseElevation": 0}], )", podium),
         R"(model, field "regions[0].ID": a region needs an integer "ID")"},
        {"two regions of one id",
         model(R"("regions": [{"ID": 1, "Flag": false, "BaseElevation": 0},
                              {"ID": 1, "Flag": true, "BaseElevation": 0}], )",
               podium),
         R"(model, field "regions[1].ID": a second region has the ID 1)"},
        {"a misspelt member", model(R"("regions": [{"ID": 1, "Flag": false, "BaseElev": 0}], )", podium),
         R"(model, field "regions[0].BaseElev": a region has no such member)"},
        {"a region that is no object", model(R"("regions": [1], )", podium), R"(model, field "regions[0]")"},
        {"regions that are no list", model(R"("regions": {"ID": 1}, )", podium),
         R"(model, field "regions": expected a list of regions)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (const std::optional<EQTKModelError> error = ReadFault(c.text, "."); !error) {
            ADD_FAILURE() << "loaded";
        } else {
            EXPECT_NE(std::string(error->what()).find(c.says), std::string::npos) << error->what();
        }
    }
}

TEST(ModelFile, FaultsOfSeveralElementsRefuseEachAlone)
{
    // Elements 2 and 4 have bad shapes; 3 is an opening in the bad wall 2. Each is refused alone
    // (the opening for its wall), and the wall 1 is read.
    const std::string text = R"({"elements": [
        {"id": 1, "type": 0, "props": {"Thickness": 200}, "shape": {"kind": "line", "start": [0, 0], "end": [10, 0]}},
        {"id": 2, "type": 0, "shape": {"kind": "line", "start": [0, 0], "end": [10, 0]}},
        {"id": 3, "type": 4, "parent": 2, "shape": {"kind": "opening"}},
        {"id": 4, "type": 19, "shape": {"kind": "face", "outline": [[0, 0], [1, 0]]}}]})";
    const auto model = TQTKElementModel::LoadFromText(text, ".");
    const std::vector<EQTKModelError>& refusals = model->GetRefusals();
    ASSERT_EQ(refusals.size(), 3u);
    EXPECT_EQ(refusals[0].Element(), 2);
    EXPECT_EQ(refusals[0].Field(), "shape.width");
    EXPECT_EQ(refusals[1].Element(), 3);
    EXPECT_EQ(refusals[1].Field(), "parent");
    EXPECT_NE(std::string(refusals[1].what()).find("it lies in a refused wall (element 2, field \"shape.width\""),
              std::string::npos)
        << refusals[1].what();
    EXPECT_EQ(refusals[2].Element(), 4);
    EXPECT_EQ(refusals[2].Field(), "shape.outline");
    EXPECT_EQ(model->GetElementCount(), 4);
    const auto file = std::filesystem::temp_directory_path() / ("qtk-two-faults-" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << text;
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckCommand(file.string(), out, err), 1);
    EXPECT_NE(err.str().find("element 2"), std::string::npos);
    EXPECT_NE(err.str().find("element 4"), std::string::npos);
    EXPECT_NE(err.str().find("3 elements are refused"), std::string::npos) << err.str();
    std::filesystem::remove(file);
}

// The elements made side by side on several threads are those made on one:
// the same objects and notes, and for a bad file the same faults in the same
// order (the first ten of them).
TEST(ModelFile, ElementsReadOnSeveralThreadsAsOnOne)
{
    // 3,000 groups over three depths (a marker, a wall in it, an opening in the
    // wall), a flight that cannot be stepped in every 500th; the walls of `bad`
    // groups have no thickness, and their openings are left out.
    const auto text = [](int bad) {
        std::string elements;
        for (int k = 0; k < 3000; ++k) {
            const std::string marker = std::to_string(4 * k + 1), wall = std::to_string(4 * k + 2);
            const std::string x = std::to_string(k * 5000);
            elements += (k > 0 ? ", " : "") + std::string(R"({"id": )") + marker + R"(, "type": 73, "floor": 1, )" +
                        R"("shape": {"kind": "point", "insertPt": [)" + x + R"(, 0], "size": [10, 10]}})";
            elements += R"(, {"id": )" + wall + R"(, "type": 0, "floor": 1, "parent": )" + marker + ", " +
                        (k % 300 < bad ? std::string() : std::string(R"("props": {"Thickness": 240}, )")) +
                        R"("shape": {"kind": "line", "start": [)" + x + ", 0], \"end\": [" +
                        std::to_string(k * 5000 + 3000) + ", 0]}}";
            elements += R"(, {"id": )" + std::to_string(4 * k + 3) + R"(, "type": 4, "floor": 1, "parent": )" + wall +
                        R"(, "shape": {"kind": "opening", "at": 500, "width": 900, "height": 2100}})";
            if (k % 500 == 0)
                elements +=
                    R"(, {"id": )" + std::to_string(4 * k + 4) +
                    R"(, "type": 30, "floor": 1, "props": {"BottomElev": 0, "Height": 1500, "StepHeight": 150, )"
                    R"("Thickness": 0}, "shape": {"kind": "face", "outline": [[)" +
                    x + ", 4600], [" + std::to_string(k * 5000 + 3000) + ", 4600], [" +
                    std::to_string(k * 5000 + 3000) + ", 5800], [" + x +
                    R"(, 5800]], "edges": [null, {"kind": "flight", "flag": 1}, null, null]}})";
        }
        return R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], "elements": [)" + elements + "]}";
    };
    const auto read = ReadingOf;
    // None bad, ten and 400: each bad wall and its opening refused, in file order.
    for (const int bad : {0, 1, 40}) {
        SCOPED_TRACE("bad walls in every 300 groups: " + std::to_string(bad));
        const std::string model = text(bad);
        const std::string one = read(model, 1);
        EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 9006 + 6 + 2 * 10 * bad);
        for (const size_t threads : {2, 4, 7})
            EXPECT_EQ(read(model, threads), one) << threads << " threads";
    }
}

// A file of many elements is parsed on several threads, its elements in runs:
// the same model as one thread reads, and for a bad file the same fault, also
// where the runs could be found wrongly (brackets, commas and quotes in texts,
// the list named twice or with an escape).
TEST(ModelFile, ParsedOnSeveralThreadsAsOnOne)
{
    const auto column = [](int id, const std::string& name, const std::string& width) {
        return R"({"id": )" + std::to_string(id) + R"(, "type": 25, "floor": 1, "name": ")" + name +
               R"(", "props": {"SectionWidth": )" + width +
               R"(, "SectionHeight": 400}, )"
               R"("shape": {"kind": "point", "insertPt": [)" +
               std::to_string(id * 1000) + ", 0]}}";
    };
    // 3,000 columns; `odd` gives the text of the columns it names.
    const auto model = [&](const std::map<int, std::string>& odd, const std::string& list = "\"elements\"",
                           const std::string& before = "", const std::string& after = "]}") {
        std::string text = R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], )" + before + list + ": [";
        for (int id = 1; id <= 3000; ++id) {
            const auto found = odd.find(id);
            text += (id > 1 ? ", " : "") + (found != odd.end() ? found->second : column(id, "C", "400"));
        }
        return text + after;
    };
    // Names of 0 to 63 letters and then `tail`, in a row of columns: the tail falls on every byte
    // of a 64-byte block of the text, and a name with it across two.
    const auto names = [&](const std::string& tail) {
        std::map<int, std::string> odd;
        for (int k = 0; k < 64; ++k)
            odd[100 + k] = column(100 + k, std::string(static_cast<size_t>(k), 'n') + tail, "400");
        return odd;
    };
    const struct {
        const char* name;
        std::string text;
        bool loads;
        bool shared = true;  // the elements parsed on several threads
    } cases[] = {
        {"plain", model({}), true},
        {"brackets, commas and quotes in names",
         model({{10, column(10, "a]b,{c", "400")}, {2000, column(2000, R"(d\"],[{\"e)", "400")}}), true},
        {"escaped quotes and brackets in names at every place", model(names(R"(\"],{\")")), true},
        {"names ending in an escaped backslash at every place", model(names(R"(]\\)")), true},
        {"quotes and brackets in texts after the list",
         model({}, "\"elements\"", "", R"(], "project": {"Name": "]}\"[{,\\"}})"), true},
        {"the list named with an escape", model({}, R"("elem\u0065nts")"), true, false},
        {"the list named twice: the last counts", model({}, "\"elements\"", R"("elements": [], )"), true, false},
        {"members after the list", model({}, "\"elements\"", "", R"(], "project": {"Name": "x"}})"), true},
        {"a syntax error in a late element", model({{2500, column(2500, "C", "400,")}}), false, false},
        {"a number out of range", model({{2999, column(2999, "C", "1e999")}}), false, false},
        {"nesting too deep in an element",
         model({{1200, column(1200, "C", std::string(70, '[') + std::string(70, ']'))}}), false, false},
        {"a comma after the last element", model({}, "\"elements\"", "", ", ]}"), false, false},
        {"two commas between elements", model({{1500, column(1500, "C", "400") + ", "}}), false, false},
        {"two values where one element stands", model({{1500, column(1500, "C", "400") + " 7"}}), false, false},
        {"the list not closed", model({}, "\"elements\"", "", "}"), false, false},
        {"a NUL byte in an element", model({{2000, column(2000, std::string("a\0b", 3), "400")}}), false, false},
        {"an unknown type, then an id given twice",
         model({{1000, R"({"id": 1000, "type": 999, "shape": {}})"}, {2000, column(5, "C", "400")}}), false},
        {"an id given twice, then an unknown type",
         model({{1000, column(5, "C", "400")}, {2000, R"({"id": 2000, "type": 999, "shape": {}})"}}), false},
        {"an id out of range, then an element that is no object", model({{2100, R"({"id": -3})"}, {2200, "7"}}), false},
        {"properties first named in late runs, in other letters too",
         model({{2100, column(2100, "C", R"(400, "Mark": 1)")},
                {2900, column(2900, "C", R"(400, "mark": 2.5, "Kind": true)")}}),
         true},
        {"a text where earlier runs hold numbers, then a Boolean",
         model({{500, column(500, "C", R"(400, "Mark": 1)")},
                {1500, column(1500, "C", R"(400, "Mark": "x")")},
                {2500, column(2500, "C", R"(400, "Mark": true)")}}),
         false},
        {"a list as a property in a late run, after a text among numbers",
         model({{1100, column(1100, "C", R"("x")")}, {2100, column(2100, "C", R"(400, "Mark": [1])")}}), false},
        {"a record's own field among the properties of two elements",
         model({{2500, column(2500, "C", R"(400, "OwnerID": 1)")}, {2900, column(2900, "C", R"(400, "ID": 2)")}}),
         false},
    };
    // Whether a reading on several threads parsed the elements on them, as it tells its host.
    const auto parsedShared = [](const std::string& text) {
        bool shared = false;
        try {
            TQTKElementModel::LoadFromText(
                text, ".",
                [&](std::string_view step, size_t done, size_t) {
                    shared = shared || (step == "parsing the file" && done == 3000);
                },
                4);
        } catch (const EQTKModelError&) {
        }
        return shared;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string one = ReadingOf(c.text, 1);
        EXPECT_EQ(std::count(one.begin(), one.end(), '\n') == 3000, c.loads) << one.substr(0, 300);
        EXPECT_EQ(parsedShared(c.text), c.shared);
        for (const size_t threads : {2, 4})
            EXPECT_EQ(ReadingOf(c.text, threads), one) << threads << " threads";
    }
}

// The element records: a field for each property name of any element (letter
// case aside) after the record's own fields, in the order the first element to
// give it lists it among its own fields (names in byte order); of two spellings
// of one name in an element, the one listed later. Faults of the records name
// the element or the table row.
TEST(ModelFile, ElementRecordsTakeThePropertiesOfEachElement)
{
    struct Case {
        const char* what;
        std::string first, second;  // each element's "name" and "props" members
        std::string fields;         // the fields after the record's own ones, name:type
        std::string values;         // each element's values of those fields
    };
    const Case cases[] = {
        {"names listed among the record's own fields",
         R"("name": "W1", "props": {"Nb": 2, "Na": "x", "UnitFlaf": 3, "Zed": true, "a": 1, "ID2": null})",
         R"("props": {"A": 2.5, "Nb": 1.5, "EDOPID": 1})",
         "ID2:2 Na:2 Name:2 Nb:1 UnitFlaf:0 UnitFlag:3 Zed:3 a:1 EDOPID:0 ",
         "|-|x|W1|2|3|False|True|1|-|-|-|-|1.5|-|False|-|2.5|1"},
        {"two spellings of one name in an element, and in two elements",
         R"("name": "W", "props": {"thickness": 7, "THICKNESS": 8.5, "name": "n"})", R"("props": {"Thickness": 9})",
         "Name:2 THICKNESS:1 UnitFlag:3 ", "|n|7|False|-|9|False"},
        // A property no record can hold refuses its element alone, and its record leaves it out.
        {"a property named as a record field", R"("props": {"A": 1})", R"("props": {"parentid": 1})",
         "A:0 UnitFlag:3 refused: element 2, field \"props.parentid\": the name is one of the record's own fields",
         "|1|False|-|False"},
        {"an integer beyond the record's integers", R"("props": {"Big": 1})",
         R"("props": {"Big": 18446744073709551615})",
         "Big:0 UnitFlag:3 refused: element 2, field \"props.Big\": the integer 18446744073709551615 lies beyond the "
         "record's integers",
         "|1|False|-|False"},
        {"a text among numbers", R"("props": {"A": 1})", R"("props": {"a": "x"})",
         "A:0 UnitFlag:3 refused: element 2, field \"props.a\": a text value where other rows hold integer values",
         "|1|False|-|False"},
        {"the element an element belongs to", R"("props": {"EDOPID": 2})", R"("props": {"EDOPID": 3})",
         "EDOPID:0 UnitFlag:3 refused: element 2, field \"props.EDOPID\": element 3 does not exist",
         "|2|False|-|False"},
    };
    const auto element = [](int id, const std::string& members) {
        return R"({"id": )" + std::to_string(id) + R"(, "type": 73, "floor": 1, )" + members +
               R"(, "shape": {"kind": "point", "insertPt": [0, 0], "size": [10, 10]}})";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = R"({"floors": [{"ID": 1, "StructuralElevation": 0, "Height": 3}], "elements": [)" +
                                 element(1, c.first) + ", " + element(2, c.second) + "]}";
        for (const size_t threads : {1, 4}) {
            std::string fields, values;
            try {
                const auto model = TQTKElementModel::LoadFromText(text, ".", {}, threads);
                const IRDXTable* records = model->GetElementTable();
                for (int f = 6; f < records->GetFieldCount(); ++f)
                    fields += records->GetField(f).name + ":" +
                              std::to_string(static_cast<int>(records->GetField(f).type)) + " ";
                for (int r = 0; r < records->GetRowCount(); ++r)
                    for (int f = 6; f < records->GetFieldCount(); ++f) {
                        const std::string& name = records->GetField(f).name;
                        values +=
                            "|" + (records->GetRow(r)->IsNull(name) ? "-" : records->GetRow(r)->GetAsString(name));
                    }
                for (const EQTKModelError& refusal : model->GetRefusals())
                    fields += std::string("refused: ") + refusal.what();
            } catch (const EQTKModelError& error) {
                fields = error.what();
            }
            EXPECT_EQ(fields, c.fields) << threads << " threads";
            EXPECT_EQ(values, c.values) << threads << " threads";
        }
    }
}

TEST(ModelFile, CheckCommandFailsOnABadFile)
{
    std::ostringstream out, err;
    EXPECT_EQ(RunCheckCommand((Fixtures() / "elementmodel" / "no-such-file.json").string(), out, err), 1);
    EXPECT_NE(err.str().find("cannot open"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
}

}  // namespace
