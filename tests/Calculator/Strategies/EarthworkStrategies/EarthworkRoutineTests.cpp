// The earthwork routines on small models: the coefficient bands, the slope
// increments of ditches, excavations and pits with and without neighbours,
// the band cuts of a sloped bottom, which earthwork gives way, and the
// deductions between overlapping pits with the modes they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKPitEarthCalcEDO.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Support/ModelTextTest.h"

namespace {

// A pit of Width x Len centred on (X, Y), dug from 0 down to Bottom.
std::string Pit(int id, double x, double bottom, double width = 2000, double len = 3000, double y = 0)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 42, "floor": 1, "props": {"BottomElev": )" + Num(bottom) +
           R"(, "TopElev": 0, "WorkingFaceWidth": 300, "SlopeFactor": 0.33}, "shape": {"kind": "point", "insertPt": [)" +
           Num(x) + ", " + Num(y) + R"(], "size": [)" + Num(width) + ", " + Num(len) + R"(], "bottom": )" +
           Num(bottom) + R"(, "top": 0}})";
}

// A level excavation over Outline without working face, its bottom at
// -Depth, dug to 0 (as the sample's: the face at the top).
std::string Excavation(int id, const std::string& outline, double depth)
{
    return R"({"id": )" + std::to_string(id) + R"(, "type": 40, "floor": 1, "props": {"BottomElev": )" + Num(-depth) +
           R"(, "WorkingFaceWidth": 0, "SlopeFactor": 0.33}, "shape": {"kind": "face", "outline": )" + outline +
           R"(, "elevation": {"kind": "level", "elev": 0}, "thickness": )" + Num(depth) + R"(, "depth": )" +
           Num(depth) + "}}";
}

// A ditch 800 wide at the bottom along y = 0 from x = 0 to Length, dug from 0 to -Depth.
std::string Ditch(int id, double length, double depth)
{
    return R"({"id": )" + std::to_string(id) +
           R"(, "type": 41, "floor": 1, "props": {"BottomWidth": 800, "AxisOffset": 400,
             "LeftWorkingFaceWidth": 300, "RightWorkingFaceWidth": 300, "LeftSlopeFactor": 0.5,
             "RightSlopeFactor": 0.5, "StartPtBottomElev": )" +
           Num(-depth) + R"(, "EndPtBottomElev": )" + Num(-depth) +
           R"(, "StartPtTopElev": 0, "EndPtTopElev": 0}, "shape": {"kind": "line", "start": [0, 0], "end": [)" +
           Num(length) + R"(, 0], "width": 800, "axisOffset": 400, "startBottom": )" + Num(-depth) +
           R"(, "endBottom": )" + Num(-depth) + R"(, "startTop": 0, "endTop": 0}})";
}

struct TSwitches {
    int face = 1, slope = 0;
};

