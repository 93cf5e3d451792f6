// Parametric stairs, bay windows and dormers: what a table cannot say. The
// sums over sub-elements (their quantity items are in m, m² and m³), the
// dormer's own terms and formulas, and every name of the three units: 0 on
// an element not drawn from a parametric drawing, and its own class.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/HoleStrategies/QTKDormerCalculator.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "tests/Support/RegistryChecks.h"
#include "tests/Support/TestBuilding.h"

namespace {

// Runs the calculation rules of parametric stairs, bay windows and dormers by name against small
// buildings made from JSON text. Parametric, Drawing and Elements compose that text, TTestBuilding
// turns it into records, SetQty plants quantities on the sub-elements, and RunRule looks a rule up
// and measures one element with it. The tests activate the building before planting or running
// anything, and compare with values worked out by hand in mm, mm² and mm³. The three name lists
// drive the tests that go through whole units.
const char* const CParamStairRules[] = {
    "TQTKParamStairBaseOneQty",
    "TQTKParamStairFlightVol",
    "TQTKParamStairSlabVol",
    "TQTKParamStairBeamVol",
    "TQTKParamStairFlightBottomArea",
    "TQTKParamStairFlightSideArea",
    "TQTKParamStairFlightVerticalStepArea",
    "TQTKParamStairFlightPlaneStepArea",
    "TQTKParamStairSlabFormboardArea",
    "TQTKParamStairBeam1FormboardArea",
    "TQTKParamStairBeam2FormboardArea",
    "TQTKParamStairBeam3FormboardArea",
    "TQTKParamStairBeam1PlasteringArea",
    "TQTKParamStairBeam2PlasteringArea",
    "TQTKParamStairSkirtLength",
    "TQTKParamStairHandrailLength",
    "TQTKParamStairSkidproofLength",
    "TQTKParamStairParapetLength",
    "TQTKParamStairSlabPlasteringArea",
    "TQTKParamStairSkirtSlopeArea",
};
// 28 names. A name added to or removed from one of the three lists also changes the total of 69
// that NotParametricMeasuresNothing expects.
const char* const CSwingWinRules[] = {
    "TQTKSwingWinStrategy",
    "TQTKSwingWinGetChildValueStrategy",
    "TQTKSwingWinTopSlabVol",
    "TQTKSwingWinBottomSlabVol",
    "TQTKSwingWinBaseParapetVol",
    "TQTKSwingWinSideSlabVol",
    "TQTKSwingWinTopSlabFormBoard",
    "TQTKSwingWinBottomSlabFormBoard",
    "TQTKSwingWinBaseParapetFormBoard",
    "TQTKSwingWinSideSlabFormBoard",
    "TQTKSwingWinTopSlabSideFormBoard",
    "TQTKSwingWinBottomSlabSideFormBoard",
    "TQTKSwingWinTopSlabInnerSideTopFinishArea",
    "TQTKSwingWinTopSlabOutSideTopFinishArea",
    "TQTKSwingWinBottomSlabInnerSideTopFinishArea",
    "TQTKSwingWinBottomSlabOutSideTopFinishArea",
    "TQTKSwingWinWindowArea",
    "TQTKSwingWinHoleArea",
    "TQTKSwingWinTopSlabArea",
    "TQTKSwingWinBottomSlabArea",
    "TQTKSwingWinSideSlabArea",
    "TQTKSwingWinSideSlabInnerFinishArea",
    "TQTKSwingWinSideSlabOutFinishArea",
    "TQTKSwingWinAttachWallArea",
    "TQTKSwingWinTopSlabTopArea",
    "TQTKSwingWinBottomSlabBottomArea",
    "TQTKSwingWinBottomSlabSideArea",
    "TQTKSwingWinTopSlabSideArea",
};
// Also drives the formula test, so a rule listed here has to give a finite value not below 0 on
// the shapes 174 and 178 as well.
const char* const CDormerRules[] = {
    "TQTKDormerCalcStrategy",
    "TQTKDormerFrontWallVol",
    "TQTKDormerSideWallVol",
    "TQTKDormerTopSlabVol",
    "TQTKDormerFrontWallFormBoard",
    "TQTKDormerSideWallFormBoard",
    "TQTKDormerTopSlabFormBoard",
    "TQTKDormerTopSlabSideFormBoard",
    "TQTKDormerTopSlabInnerFinishArea",
    "TQTKDormerTopSlabOutFinishArea",
    "TQTKDormerWindowArea",
    "TQTKDormerSlabHoleArea",
    "TQTKDormerSlabHolePerimeter",
    "TQTKDormerFrontWallInnerFinishArea",
    "TQTKDormerFrontWallOutFinishArea",
    "TQTKDormerSideWallInnerFinishArea",
    "TQTKDormerSideWallOutFinishArea",
    "TQTKDormerTopSlabArea",
    "TQTKDormerFrontWallArea",
    "TQTKDormerSideWallArea",
    "TQTKDormerSlabSlop",
};

// Measures the subject alone, with a nil object record. The strategy is looked up anew on each
// call, and Adopt hands the reference to a Ref that releases it on return.
double RunRule(const std::string& rule, const TTestBuilding& building, int subject)
{
    const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule.c_str()));
    // Drops quantities left on the subject by an earlier rule, so that rules run one after another
    // on the same element start alike. Only the subject is cleared: what SetQty planted on the
    // sub-elements stays and can be summed.
    GetCalcEDO(building.Record(subject), true)->ClearQtyItems();
    return strategy->Calculate(RecordRef(building.Record(subject)), RecordRef(nullptr), GBusiness(),
                               building.RuleSet());
}

