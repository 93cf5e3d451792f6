// The wall builder and the pier builder: top elevation methods, the value
// list that starts with the top, the solid a wall measured along its axis is
// cut from, and a pier cut at its wall's planes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/Common/OverHigh/QTKWallOverHighCalcBuilder.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Calculator/Strategies/OverHigh/OverHighTestModel.h"

namespace {

class TWallOverHighTest : public TOverHighTest {
protected:
    std::unique_ptr<TQTkWallOverHeightCalcBuilder> Builder(const TOverHighSettings& s, const std::string& elements)
    {
        Load(elements, OverHighSettingsTable("QTKWallCalcSettings", s));
        return std::make_unique<TQTkWallOverHeightCalcBuilder>(Record(1), Business(), Rules(), false);
    }
};

TEST_F(TWallOverHighTest, TopElevationMethods)
{
    struct Case {
        const char* name;
        int method;
        std::string elements;
        double top;
    };
    const Case cases[] = {
        {"0: the storey's top (floor at 3.0 m, 3.6 m high)", 0, LineElement(1, 0, 3, 0, 0, 6000, 0, 200, 3000, 6000),
         6600},
        {"1: the higher end top", 1, LineElement(1, 0, 1, 0, 0, 6000, 0, 200, 0, 3000), 3000},
        {"5: a beam resting on the wall below the slab-based top", 5,
         LineElement(1, 0, 1, 0, 0, 6000, 0, 200, 0, 3000) + ", " +
             LineElement(2, 15, 1, 0, 0, 6000, 0, 200, 2600, 3000),
         2600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TOverHighSettings s;
        s.top = c.method;
        auto builder = Builder(s, c.elements);
        EXPECT_DOUBLE_EQ(builder->GetTopElev(), c.top);
    }
}

TEST_F(TWallOverHighTest, TopMethodSixIsAnAssertion)
{
    TOverHighSettings s;
    s.top = 6;
    auto builder = Builder(s, LineElement(1, 0, 1, 0, 0, 6000, 0, 200, 0, 4800));
    try {
        builder->GetTopElev();
        ADD_FAILURE() << "no assertion";
    } catch (const EQTKAssertionFailed& e) {
        EXPECT_EQ(e.Line(), 460);
    }
}

TEST_F(TWallOverHighTest, ValueListStartsWithTheTop)
{
    TOverHighSettings s;
    s.top = 1;
    auto builder = Builder(s, LineElement(1, 0, 1, 0, 0, 6000, 0, 200, 0, 4800));
    ASSERT_TRUE(builder->IsOverHigh());
    EXPECT_EQ(builder->GetValueList(), nullptr);  // unlike the beam's, the test makes no list
    const auto volume = builder->BuildVolumeCalc();
    EXPECT_NEAR(volume->GetVolume(), 200.0 * 6000 * 4800, 1e-2);
    EXPECT_EQ(Values(builder->GetValueList()), (std::vector<double>{4800, -1}));
}

TEST_F(TWallOverHighTest, WallMeasuredAlongItsAxisIsCutFromItsDrawnSolid)
{
    // Wall 1 ends inside wall 2 (a T): its own solid stops at wall 2's face,
    // the drawn one runs on to the axis end.
    TOverHighSettings s;
    s.top = 1;
    const std::string elements = LineElement(1, 0, 1, 0, 0, 6000, 0, 200, 0, 4800) + ", " +
                                 LineElement(2, 0, 1, 6000, -2000, 6000, 2000, 400, 0, 4800);
    Load(elements, OverHighSettingsTable("QTKWallCalcSettings", s));
    const double drawn = DrawObj(1)->BuildPolyhedron()->GetVolume();
    const double own = Edo(1)->GetOriginalPolyhedronIntf()->GetPolyhedron()->GetVolume();
    ASSERT_GT(std::abs(drawn - own), 1.0);  // the fixture tells them apart
    struct Case {
        const char* name;
        bool alongAxis;
        double volume;
    };
    const Case cases[] = {{"along its axis: drawn", true, drawn}, {"otherwise: its own solid", false, own}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefCast<IQTKWallCalcEDO>(Edo(1))->SetUseAxisLength(c.alongAxis);
        TQTkWallOverHeightCalcBuilder builder(Record(1), Business(), Rules(), false);
        EXPECT_NEAR(builder.GetSolid()->GetVolume(), c.volume, 1e-2);
    }
}

TEST_F(TWallOverHighTest, PierIsCutAtItsWallsPlanes)
{
    // Wall 0..4800 (C = 3600, H = 600, layers at 3600 and 4200), a pier
    // 400 x 400 against it up to 4500: 300 above 4200 (weight 2), 600 between (weight 1).
    TOverHighSettings s;
    s.top = 1, s.method = 3, s.partition = 0.6;
    Load(
        LineElement(1, 0, 1, 0, 0, 6000, 0, 200, 0, 4800) + ", " + PointElement(2, 3, 1, 1000, 100, 1400, 500, 0, 4500),
        OverHighSettingsTable("QTKWallCalcSettings", s));
    TQTKPierOverHeightVolCalcBuilder builder(Record(1), Business(), Rules(), false);
    ASSERT_TRUE(builder.IsOverHigh());
    builder.SetSolid(Edo(2)->GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone());
    const auto volume = builder.BuildVolumeCalc();
    EXPECT_NEAR(volume->GetVolume(), 400.0 * 400 * (300 * 2 + 600 * 1), 1e-2);
    EXPECT_EQ(Values(builder.GetValueList()), (std::vector<double>{4800, 4200, 3600}));
}

}  // namespace