class TEarthworkRoutineTest : public TModelTextTest {
protected:
    void Load(const std::string& elements, const TSwitches& s = {})
    {
        std::string fields, row;
        for (const char* key : {"PitEarthWorkWorkingFaceCalcMethod", "ExcavatedEarthWorkWorkingFaceCalcMethod",
                                "DitchEarthWorkWorkingFaceCalcMethod", "PitEarthSlopeCalcMethod",
                                "ExcavateEarthSlopeCalcMethod", "DitchEarthSlopeCalcMethod"}) {
            const bool slope = std::string(key).find("Slope") != std::string::npos;
            fields += std::string(fields.empty() ? "" : ", ") + R"({"name": ")" + key + R"(", "type": "integer"})";
            row +=
                std::string(row.empty() ? "" : ", ") + "\"" + key + "\": " + std::to_string(slope ? s.slope : s.face);
        }
        const std::string text =
            R"({"project": {"Name": "p"}, "floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0,
                "Height": 3.0, "RegionID": 1, "FirstFloorFlag": true}],
            "databases": [{"name": "NormCalcRule", "tables": [{"name": "EarthworkCalcSetting", "fields": [)" +
            fields + R"(], "rows": [{)" + row + R"(}]}]}], "elements": [)" + elements + "]}";
        LoadModel(text);
    }
    // The element's object as the take-off leaves it: built again as the settings say.
    Ref<IQTKCalculatorEDO> Edo(int id) const
    {
        Ref<IQTKCalculatorEDO> edo = GetCalcEDO(Record(id), true);
        if (auto* earth = dynamic_cast<IQTKCalcSettingAffectedCalcEDO*>(edo.get()))
            earth->UpdateByCalcSetting();
        return edo;
    }
    static TQTKElementTypeSet Types(std::initializer_list<int> ids)
    {
        TQTKElementTypeSet set;
        for (const int id : ids)
            set.set(static_cast<size_t>(id));
        return set;
    }
};

// ---------------------------------------------------------------------------
// Coefficients

struct TCoefficientCase {
    const char* kind;
    double d, h, expected;  // per mm of boundary
};

TEST(EarthworkCoefficients, BandsByDepth)
{
    const TCoefficientCase cases[] = {
        {"ditch", 1500, 1000, 0},
        {"ditch", 1500.0005, 1000, 0},
        {"ditch", 1500.002, 1000, 590'000},
        {"ditch", 2000, 1000, 590'000},
        {"ditch", 2000.002, 1000, 830'000},
        {"pit", 1800, 1000, 480'000},
        {"pit", 2500, 1000, 820'000},
        {"excavation", 1500, 1000, 0},
        {"excavation", 5000, 1000, 700'000},
        {"excavation", 8000, 1000, 1'370'000},
        {"excavation", 13000, 1000, 2'380'000},
        // Beyond 13000 on a height of 13000 or less: the band-4 value, never negative.
        {"excavation", 13000.002, 1000, 2'380'000},
        {"excavation", 14200, 1000, 2'380'000},
    };
    for (const TCoefficientCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + Num(c.d));
        const std::string kind = c.kind;
        const double value = kind == "ditch" ? DitchSlopeIncrement(c.d, c.h, 1)
                             : kind == "pit" ? PitSlopeIncrement(c.d, c.h, 1)
                                             : ExcavationSlopeIncrement(c.d, c.h, 1, 0);
        EXPECT_DOUBLE_EQ(value, c.expected);
        if (kind == "excavation") {
            EXPECT_DOUBLE_EQ(ExcavationSlopeIncrement(c.d, c.h, 1, 1), c.expected);
        }
    }
    // The deep band on the whole height: n = 2 metres beyond 13 in both methods.
    EXPECT_DOUBLE_EQ(ExcavationSlopeIncrement(14200, 14200, 40000, 0), 40000.0 * (2 * 1000 * 240 + 13000 * 2380));
    EXPECT_DOUBLE_EQ(ExcavationSlopeIncrement(14200, 14200, 40000, 1), 40000.0 * 14200 * (2 * 0.24 + 2.38) * 1000);
    EXPECT_DOUBLE_EQ(ExcavationSlopeIncrement(14000.0000001, 14000.0000001, 1, 0), 1000 * 240 + 13000 * 2380.0);
}

// ---------------------------------------------------------------------------
// Slope increments

TEST_F(TEarthworkRoutineTest, LevelDitchWithoutNeighbour)
{
    Load(Ditch(1, 10000, 1800));
    const Ref<IQTKCalculatorEDO> ditch = Edo(1);
    EXPECT_NEAR(CalcDitchSlopeIncVolume(*ditch, Types({40, 41, 42}), 1800), 10000.0 * 1800 * 590, 1);
}

TEST_F(TEarthworkRoutineTest, LevelExcavationDeepBand)
{
    Load(Excavation(1, "[[0, 0], [10000, 0], [10000, 10000], [0, 10000]]", 14200), {0, 0});
    const Ref<IQTKCalculatorEDO> excavation = Edo(1);
    EXPECT_NEAR(CalcExcavationSlopeIncVolume(*excavation, Types({40}), 14200, 0), 1.2568e12, 1e3);
    EXPECT_NEAR(CalcExcavationSlopeIncVolume(*excavation, Types({40}), 14200, 1), 1.62448e12, 1e3);
    // A 1000 high layer of it: the band-4 value, not a negative one.
    EXPECT_NEAR(CalcExcavationSlopeIncVolume(*excavation, Types({40}), 1000, 0), 40000.0 * 1000 * 2380, 1);
}

// A boundary piece lying on a deeper neighbour's outline edge counts as
// covered by it: the shared edge loses its increment.
TEST_F(TEarthworkRoutineTest, SharedEdgeIsCovered)
{
    Load(Excavation(1, "[[0, 0], [10000, 0], [10000, 10000], [0, 10000]]", 2000) + ", " +
             Excavation(2, "[[10000, 0], [14000, 0], [14000, 10000], [10000, 10000]]", 2500),
         {0, 0});
    const Ref<IQTKCalculatorEDO> excavation = Edo(1);
    EXPECT_NEAR(CalcExcavationSlopeIncVolume(*excavation, Types({40}), 2000, 0), 30000.0 * 2000 * 700, 1);
}

struct TPitCase {
    const char* name;
    std::string neighbour;
    double expected;
};

// A pit 2000 x 3000 with a 300 working face (bottom 2600 x 3600, perimeter
// 12,400) dug 1800 deep, and an excavation over its right long side and 300
// of each short side (4200 of the perimeter).
TEST_F(TEarthworkRoutineTest, PitWithNeighbours)
{
    const TPitCase cases[] = {
        {"no neighbour", "", 12400.0 * 1800 * 480},
        {"500 above", ", " + Excavation(2, "[[1000, -1800], [5000, -1800], [5000, 1800], [1000, 1800]]", 1300),
         4200.0 * 500 * 480 + 8200.0 * 1800 * 480},
        {"as deep", ", " + Excavation(2, "[[1000, -2500], [5000, -2500], [5000, 2500], [1000, 2500]]", 1800),
         8200.0 * 1800 * 480},
        {"deeper", ", " + Excavation(2, "[[1000, -2500], [5000, -2500], [5000, 2500], [1000, 2500]]", 2500),
         8200.0 * 1800 * 480},
    };
    for (const TPitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Pit(1, 0, -1800) + c.neighbour, {1, 0});
        const Ref<IQTKCalculatorEDO> pit = Edo(1);
        EXPECT_NEAR(CalcPitSlopeIncVolume(*pit, Types({40, 42}), 1800), c.expected, 1);
        TearDown();
    }
}

// A bottom sloping from 6000 deep along y = 0 to 1000 deep along y = 10000
// (top at 0): the sides are cut where the depth crosses 5000 (y = 2000) and
// 1500 (y = 9000), each piece's coefficient following its middle depth and
// its height the depth there; the deep edge counts whole, the shallow one not.
TEST_F(TEarthworkRoutineTest, SlopedExcavationIsCutAtTheBands)
{
    Load(R"({"id": 1, "type": 40, "floor": 1, "props": {"BottomElev": -6000, "SlopeFactor": 0.33},
         "shape": {"kind": "face", "outline": [[0, 0], [10000, 0], [10000, 10000], [0, 10000]],
         "elevation": {"kind": "ratio", "edge": 0, "elev": -6000, "ratio": 0.5}, "depth": 6000}})",
         {0, 0});
    const Ref<IQTKCalculatorEDO> excavation = Edo(1);
    const auto piece = [](double plan, double rise, double middleDepth, double coefficient) {
        return std::hypot(plan, rise) * middleDepth * coefficient;
    };
    const double sides = 2 * (piece(2000, 1000, 5500, 1370) + piece(7000, 3500, 3250, 700));
    const double deepEdge = 10000.0 * 6000 * 1370;
    EXPECT_NEAR(CalcExcavationSlopeIncVolume(*excavation, Types({40}), 6000, 0), deepEdge + sides, 10);
}

// ---------------------------------------------------------------------------
// Precedence

TEST_F(TEarthworkRoutineTest, Precedence)
{
    Load(Pit(1, 0, -1500) + ", " + Pit(2, 5000, -1500) + ", " +
         Excavation(3, "[[10000, 0], [12000, 0], [12000, 2000], [10000, 2000]]", 1500) + ", " + Ditch(4, 3000, 1000));
    EXPECT_TRUE(CompareEarthPrecedence(Record(3), Record(1)));
    EXPECT_FALSE(CompareEarthPrecedence(Record(1), Record(3)));
    EXPECT_TRUE(CompareEarthPrecedence(Record(1), Record(2)));
    EXPECT_FALSE(CompareEarthPrecedence(Record(2), Record(1)));
    // One level: the greater or equal record id is not lower.
    EXPECT_TRUE(IsEarthBottomNotLower(Record(2), Record(1), 0));
    EXPECT_FALSE(IsEarthBottomNotLower(Record(1), Record(2), 0));
    EXPECT_TRUE(IsEarthBottomNotLower(Record(1), Record(1), 0));
    // The pit's bottom lies below the ditch's; layer modes raise each bottom
    // by its cut depth: both tops at 0, the greater id decides.
    EXPECT_FALSE(IsEarthBottomNotLower(Record(4), Record(1), 0));
    EXPECT_TRUE(IsEarthBottomNotLower(Record(1), Record(4), 0));
    EXPECT_TRUE(IsEarthBottomNotLower(Record(4), Record(1), 1));
    EXPECT_FALSE(IsEarthBottomNotLower(Record(1), Record(4), 2));
    EXPECT_FALSE(IsEarthKindBefore(Record(3), Record(1)));
    EXPECT_TRUE(IsEarthKindBefore(Record(4), Record(1)));
    EXPECT_FALSE(IsEarthKindBefore(Record(1), Record(4)));
#ifdef NDEBUG
    EXPECT_FALSE(IsEarthKindBefore(Record(1), Record(2)));
#endif
}

// ---------------------------------------------------------------------------
// Deductions

// Two 2000 x 2000 pits 1500 deep overlapping by 500 in x.
TEST_F(TEarthworkRoutineTest, DeductionsBetweenPits)
{
    const std::string pits = Pit(1, 0, -1500, 2000, 2000) + ", " + Pit(2, 1500, -1500, 2000, 2000);
    Load(pits, {0, 0});
    {
        const Ref<IQTKCalculatorEDO> one = Edo(1), two = Edo(2);
        auto* earth = dynamic_cast<IQTKEarthworkCalcEDO*>(one.get());
        const double own = earth->GetEarthSolidCalc()->GetVolume();
        EXPECT_EQ(GetEarthStrategyList().GetDeductMode(42, 42), 0);
        EXPECT_NEAR(DeductEarthByOriginal(Record(1), Record(2)), 500.0 * 2000 * 1500, 1);
        EXPECT_EQ(GetEarthStrategyList().GetDeductMode(42, 42), 1);
        EXPECT_NEAR(earth->GetEarthSolidCalc()->GetVolume(), own - 1.5e9, 1);
        EXPECT_NEAR(DeductEarthByFact(Record(2), Record(1)), 500.0 * 2000 * 1500, 1);
        EXPECT_EQ(GetEarthStrategyList().GetDeductMode(42, 42), 3);
    }
    TearDown();
    // A new session starts with no mode.
    Load(pits, {1, 0});
    EXPECT_EQ(GetEarthStrategyList().GetDeductMode(42, 42), 0);
    {
        const Ref<IQTKCalculatorEDO> one = Edo(1), two = Edo(2);
        // Widened by 300 each: 2600 x 2600, overlapping by 1100.
        EXPECT_NEAR(DeductEarthByErect(Record(1), Record(2)), 1100.0 * 2600 * 1500, 1);
        EXPECT_EQ(GetEarthStrategyList().GetDeductMode(42, 42), 2);
    }
}

// A ditch along y = 0 (bottom band y -400..400) and a pit beside it whose
// outline only touches that band: nothing by original or erect solid.
TEST_F(TEarthworkRoutineTest, TouchingDitchAndPit)
{
    Load(Ditch(1, 10000, 1500) + ", " + Pit(2, 5000, -1500, 2000, 2000, 1400), {0, 0});
    const Ref<IQTKCalculatorEDO> ditch = Edo(1), pit = Edo(2);
    EXPECT_DOUBLE_EQ(DeductEarthByOriginal(Record(1), Record(2)), 0);
    EXPECT_DOUBLE_EQ(DeductEarthByErect(Record(1), Record(2)), 0);
    EXPECT_EQ(GetEarthStrategyList().GetDeductMode(41, 42), 2);
}

TVRMMultiPolygon2d Rect(double x0, double y0, double x1, double y1)
{
    TVRMMultiPolygon2d set;
    set.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}));
    return set;
}

TEST(EarthworkSolids, OutlinesAndDitchOverlap)
{
    EXPECT_FALSE(EarthOutlinesOverlap(Rect(0, 0, 1000, 1000), Rect(1000, 0, 2000, 1000)));
    EXPECT_TRUE(EarthOutlinesOverlap(Rect(0, 0, 1000, 1000), Rect(500, 500, 1500, 1500)));
    // A ditch band along y = 500 from 0 to 10000, 1000 deep, and a box over
    // x 4000..6000 from -500 to 0: the band over that stretch at the box's height.
    const auto ditch = TVRMPolyhedron3d::CreatePrism(Rect(0, 0, 10000, 1000), -1000, 1000);
    const auto box = TVRMPolyhedron3d::CreatePrism(Rect(4000, -2000, 6000, 3000), -500, 500);
    const auto overlap = BuildDitchOverlapSolid(TVRMCustomLine2d({0, 500}, {10000, 500}), *ditch, *box);
    const TVRMBox3d extent = overlap->GetBox();
    EXPECT_NEAR(extent.min.x, 4000, 1e-6);
    EXPECT_NEAR(extent.max.x, 6000, 1e-6);
    EXPECT_NEAR(extent.min.z, -500, 1e-6);
    EXPECT_NEAR(extent.max.z, 0, 1e-6);
}

}  // namespace
