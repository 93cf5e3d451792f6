// make run on the sample's parapet NQ1 (2051, 240 x 600, 9 m along the roof
// edge, free at both ends) and the coping YD1 (2052, 300 x 60) on it.
#include <gtest/gtest.h>

#include <string>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

namespace {

TEST(SampleParapet, TakeoffBillsTheParapetAndItsCoping)
{
    const Ref<TQTKElementModel> model =
        TQTKElementModel::LoadFromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    AttachRuleSet(*model, std::string(QTK_SOURCE_ROOT) + "examples/rules/sample-rules.json");
    const TQTKTakeoffResult result = RunTakeoff(*model, TQTKTakeoffOptions{});
    ASSERT_TRUE(result.failures.empty()) << result.failures.front();
    const struct {
        int id;
        const char* code;
        double quantity;
        const char* expression;  // nil: not checked
    } cases[] = {
        {2051, "JMMJ", 0.24 * 0.6, nullptr},
        {2051, "TJ", 0.24 * 0.6 * 9, nullptr},
        {2051, "CMMBMJ", 2 * 0.6 * 9, "0.6<截面高度>*9<长度>*2"},
        {2051, "DTMBMJ", 2 * 0.24 * 0.6, nullptr},
        {2052, "JMMJ", 0.3 * 0.06, nullptr},
        {2052, "CD", 0.162 / 0.018, nullptr},
    };
    for (const auto& c : cases) {
        const TQTKTakeoffItem* found = nullptr;
        for (const TQTKTakeoffElement& element : result.elements)
            for (const TQTKTakeoffItem& item : element.items)
                if (element.id == c.id && item.code == c.code)
                    found = &item;
        ASSERT_NE(found, nullptr) << c.id << " " << c.code;
        EXPECT_NEAR(found->quantity, c.quantity, 1e-9) << c.id << " " << c.code;
        if (c.expression)
            EXPECT_EQ(found->expression, c.expression);
    }
}

}  // namespace
