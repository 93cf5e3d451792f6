// The fixture of the earthwork element-object tests (pits, excavations,
// ditches, backfills): a model loaded from text with a calculation session
// over its business data and its "NormCalcRule" settings; after each test the
// element objects, the detail container and the session are let go.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/RDX/RDXTable.h"

class TEarthworkModelTest : public ::testing::Test {
protected:
    void LoadModel(const std::string& text)
    {
        model_ = TQTKElementModel::LoadFromText(text, std::filesystem::current_path());
        model_->Activate();
        TQTKCalcSessionOptions options;
        options.business = TableSourceRef(model_->GetBusiness());
        options.calculatorSetting = TableSourceRef(model_->GetRDXModel()->FindDatabase("NormCalcRule"));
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
    IRDXRecord* Record(int id) const { return model_->GetElementTable()->GetRecordByID(id); }

    Ref<TQTKElementModel> model_;
};
