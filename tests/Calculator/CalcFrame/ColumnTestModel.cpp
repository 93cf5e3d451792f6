/*
 * Writes building elements as JSON text and turns a list of them into a live model for the column
 * tests. WallJson and PointJson each return one element; Load joins the elements with the rule and
 * material rows into a single document, builds and activates the building from it, then gives the
 * walls their test objects. The raw draw object pointers kept in attached_ point into that
 * building, so TearDown must detach the wall objects before it releases building_.
 */
#include "tests/Calculator/CalcFrame/ColumnTestModel.h"

#include <sstream>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/RDX/RDXIntf.h"

std::string WallJson(int id, double x0, double y0, double x1, double y1, double width, double bottom, double top,
                     const std::string& extraProps)
{
    std::ostringstream text;
    // The stream's default precision keeps six significant digits, so 1234567 would be written as
    // 1.23457e+06. extraProps is pasted in after TopElev and has to bring its own leading comma.
    text << R"({"id": )" << id << R"(, "type": 0, "floor": 1, "props": {"Thickness": )" << width
         << R"(, "BottomElev": )" << bottom << R"(, "TopElev": )" << top << extraProps
         << R"(}, "shape": {"kind": "line", "start": [)" << x0 << ", " << y0 << "], \"end\": [" << x1 << ", " << y1
         << "], \"width\": " << width << ", \"bottom\": " << bottom << ", \"top\": " << top << "}}";
    return text.str();
}

std::string PointJson(int id, int type, double cx, double cy, double sx, double sy, double bottom, double top,
                      const std::string& extraProps, const std::string& extra)
{
    std::ostringstream text;
    // extraProps lands inside props, while extra follows the shape's closing brace and so adds
    // members to the element itself; either must start with a comma when not empty.
    text << R"({"id": )" << id << R"(, "type": )" << type << R"(, "floor": 1, "props": {"BottomElev": )" << bottom
         << R"(, "TopElev": )" << top << extraProps << R"(}, "shape": {"kind": "point", "insertPt": [)" << cx << ", "
         << cy << "], \"size\": [" << sx << ", " << sy << "], \"bottom\": " << bottom << ", \"top\": " << top << "}"
         << extra << "}";
    return text.str();
}

void TColumnModelTest::Load(const std::vector<std::string>& elements, const std::string& ruleRows,
                            const std::string& materialRows)
{
    std::string list;
    for (const std::string& e : elements)
        list += (list.empty() ? "" : ", ") + e;
    const std::string text =
        R"({"floors": [{"ID": 1, "Name": "F1", "StructuralElevation": 0.0, "Height": 3.0}],
        "databases": [{"name": "NormCalcRule", "tables": [
          {"name": "InternalQtyCalcRule", "fields": [{"name": "InternalQtyID", "type": "integer"},
            {"name": "CalcRuleID", "type": "integer"}], "rows": [)" +
        ruleRows + R"(]},
          {"name": "Material", "fields": [{"name": "ElementTypeID", "type": "integer"},
            {"name": "Description", "type": "text"}, {"name": "HasIndenting", "type": "integer"},
            {"name": "Type", "type": "integer"}], "rows": [)" +
        materialRows + R"(]}]}], "elements": [)" + list + "]}";
    building_ = TTestBuilding::FromText(text);
    TQTKCalculationScopeOptions options;
    // The session reads materials from the table parsed out of the text, so the building must
    // exist before its options can be filled.
    options.session.materialTable = TableRef(building_->RuleSet()->GetDatabase()->GetTable("Material"));
    building_->Activate(std::move(options));
    // Walls get line-base objects before any element looks for its neighbours.
    for (int i = 0; i < building_->Business()->GetDatabase()->GetTable("ElementDrawObj")->GetRowCount(); ++i) {
        IRDXRecord* record = building_->Business()->GetDatabase()->GetTable("ElementDrawObj")->GetRow(i);
        IQTKElementDrawObj* drawObj = DrawObj(record->GetID());
        if (drawObj->GetElementTypeID() != 0)
            continue;
        Ref<TTestColumnWallEDO> edo(new TTestColumnWallEDO(drawObj));
        edo->SetPrepareState(CQTKEdoPrepared);
        drawObj->SetCalcEDO(static_cast<IQTKCalculatorEDO*>(edo.get()));
        attached_.push_back(drawObj);
    }
}

void TColumnModelTest::TearDown()
{
    DetachElementObjects(attached_);
    attached_.clear();
    building_.reset();
}
