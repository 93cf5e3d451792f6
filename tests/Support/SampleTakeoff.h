// The sample building's take-off under the sample rule table (examples/), and
// one bill item of a result, for the tests that check the sample's hand values.
#pragma once

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "Host/ElementModel/QTKElementModel.h"
#include "Tools/qtkcalc/QTKTakeoff.h"

inline TQTKTakeoffResult RunSampleTakeoff(TQTKTakeoffOptions options = {})
{
    const Ref<TQTKElementModel> model =
        TQTKElementModel::LoadFromFile(std::string(QTK_SOURCE_ROOT) + "examples/building.json");
    AttachRuleSet(*model, std::string(QTK_SOURCE_ROOT) + "examples/rules/sample-rules.json");
    return RunTakeoff(*model, options);
}

// The bill item of that code of the element; nil when it has none.
inline const TQTKTakeoffItem* FindTakeoffItem(const TQTKTakeoffResult& result, int id, const std::string& code)
{
    for (const TQTKTakeoffElement& element : result.elements)
        for (const TQTKTakeoffItem& found : element.items)
            if (element.id == id && found.code == code)
                return &found;
    return nullptr;
}

// A bill item a test expects: its element, code, quantity and, where given,
// its expression.
struct TExpectedTakeoffItem {
    int id;
    const char* code;
    double quantity;
    const char* expression = nullptr;  // nil: not checked
};

// Each item is billed with its quantity (within Tolerance) and expression.
inline void ExpectTakeoffItems(const TQTKTakeoffResult& result, std::initializer_list<TExpectedTakeoffItem> items,
                               double tolerance = 1e-9)
{
    for (const TExpectedTakeoffItem& c : items) {
        const TQTKTakeoffItem* found = FindTakeoffItem(result, c.id, c.code);
        ASSERT_NE(found, nullptr) << c.id << " " << c.code;
        EXPECT_NEAR(found->quantity, c.quantity, tolerance) << c.id << " " << c.code;
        if (c.expression) {
            EXPECT_EQ(found->expression, c.expression) << c.id << " " << c.code;
        }
    }
}