// Element Id of Type with the drawing (empty: not parametric) and
// sub-elements of the given sub-ids, ids Id + 1, Id + 2, ...
std::string Parametric(int id, int type, const std::string& param, const std::vector<int>& subIds, double x = 0)
{
    // The element and its sub-elements share this one 1000 x 1000 x 1000 box. Callers with several
    // elements pass different x values to keep them apart.
    const std::string at = R"("shape": {"kind": "point", "insertPt": [)" + std::to_string(x) +
                           R"(, 0], "size": [1000, 1000], "bottom": 0, "top": 1000})";
    // The angle of 30 and the thickness of 120 go into the expected values of DormerSums as slope
    // and bh, so both places have to change together.
    std::string s = R"({"id": )" + std::to_string(id) + R"(, "type": )" + std::to_string(type) +
                    R"(, "floor": 1, "props": {"SlabAngle": 30, "Thickness": 120}, )" + at +
                    (param.empty() ? "" : R"(, "param": )" + param) + "}";
    // An element takes the ids from id to id plus the number of its sub-elements. With id 1 and
    // three sub-ids that is 1 to 4, so the next element needs 5 or more.
    int sub = id;
    for (const int subId : subIds)
        s += R"(, {"id": )" + std::to_string(++sub) + R"(, "type": 71, "floor": 1, "parent": )" + std::to_string(id) +
             R"(, "subID": )" + std::to_string(subId) + ", " + at + "}";
    return s;
}

// A drawing of the shape with the parameter values (a JSON object).
std::string Drawing(int polyID, const std::string& values)
{
    std::string s = R"({"polyID": )";
    s += std::to_string(polyID);
    s += R"(, "values": )";
    s += values;
    return s + "}";
}

// The elements as a model's element list.
std::string Elements(std::initializer_list<std::string> elements)
{
    std::string s = "[";
    for (const std::string& element : elements) {
        // Past the opening bracket something has been written already, so a separator is due. One
        // string may hold several objects, as those of Parametric do, because it is pasted in
        // whole.
        if (s.size() > 1)
            s += ", ";
        s += element;
    }
    return s + "]";
}

// Plants a quantity as if the element had been measured already. The value is in m, m² or m³ while
// the rules answer in mm, so the expected results are larger by 1e3, 1e6 or 1e9.
void SetQty(const TTestBuilding& building, int id, const char* code, double value)
{
    GetCalcEDO(building.Record(id), true)->AddQtyItem(code, value);
}

}  // namespace

// Flights 0 to 2 hold 0.5, 0.6 and 0.1 m³; beam 1 (sub-element 5) 2.5 m² of
// formwork; a landing slab (3) 0.4 m³ stays out of the flights.
TEST(ParamStairSums, SubElementQuantitiesInMillimetres)
{
    // The ids follow the order of the sub-ids, not their values: 2, 3 and 4 are the flights, 5 is
    // beam 1 and 6 is the landing slab with sub-id 3.
    const auto building = TTestBuilding::FromElements(
        Elements({Parametric(1, 29, R"({"polyID": 260, "values": {"LTKD": 1200}})", {0, 1, 2, 5, 3})}));
    building->Activate();
    SetQty(*building, 2, "TJ", 0.5);
    SetQty(*building, 3, "TJ", 0.6);
    SetQty(*building, 4, "TJ", 0.1);
    SetQty(*building, 5, "MBMJ", 2.5);
    SetQty(*building, 6, "TJ", 0.4);
    EXPECT_NEAR(RunRule("TQTKParamStairFlightVol", *building, 1), 1.2e9, 1e-3);
    EXPECT_NEAR(RunRule("TQTKParamStairSlabVol", *building, 1), 0.4e9, 1e-3);
    EXPECT_NEAR(RunRule("TQTKParamStairBeam1FormboardArea", *building, 1), 2.5e6, 1e-6);
    // The stair has no sub-element for beam 2, and a missing part counts 0 instead of failing.
    EXPECT_EQ(RunRule("TQTKParamStairBeam2FormboardArea", *building, 1), 0.0);
    EXPECT_EQ(RunRule("TQTKParamStairBaseOneQty", *building, 1), 0.0);
}

