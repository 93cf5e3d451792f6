// The fixture of element-object and routine tests on a model loaded from
// text (pits, excavations, ditches, backfills, foundations): a calculation
// session over its business data and its "NormCalcRule" settings; after each
// test the element objects, the detail container and the session are let go.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/RDX/RDXTable.h"

// A number in model text, with the digits to read back the same double.
inline std::string Num(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

class TModelTextTest : public ::testing::Test {
protected:
    // Options may add to the session's (the regions); its business data and
    // settings are the model's.
    void LoadModel(const std::string& text, TQTKCalcSessionOptions options = {})
    {
        model_ = TQTKElementModel::LoadFromText(text, std::filesystem::current_path());
        model_->Activate();
        options.business = TableSourceRef(model_->GetBusiness());
        options.calculatorSetting = RuleContext();
        StartCalculationSession(options);
    }
    void TearDown() override
    {
        SetDeductDetailContainer(nullptr);
        FreeCalcEDOs();
        if (model_)
            model_->ClearCalcEDOs();
        GetQTKModelRuntimeOptions().SetBoxService(nullptr);
        StartCalculationSession({});
    }
    TableSourceRef RuleContext() const { return TableSourceRef(model_->GetRDXModel()->FindDatabase("NormCalcRule")); }
    IRDXRecord* Record(int id) const { return model_->GetElementTable()->GetRecordByID(id); }

    Ref<TQTKElementModel> model_;
};
