// The sample building's take-off under the sample rule table (examples/), and
// one bill item of a result, for the tests that check the sample's hand values.
#pragma once

#include <string>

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