// Each finish face of the side slabs holds 1 m²: the outer finish sums six
// of them, the inner three; the side slabs' volume is in m³.
TEST(SwingWinSums, SideSlabFinishesAndVolume)
{
    // The order gives runs of ids for the loops below: sub-ids 12 to 20, the finish faces, become
    // 2 to 10, and 9 to 11, the side slabs, become 11 to 13.
    const auto building = TTestBuilding::FromElements(Elements({Parametric(
        1, 66, R"({"polyID": 179, "values": {"CC": 3000}})", {12, 13, 14, 15, 16, 17, 18, 19, 20, 9, 10, 11})}));
    building->Activate();
    for (int id = 2; id <= 10; ++id)
        SetQty(*building, id, "QMMHMJ", 1.0);
    for (int id = 11; id <= 13; ++id)
        SetQty(*building, id, "TJ", 0.25);
    EXPECT_NEAR(RunRule("TQTKSwingWinSideSlabOutFinishArea", *building, 1), 6e6, 1e-6);
    EXPECT_NEAR(RunRule("TQTKSwingWinSideSlabInnerFinishArea", *building, 1), 3e6, 1e-6);
    // Three slabs of 0.25 m³ make 0.75 m³.
    EXPECT_NEAR(RunRule("TQTKSwingWinSideSlabVol", *building, 1), 0.75e9, 1e-3);
    EXPECT_EQ(RunRule("TQTKSwingWinGetChildValueStrategy", *building, 1), 0.0);
}

// Shape 175 has no formulas: the sub-elements' quantities, the front wall's
// inner finish with its extra term over B1, the side walls' without one.
// Another shape (176): the hole's perimeter from its "ZC" in m.
TEST(DormerSums, ShapesWithoutFormulas)
{
    const std::string values = R"({"B": 1200, "B1": 200, "B2": 240, "H2": 600, "H3": 300})";
    // Dormer 1 has sub-id 3 on id 2, 9 on id 3 and 7 on id 4. Dormer 10 has sub-id 7 on id 11 and
    // 9 on id 12.
    const auto building = TTestBuilding::FromElements(Elements(
        {Parametric(1, 11, Drawing(175, values), {3, 9, 7}), Parametric(10, 11, Drawing(176, values), {7, 9}, 5000)}));
    building->Activate();
    SetQty(*building, 2, "QMMHMJ", 2.0);
    SetQty(*building, 3, "QMMHMJ", 1.5);
    SetQty(*building, 11, "ZC", 4.2);
    SetQty(*building, 12, "QMMHMJ", 1.5);
    const double slope = std::tan(std::numbers::pi / 6), bh = 120;  // "SlabAngle" 30°, the base's thickness
    // The thickness of 120 measured vertically through the 30° slope is 138.56. Less 200 * 0.577 /
    // 2 = 57.74 that leaves 80.83, and over the width of 1200 the term adds about 96995 mm² to the
    // planted 2 m².
    EXPECT_NEAR(RunRule("TQTKDormerFrontWallInnerFinishArea", *building, 1),
                2e6 + (bh * std::sqrt(1 + slope * slope) - 200 * slope / 2) * 1200, 1e-6);
    EXPECT_NEAR(RunRule("TQTKDormerSideWallInnerFinishArea", *building, 1), 1.5e6, 1e-6);
    EXPECT_NEAR(RunRule("TQTKDormerSlabHolePerimeter", *building, 10), 4200, 1e-9);
    // 900 - 138.56 = 761.44 is the vertical leg, and divided by the slope it gives the horizontal
    // one, 1318.85. The root below is the sloped length, 1522.87, taken twice and multiplied by
    // 138.56: about 422030 mm² on top of the 1.5 m².
    const double run = (600 + 300 - 240 * slope);
    EXPECT_NEAR(RunRule("TQTKDormerSideWallInnerFinishArea", *building, 10),
                1.5e6 + 2 * std::sqrt(run * run + (run / slope) * (run / slope)) * bh * std::sqrt(1 + slope * slope),
                1e-6);
}

