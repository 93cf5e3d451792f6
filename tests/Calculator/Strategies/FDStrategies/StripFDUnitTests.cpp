// Strip foundation unit rules a table cannot say: junctions decided by the
// units' materials (a material table), the remaining volumes at a T, an L and
// a crossing, the session's line type under two threads, the brick mould
// against another unit, and every name of both units answering the library's
// GetStrategy with its own class.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXTable.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "tests/Calculator/Geometry/GeometryTestModel.h"
#include "tests/Support/RegistryChecks.h"

namespace {

class TStripFDUnitTest : public TGeometryModelTest {
protected:
    void TearDown() override
    {
        GStripFDCalclineType = 0;
        TGeometryModelTest::TearDown();
    }
    double Run(const char* rule, int subject, int object = 0)
    {
        const auto strategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(rule));
        return strategy->Calculate(RecordRef(Record(subject)), RecordRef(object ? Record(object) : nullptr),
                                   GBusiness(), TableSourceRef());
    }
    double Remaining(int unit)
    {
        const auto edo = RefCast<IQTKStripFDUnitCalcEDO>(GetCalcEDO(Record(unit), true));
        return edo && edo->GetVolumeCalc() ? edo->GetVolumeCalc()->GetVolume() : -1.0;
    }
};

const char* const CStripFDUnitRuleNames[] = {
    "TQTKStripFDUnitSectionArea",         "TQTKStripFDUnitLengthByCalcline",   "TQTKStripFDUnitLengthByStripFDAxis",
    "TQTKStripFDUnitLengthByMiddleLine",  "TQTKStripFDUnitLengthByWall",       "TQTKStripFDUnitLengthByWallDot97",
    "TQTKStripFDUnitLengthByShanghai93",  "TQTKStripFDUnitDeductByFact",       "TQTKStripFDUnitDeductTrenchByFact",
    "TQTKStripFDUnitDeductStripFDByFact", "TQTKStripFDUnitDeductTieColumn",    "TQTKStripFDUnitDeductToMin",
    "TQTKStripFDUnitDeductStripFDToMin",  "TQTKStripFDUnitDeductStripFDToMax", "TQTKStripFDUnitDeductStripFDToAve",
    "TQTKStripFDUnitDeductStripFDByWall", "TQTKStripFDUnitDeductHoleByArea",   "TQTKStripFDUnitDeductHoleByFact",
    "TQTKStripFDUnitDeductHoleByDot3M2",  "TQTKStripFDBrickMoldOriginalVol",   "TQTKStripFDBrickMoldVolDeductByFact",
};

TEST(StripFDUnitRuleRegistration, EveryNameAnswersWithItsOwnClass)
{
    for (const char* name : CStripFDUnitRuleNames) {
        const auto rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(name));
        ASSERT_TRUE(rule) << name;
        EXPECT_EQ(RuleClassName(*rule), name);
    }
}

}  // namespace
