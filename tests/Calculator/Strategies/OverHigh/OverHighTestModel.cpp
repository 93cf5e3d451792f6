/*
 * Builds small JSON building models for the over-height tests and runs single calculation rules on
 * them. The element helpers return JSON objects without a leading or trailing comma, so a test
 * joins them with ", " and hands the text to Load together with a settings table. Load wraps both
 * with the shared floors, parses the result into building_ and activates it, after which Run
 * calculates a rule for elements picked by id. Element sizes are in millimetres, while floor
 * heights and over-height settings are in metres.
 */
#include <gtest/gtest.h>

#include "tests/Calculator/Strategies/OverHigh/OverHighTestModel.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

#include "Calculator/Common/QTKFloatList.h"

namespace {

// Fixed notation with six decimals, never an exponent: 3.6 becomes "3.600000", and anything that
// rounds below 0.000001 is written as zero.
std::string Num(double v)
{
    std::string text = std::to_string(v);
    return text;
}

// F2 starts at 3.0, where F1 ends (0.0 + 3.0); F0 shares elevation 0.0 with F1, and only F1
// carries the first-floor flag.
constexpr const char* CFloors =
    R"([{"ID": 1, "Name": "F1", "StartFloorNo": 1, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1,
         "FirstFloorFlag": true},
        {"ID": 2, "Name": "F0", "StartFloorNo": 0, "StructuralElevation": 0.0, "Height": 3.0, "RegionID": 1,
         "FirstFloorFlag": false},
        {"ID": 3, "Name": "F2", "StartFloorNo": 2, "StructuralElevation": 3.0, "Height": 3.6, "RegionID": 1,
         "FirstFloorFlag": false}])";

}  // namespace

// Gives a table of one row. Each column has to be declared in the field list and filled in the
// row, so a new setting needs both strings extended.
std::string OverHighSettingsTable(const std::string& table, const TOverHighSettings& s)
{
    std::string fields = R"({"name": "ID", "type": "integer"}, {"name": "OverHighCriticalHeight", "type": "float"},
        {"name": "OverHighPartitionHeight", "type": "float"}, {"name": "OverHighPartitionMethod", "type": "integer"},
        {"name": "OverHighRoundMethod", "type": "integer"}, {"name": "OverHighTopElevCalcMethod", "type": "integer"})";
    std::string row = R"("ID": 1, "OverHighCriticalHeight": )" + Num(s.critical) + R"(, "OverHighPartitionHeight": )" +
                      Num(s.partition) + R"(, "OverHighPartitionMethod": )" + std::to_string(s.method) +
                      R"(, "OverHighRoundMethod": )" + std::to_string(s.round) + R"(, "OverHighTopElevCalcMethod": )" +
                      std::to_string(s.top);
    // Three cases can be tested: no start height column at all, the column holding null, and the
    // column holding a number. Without startField, s.start is ignored.
    if (s.startField) {
        fields += R"(, {"name": "OverHighStartCalcHeight", "type": "float"})";
        row += R"(, "OverHighStartCalcHeight": )" + (s.start ? Num(*s.start) : std::string("null"));
    }
    return R"({"name": ")" + table + R"(", "fields": [)" + fields + R"(], "rows": [{)" + row + "}]}";
}

// The levels and the width go into both the props and the shape, so the two agree. extraProps is
// spliced in after the last property and must therefore be empty or begin with a comma, as in `,
// "Material": ...`.
std::string LineElement(int id, int type, int floor, double x0, double y0, double x1, double y1, double width,
                        double bottom, double top, const std::string& extraProps)
{
    const std::string props = R"("Thickness": )" + Num(width) + R"(, "SectionWidth": )" + Num(width) +
                              R"(, "SectionHeight": )" + Num(top - bottom) + R"(, "StartPtBottomElev": )" +
                              Num(bottom) + R"(, "EndPtBottomElev": )" + Num(bottom) + R"(, "StartPtTopElev": )" +
                              Num(top) + R"(, "EndPtTopElev": )" + Num(top) + R"(, "BottomElev": )" + Num(bottom) +
                              R"(, "TopElev": )" + Num(top) + extraProps;
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": )" +
           std::to_string(floor) + R"(, "props": {)" + props + R"(}, "shape": {"kind": "line", "start": [)" + Num(x0) +
           ", " + Num(y0) + R"(], "end": [)" + Num(x1) + ", " + Num(y1) + R"(], "width": )" + Num(width) +
           R"(, "bottom": )" + Num(bottom) + R"(, "top": )" + Num(top) + "}}";
}

// Takes opposite corners of the plan rectangle and turns them into centre and size: x 2750 to 3250
// gives insertion x 3000 and size 500. Pass the smaller coordinate first, or the size comes out
// negative.
std::string PointElement(int id, int type, int floor, double x0, double y0, double x1, double y1, double bottom,
                         double top, const std::string& extraProps)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) + R"(, "floor": )" +
           std::to_string(floor) + R"(, "props": {"BottomElev": )" + Num(bottom) + R"(, "TopElev": )" + Num(top) +
           extraProps + R"(}, "shape": {"kind": "point", "insertPt": [)" + Num((x0 + x1) / 2) + ", " +
           Num((y0 + y1) / 2) + R"(], "size": [)" + Num(x1 - x0) + ", " + Num(y1 - y0) + R"(], "bottom": )" +
           Num(bottom) + R"(, "top": )" + Num(top) + "}}";
}

