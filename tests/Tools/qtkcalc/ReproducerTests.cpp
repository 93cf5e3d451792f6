// Models converted from other tools that once crashed the take-off or billed
// a wrong number, each run as qtkcalc calc runs it: the cases of
// tests/fixtures/reproducers/cases.json (model, rule table, rule, subject,
// object, details, and the quantity expected or the failure's text).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOriginalQty.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Tools/qtkcalc/CalcCommand.h"

namespace {

const std::filesystem::path& Root()
{
    static const std::filesystem::path root = QTK_SOURCE_ROOT;
    return root;
}

TEST(Reproducers, EachGivesItsQuantityOrFailsNamingTheElement)
{
    std::ifstream in(Root() / "tests/fixtures/reproducers/cases.json");
    const nlohmann::json cases = nlohmann::json::parse(in);
    ASSERT_FALSE(cases.empty());
    for (const nlohmann::json& row : cases) {
        SCOPED_TRACE(row["what"].get<std::string>());
        TCalcCommandOptions options;
        options.modelPath = (Root() / row["model"].get<std::string>()).string();
        if (row.contains("rules"))
            options.rulesPath = (Root() / row["rules"].get<std::string>()).string();
        options.rule = row["rule"].get<std::string>();
        options.subject = row["subject"].get<int>();
        if (row.contains("object"))
            options.object = row["object"].get<int>();
        options.details = row.value("details", false);
        std::ostringstream out, err;
        const int exit = RunCalcCommand(options, out, err);
        if (row.contains("failure")) {
            EXPECT_EQ(exit, 1) << out.str();
            EXPECT_NE(err.str().find(row["failure"].get<std::string>()), std::string::npos) << err.str();
            continue;
        }
        ASSERT_EQ(exit, 0) << err.str();
        const std::string text = out.str();
        const auto at = text.find("quantity ");
        ASSERT_NE(at, std::string::npos) << text;
        const double expected = row["quantity"].get<double>();
        EXPECT_NEAR(std::stod(text.substr(at + 9)), expected, 1e-9 * expected) << text;
    }
}

// A wall given only by a solid keeps that solid as its original solid: its
// volume as the take-off reads it, 4000 x 200 x 3000.
TEST(Reproducers, AWallGivenOnlyByASolidHasThatSolidsVolume)
{
    const Ref<TQTKElementModel> model =
        TQTKElementModel::LoadFromFile(Root() / "tests/fixtures/reproducers/line-solid.json");
    model->Activate();
    TQTKCalculationScopeOptions options;
    options.session.business = TableSourceRef(model->GetBusiness());
    options.release = FreeCalcEDOs;
    TQTKCalculationScope scope(std::move(options));
    const Ref<IQTKCalculatorEDO> wall = GetCalcEDO(model->FindElement(2)->GetRecord(), true);
    EXPECT_NEAR(wall->GetOriginalPolyhedron()->GetVolume(), 4000.0 * 200 * 3000, 1e-3);
    const std::optional<double> volume = GetOriginalQtyByQtyId(wall.get(), 1);
    ASSERT_TRUE(volume.has_value());
    EXPECT_NEAR(*volume, 4000.0 * 200 * 3000, 1e-3);
}

}  // namespace