TEST(DormerFormulas, TheChordSumHasSixteenTerms)
{
    const std::string_view chord = DormerChordSum();
    // The full length also covers the middle terms, whose text is not compared below.
    EXPECT_EQ(chord.size(), 1281u);
    size_t terms = 0;
    // Only the outer root of a term begins this way, since the inner roots begin with R*R, so each
    // hit is one term. Sixteen steps of B/32 span B/2, and the leading factor 2 covers the other
    // half.
    for (size_t at = chord.find("sqrt(sqr(B/32)"); at != std::string_view::npos;
         at = chord.find("sqrt(sqr(B/32)", at + 1))
        ++terms;
    EXPECT_EQ(terms, 16u);
    EXPECT_TRUE(chord.starts_with("2*(sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(sqrt(R*R-sqr(15*B/32))-sqrt(R*R-B*B/4)))+"));
    EXPECT_TRUE(chord.ends_with("+sqrt(sqr(B/32)+(1+1/PDXS/PDXS)*sqr(R-sqrt(R*R-sqr(B/32)))))"));
}

// Every formula of the shapes 174 and 178 names only their parameters, BH
// and PDXS: each evaluates, to a finite value not below 0.
TEST(DormerFormulas, EveryFormulaOfBothShapesEvaluates)
{
    // One set serves both shapes. R has to stay at least B/2 for the roots of R*R-B*B/4 to be
    // real: here 4000000 - 360000 is positive.
    const std::string values = R"({"B": 1200, "R": 2000, "H1": 900, "H2": 600, "H3": 300, "B1": 200, "B2": 240,
                                   "B3": 100, "B4": 300, "A": 100})";
    const auto building = TTestBuilding::FromElements(
        Elements({Parametric(1, 11, Drawing(174, values), {7}), Parametric(3, 11, Drawing(178, values), {7}, 5000)}));
    building->Activate();
    for (const int dormer : {1, 3}) {
        for (const char* rule : CDormerRules) {
            // A rule that throws leaves the -1 in place, so the range check reports it too and the
            // loop goes on to the next rule.
            double value = -1;
            EXPECT_NO_THROW(value = RunRule(rule, *building, dormer)) << rule << " on " << dormer;
            EXPECT_TRUE(std::isfinite(value) && value >= 0) << rule << " on " << dormer << ": " << value;
        }
    }
    // B times H1, 1200 * 900.
    EXPECT_NEAR(RunRule("TQTKDormerWindowArea", *building, 1), 1.08e6, 1e-6);
}

// A stair, a bay window and a dormer drawn without a parametric drawing.
TEST(ParamElementRules, NotParametricMeasuresNothing)
{
    const auto building = TTestBuilding::FromElements(Elements(
        {Parametric(1, 29, "", {0, 5}), Parametric(4, 66, "", {0, 12}, 3000), Parametric(7, 11, "", {7, 3}, 6000)}));
    building->Activate();
    // Planted so that a 0 cannot come merely from empty sub-elements: on a parametric stair this
    // item on sub-id 0 would give a flight volume of 1e9.
    SetQty(*building, 2, "TJ", 1.0);
    SetQty(*building, 5, "TJ", 1.0);
    SetQty(*building, 9, "QMMHMJ", 1.0);
    size_t count = 0;
    for (const auto& [rules, subject] : {std::pair{std::span<const char* const>(CParamStairRules), 1},
                                         std::pair{std::span<const char* const>(CSwingWinRules), 4},
                                         std::pair{std::span<const char* const>(CDormerRules), 7}}) {
        for (const char* rule : rules) {
            EXPECT_EQ(RunRule(rule, *building, subject), 0.0) << rule;
            ++count;
        }
    }
    // 20 stair, 28 bay window and 21 dormer names, which shows that no list was skipped or cut
    // short.
    EXPECT_EQ(count, 69u);
}

TEST(ParamElementRules, EveryNameAnswersWithItsOwnClass)
{
    for (const auto rules : {std::span<const char* const>(CParamStairRules),
                             std::span<const char* const>(CSwingWinRules), std::span<const char* const>(CDormerRules)})
        for (const char* name : rules) {
            const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
            ASSERT_TRUE(rule) << name;
            // A non-null answer is not enough, because GetStrategy can also answer a name with the
            // plain TQTKCalcStrategy. Comparing the class name tells the two apart.
            EXPECT_EQ(RuleClassName(*rule), name);
        }
}