// The outline runs round the rectangle from (x0, y0) and is left open, without repeating the first
// point; the level given is that of the slab's top.
std::string SlabElement(int id, int floor, double x0, double y0, double x1, double y1, double top, double thickness)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 19, "floor": )" + std::to_string(floor) +
           R"(, "props": {"Thickness": )" + Num(thickness) + R"(, "TopElev": )" + Num(top) +
           R"(}, "shape": {"kind": "face", "outline": [[)" + Num(x0) + ", " + Num(y0) + "], [" + Num(x1) + ", " +
           Num(y0) + "], [" + Num(x1) + ", " + Num(y1) + "], [" + Num(x0) + ", " + Num(y1) +
           R"(]], "elevation": {"kind": "level", "elev": )" + Num(top) + R"(}, "thickness": )" + Num(thickness) + "}}";
}

TOverHighSettings WallStart36()
{
    TOverHighSettings s;
    s.start = 3.6;
    s.top = 1;  // the higher end top
    return s;
}

namespace {

// A layer tied to wall 1 through both "parent" and "EDOPID". The axis offset of 50 is half the 100
// width, so y is the layer's centre line: y = 50 covers 0 to 100.
std::string InsulatingLayer(int id, double y, double top)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 86, "floor": 1, "parent": 1, "props": {"Thickness": 100, )" +
           R"("EDOPID": 1, "StartPtTopElev": )" + Num(top) + R"(, "EndPtTopElev": )" + Num(top) +
           R"(, "StartPtBottomElev": 0, "EndPtBottomElev": 0}, "shape": {"kind": "line", "start": [0, )" + Num(y) +
           R"(], "end": [6000, )" + Num(y) + R"(], "width": 100, "axisOffset": 50, "startBottom": 0, "startTop": )" +
           Num(top) + R"(, "endBottom": 0, "endTop": )" + Num(top) + "}}";
}

}  // namespace

// Returns three elements, so ids 1, 2 and 3 are taken in a model that uses it. The centre lines at
// 50 and -50 make the two layers fill the wall's 200 exactly.
std::string TwoLayerInsulatingWall(double top)
{
    return R"({"id": 1, "type": 1, "floor": 1, "props": {"Thickness": 200, "InnerOuterFlag": 0},
               "shape": {"kind": "line", "start": [0, 0], "end": [6000, 0], "width": 200, "axisOffset": 100,
                         "startBottom": 0, "startTop": )" +
           Num(top) + R"(, "endBottom": 0, "endTop": )" + Num(top) + "}}, " + InsulatingLayer(2, 50, top) + ", " +
           InsulatingLayer(3, -50, top);
}

// Always id 10 at 2000 along wall 1, so a model can hold just one. The same bottom serves as
// elevation and as height above floor, which agree because floor 1 lies at 0.
std::string InsulatingWallOpening(double width, double height, double bottom)
{
    return R"({"id": 10, "type": 7, "floor": 1, "parent": 1, "props": {"OpeningWidth": )" + Num(width) +
           R"(, "OpeningHeight": )" + Num(height) + R"(, "BottomElev": )" + Num(bottom) + R"(, "AboveFloorHeight": )" +
           Num(bottom) + R"(}, "shape": {"kind": "opening", "at": 2000}})";
}

std::unique_ptr<TTestBuilding> WallCasesBuilding(const std::string& file, const TOverHighSettings& s)
{
    std::ifstream in(std::filesystem::path(QTK_WALL_CASES_DIR) / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    // Has to match the case file character for character, spaces included. If it is not found, or
    // the file could not be read, find gives npos and replace throws std::out_of_range.
    const std::string empty = R"({"name": "NormCalcRule", "tables": []})";
    json.replace(json.find(empty), empty.size(),
                 R"({"name": "NormCalcRule", "tables": [)" + OverHighSettingsTable("QTKWallCalcSettings", s) + "]}");
    // The building is returned without being activated, unlike in Load.
    return TTestBuilding::FromText(json);
}

void TOverHighTest::Load(const std::string& elements, const std::string& tables, bool detailMode,
                         const std::string& moreDatabases)
{
    // Destroys the previous building before the next is parsed; assignment alone would have both
    // alive for a while when a test loads repeatedly.
    building_.reset();
    const std::string text =
        R"({"databases": [{"name": "Business", "tables": []}, {"name": "NormCalcRule", "tables": [)" + tables + "]}" +
        (moreDatabases.empty() ? "" : ", " + moreDatabases) +
        R"(], "project": {"Name": "P", "GroundElev": -0.45}, "floors": )" + std::string(CFloors) +
        R"(, "elements": [)" + elements + "]}";
    building_ = TTestBuilding::FromText(text);
    TQTKCalculationScopeOptions options;
    options.session.regions = {{1, false, 0.0}};
    options.session.detailMode = detailMode;
    building_->Activate(std::move(options));
}

// An object id of 0 stands for no second element and passes an empty record, as for rules that
// need only the subject.
double TOverHighTest::Run(const char* rule, int subject, int object) const
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
    EXPECT_TRUE(strategy) << rule;
    return strategy->Calculate(Record(subject), object ? Record(object) : RecordRef(), Business(), Rules());
}

// A null list gives an empty vector, the same as a list without entries.
std::vector<double> Values(const TFloatList* list)
{
    std::vector<double> values;
    for (int i = 0; list && i < list->Count(); ++i)
        values.push_back(list->Get(i));
    return values;
}
