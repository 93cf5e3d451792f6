#include "Tools/qtkcalc/QTKTakeoff.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKFloorAreaCalcEDO.h"
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKOriginalQty.h"
#include "Calculator/Common/QTKCalcEDORelease.h"
#include "Calculator/Common/QTKCalcRule.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCustomEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKExternalWallSides.h"
#include "Calculator/Common/QTKPendingQty.h"
#include "Calculator/Common/QTKSettingLimits.h"
#include "Calculator/Common/QTKSettingTables.h"
#include "Host/ElementModel/QTKCompositeKinds.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKEdoGlobalDataRelease.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/PXEIntf.h"
#include "Host/RDX/RDXJsonModel.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/KeptText.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SharedOut.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Tools/qtkcalc/TextColumns.h"

TQTKBillText::TQTKBillText()
{
    static const std::string* const empty = KeptText({});
    text_ = empty;
}

TQTKBillText::TQTKBillText(std::string_view text) : text_(KeptText(text)) {}

namespace {

constexpr const char* CRuleSetName = "NormCalcRule";
// Tables of a rule-set file that the library reads as business data.
constexpr const char* CBusinessTables[] = {"InternalQtyDict"};

// Bill quantities in expressions: 4 decimals, as the rules print sizes; an amount that those
// round to 0 (a pin's 0.000006 m3 out of a small plate) to 4 significant digits, so that the
// expression still comes to the quantity.
double RoundBill(double value)
{
    const double rounded = FRound(value, 4, 1e-12);
    return rounded != 0 || value == 0 || !std::isfinite(value) ? rounded : std::stod(FormatGeneral(value, 4));
}

// The value of an expression as the bill prints it (the <...> are labels of
// the numbers before them); none when the text is no expression or has
// identifiers.
std::optional<double> ExpressionValue(const std::string& text)
{
    std::string plain;
    bool inLabel = false;
    for (const char c : text) {
        if (c == '<' || c == '>')
            inLabel = c == '<';
        else if (!inLabel)
            plain += c;
    }
    IRDXEngine* engine = RDXEngine("");
    if (!engine || plain.find_first_not_of(" ") == std::string::npos)
        return std::nullopt;
    try {
        const Ref<IPXEParser> parser = engine->CreateParser();
        parser->Compile(plain);
        if (parser->GetIdentifierCount() > 0)
            return std::nullopt;
        const double value = parser->EvaluateFloat();
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool SameAmount(double a, double b)
{
    return std::abs(a - b) <= 1e-3 * std::max(1.0, std::abs(b));
}

// The expression a rule wrote for an original quantity, as the bill prints
// it: a valid expression whose value is the quantity (bill unit). A text in
// the model's units (a parametric formula over parameters in mm) is divided
// into the bill's unit; any other text gives way to the quantity itself.
std::string BillExpression(const std::string& text, double quantity, double toBill)
{
    const std::optional<double> value = ExpressionValue(text);
    if (value && SameAmount(*value, quantity))
        return text;
    if (value && toBill != 1.0 && SameAmount(*value * toBill, quantity))
        return "(" + text + ")/" + FloatToStr(1.0 / toBill);
    return FloatToStr(RoundBill(quantity));
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string TextField(const IRDXRecord* record, std::string_view field)
{
    // Null reads as "".
    return record && FieldExist(record, field) ? record->GetAsString(field) : std::string();
}

bool IsNullField(const IRDXRecord* record, std::string_view field)
{
    return !FieldExist(record, field) || record->IsNull(field);
}

// ---------------------------------------------------------------------------
// The rule table as the take-off reads it

struct TChangeRow {
    IRDXRecord* dictRow = nullptr;  // "InternalQtyDict"
    int objectType = -1;
    int sign = -1;
    TQTKBillText description;
};

struct TBillItem {
    IRDXRecord* row = nullptr;  // "ElementQtyDict"
    int id = 0;
    int elementType = -1;
    TQTKBillText code;
    TQTKBillText description;
    TQTKBillText unit;
    double toBill = 1.0;                // model unit -> bill unit
    IRDXRecord* originalRow = nullptr;  // "InternalQtyDict"
    std::vector<TChangeRow> changes;
};

struct TRuleTable {
    TableSourceRef business;
    TableSourceRef ruleSet;
    std::vector<int> phases;                      // element types in bill order
    std::map<int, std::vector<TBillItem>> items;  // by element type
    // "InternalQtyCalcRule" rows per internal quantity id, in table order.
    std::map<int, std::vector<IRDXRecord*>> ruleRows;
    std::vector<IRDXRecord*> allRuleRows;
    // The 1-based row of each in "InternalQtyCalcRule", for messages.
    std::unordered_map<const IRDXRecord*, int> ruleNumbers;
    // The subject and object element types of each (-1: none).
    std::unordered_map<const IRDXRecord*, std::pair<int, int>> ruleKinds;
    // The strategy name of each rule row, read once: the workers ask for it
    // with every item.
    std::unordered_map<const IRDXRecord*, TQTKBillText> ruleNames;
    // Elements (ids) of each type without an "ElementTypeDict" row that no
    // item bills or deducts: they are not billed.
    std::map<int, std::vector<int>> unlisted;
};

class TTableReader {
public:
    TTableReader(const IRDXDatabase* database, std::string name) : name_(std::move(name))
    {
        table_ = database ? database->GetTable(name_) : nullptr;
        if (!table_)
            throw EQTKTakeoffError("the rule set has no table " + Quoted(name_));
    }
    const IRDXTable* Table() const { return table_; }
    void Require(std::string_view field) const
    {
        if (!FieldExist(table_, field))
            throw EQTKTakeoffError("table " + Quoted(name_) + ": no field " + Quoted(field));
    }
    [[noreturn]] void Fail(int row, std::string_view field, const std::string& reason) const
    {
        throw EQTKTakeoffError("table " + Quoted(name_) + ", row " + std::to_string(row + 1) + ", field " +
                               Quoted(field) + ": " + reason);
    }
    int Integer(int row, std::string_view field) const
    {
        const IRDXRecord* record = table_->GetRow(row);
        if (record->IsNull(field))
            Fail(row, field, "no value");
        return record->GetAsInteger(field);
    }

private:
    std::string name_;
    const IRDXTable* table_ = nullptr;
};

// What a bill item's value in mm, mm2 or mm3 is multiplied by for its unit: metres, square and
// cubic metres (written "m2" or "m²", "m3" or "m³"); any other unit (a count, "个") takes the value
// as the rule returns it.
double UnitFactor(const std::string& unit)
{
    if (SameText(unit, "m"))
        return 1e-3;
    if (SameText(unit, "m2") || SameText(unit, "m\u00b2"))
        return 1e-6;
    if (SameText(unit, "m3") || SameText(unit, "m\u00b3"))
        return 1e-9;
    return 1.0;
}

constexpr int CInsulatingWallUnitType = 86;

// Whether the model's elements of the type give a match expression the identifier, as a property
// (an insulating wall unit's wall's among them) or a field of their records: it has a value for
// some. A type without elements in the model has no expression read for it.
class TCarriedNames {
public:
    explicit TCarriedNames(const TQTKElementModel& model) : model_(model) {}
    bool Carried(int type, std::string_view name)
    {
        if (byType_.empty())
            for (int i = 0; i < model_.GetElementCount(); ++i)
                byType_[model_.GetElement(i)->GetElementTypeID()].push_back(model_.GetElement(i));
        const auto elements = byType_.find(type);
        if (elements == byType_.end())
            return true;
        return std::any_of(elements->second.begin(), elements->second.end(), [&](const IQTKElementDrawObj* element) {
            for (const IQTKElementDrawObj* owner = element; owner; owner = owner->GetParentDrawObj()) {
                if ((owner->GetPropValues() && owner->GetPropValues()->HasProp(name)) ||
                    FieldExist(owner->GetRecord(), name))
                    return true;
                if (owner->GetElementTypeID() != CInsulatingWallUnitType)
                    break;
            }
            return false;
        });
    }

private:
    const TQTKElementModel& model_;
    std::map<int, std::vector<const IQTKElementDrawObj*>> byType_;
};

// A match expression that names something that no field of its element type's tables types and
// no element of the type carries reads it as empty and decides by that in silence: the rule table
// is refused, naming row, field and identifier.
void CheckMatchIdentifiers(const TableSourceRef& ruleSet, const IRDXTable& types, const IRDXRecord& internalQty,
                           const TTableReader& calcRules, int row, TCarriedNames& carried)
{
    for (const auto& [field, typeField] :
         {std::pair{"SubjectMatchExpr", "SubjectElementTypeID"}, std::pair{"ObjectMatchExpr", "ObjectElementTypeID"}}) {
        const int type = IsNullField(&internalQty, typeField) ? -1 : internalQty.GetAsInteger(typeField);
        std::vector<std::string> unknown =
            FindUnknownMatchIdentifiers(ruleSet, type, TextField(calcRules.Table()->GetRow(row), field));
        if (type >= 0)
            std::erase_if(unknown, [&](const std::string& name) { return carried.Carried(type, name); });
        if (unknown.empty())
            continue;
        if (type < 0)
            calcRules.Fail(row, field,
                           "identifier " + Quoted(unknown.front()) + ": the internal quantity " +
                               std::to_string(internalQty.GetID()) + " has no object element type to read it of");
        std::string code;
        for (int t = 0; t < types.GetRowCount(); ++t)
            if (FieldExist(types.GetRow(t), "ElementTypeID") && !types.GetRow(t)->IsNull("ElementTypeID") &&
                types.GetRow(t)->GetAsInteger("ElementTypeID") == type)
                code = TextField(types.GetRow(t), "Code");
        calcRules.Fail(row, field,
                       "identifier " + Quoted(unknown.front()) + " is no field of element type " +
                           std::to_string(type) + " (tables " + Quoted(code + "_GEO") + ", " + Quoted(code + "_QTK") +
                           " and \"Element\") and no " + GetElementTypeName(type) +
                           " of the model has it: the expression would read it as empty");
    }
}

TRuleTable ReadRuleTable(const TQTKElementModel& model)
{
    TRuleTable rules;
    const IRDXModel* rdx = model.GetRDXModel();
    const IRDXDatabase* ruleSet = rdx->GetDatabaseByName(CRuleSetName);
    if (!ruleSet)
        throw EQTKTakeoffError("the model has no rule set (database " + Quoted(CRuleSetName) + ")");
    rules.business = TableSourceRef(model.GetBusiness());
    rules.ruleSet = TableSourceRef(dynamic_cast<IRDXTableSource*>(const_cast<IRDXDatabase*>(ruleSet)));

    const TTableReader bill(ruleSet, "ElementQtyDict");
    for (const char* field : {"ID", "ElementTypeID", "Code", "Description", "Unit"})
        bill.Require(field);
    const TTableReader dict(model.GetBusiness(), "InternalQtyDict");
    for (const char* field : {"ID", "SubjectElementTypeID", "ObjectElementTypeID", "Description", "QtyID", "Sign"})
        dict.Require(field);
    const TTableReader calcRules(ruleSet, "InternalQtyCalcRule");
    for (const char* field : {"InternalQtyID", "SubjectMatchExpr", "ObjectMatchExpr", "CalcRuleID"})
        calcRules.Require(field);
    const TTableReader ruleNames(ruleSet, "CalcRule");
    ruleNames.Require("StrategyName");
    const TTableReader types(ruleSet, "ElementTypeDict");
    types.Require("ElementTypeID");

    std::map<int, TBillItem*> itemById;
    TCarriedNames carried(model);
    for (int i = 0; i < bill.Table()->GetRowCount(); ++i) {
        IRDXRecord* row = bill.Table()->GetRow(i);
        TBillItem item;
        item.row = row;
        item.id = row->GetID();
        item.elementType = bill.Integer(i, "ElementTypeID");
        if (!IsKnownElementTypeID(item.elementType))
            bill.Fail(i, "ElementTypeID", "unknown element type id " + std::to_string(item.elementType));
        item.code = TextField(row, "Code");
        item.description = TextField(row, "Description");
        // Read as a material is: a blank about "m3" would take it for a count, and bill mm3.
        item.unit = std::string(TrimMatchText(TextField(row, "Unit")));
        item.toBill = UnitFactor(item.unit);
        if (item.code.empty())
            bill.Fail(i, "Code", "no value");
        if (item.unit.empty())
            bill.Fail(i, "Unit", "no value");
        if (std::find(rules.phases.begin(), rules.phases.end(), item.elementType) == rules.phases.end())
            rules.phases.push_back(item.elementType);
        rules.items[item.elementType].push_back(std::move(item));
    }
    for (auto& [type, items] : rules.items)
        for (TBillItem& item : items)
            itemById[item.id] = &item;

    for (int i = 0; i < dict.Table()->GetRowCount(); ++i) {
        IRDXRecord* row = dict.Table()->GetRow(i);
        const int qtyId = dict.Integer(i, "QtyID");
        const auto it = itemById.find(qtyId);
        if (it == itemById.end())
            dict.Fail(i, "QtyID", "no row " + std::to_string(qtyId) + " in \"ElementQtyDict\"");
        TBillItem& item = *it->second;
        // The rows of an item measure its elements: a row that names another subject type says two
        // things at once.
        if (const int subjectType = dict.Integer(i, "SubjectElementTypeID"); subjectType != item.elementType)
            dict.Fail(i, "SubjectElementTypeID",
                      "element type " + std::to_string(subjectType) + " is not the type of bill item " +
                          std::to_string(qtyId) + " (" + std::to_string(item.elementType) + ")");
        if (IsNullField(row, "ObjectElementTypeID")) {
            if (item.originalRow)
                dict.Fail(i, "QtyID", "a second original quantity of bill item " + std::to_string(qtyId));
            item.originalRow = row;
            continue;
        }
        TChangeRow change;
        change.dictRow = row;
        change.objectType = row->GetAsInteger("ObjectElementTypeID");
        if (!IsKnownElementTypeID(change.objectType))
            dict.Fail(i, "ObjectElementTypeID", "unknown element type id " + std::to_string(change.objectType));
        // Only a deduction (-1) or an addition (+1): any other value would be read by its sign alone.
        change.sign = dict.Integer(i, "Sign");
        if (change.sign != -1 && change.sign != 1)
            dict.Fail(i, "Sign",
                      "value " + row->GetAsString("Sign") + " is neither -1 (a deduction) nor 1 (an addition)");
        change.description = TextField(row, "Description");
        item.changes.push_back(std::move(change));
    }
    for (const auto& [id, item] : itemById)
        if (!item->originalRow)
            throw EQTKTakeoffError("table \"ElementQtyDict\", bill item " + std::to_string(id) +
                                   ": no original quantity in \"InternalQtyDict\"");

    for (int i = 0; i < calcRules.Table()->GetRowCount(); ++i) {
        IRDXRecord* row = calcRules.Table()->GetRow(i);
        const int qtyId = calcRules.Integer(i, "InternalQtyID");
        if (!dict.Table()->GetRecordByID(qtyId))
            calcRules.Fail(i, "InternalQtyID", "no row " + std::to_string(qtyId) + " in \"InternalQtyDict\"");
        if (!IsNullField(row, "CalcRuleID")) {
            const int ruleId = row->GetAsInteger("CalcRuleID");
            const IRDXRecord* named = ruleNames.Table()->GetRecordByID(ruleId);
            if (!named)
                calcRules.Fail(i, "CalcRuleID", "no row " + std::to_string(ruleId) + " in \"CalcRule\"");
            std::string strategy = TextField(named, "StrategyName");
            if (strategy.empty())
                throw EQTKTakeoffError("table \"CalcRule\", rule " + std::to_string(ruleId) +
                                       ", field \"StrategyName\": no value");
            rules.ruleNames.emplace(row, std::move(strategy));
        }
        const IRDXRecord* internalQty = dict.Table()->GetRecordByID(qtyId);
        CheckMatchIdentifiers(rules.ruleSet, *types.Table(), *internalQty, calcRules, i, carried);
        rules.ruleKinds.emplace(row, std::pair{FieldValueInteger(internalQty, "SubjectElementTypeID", -1),
                                               FieldValueInteger(internalQty, "ObjectElementTypeID", -1)});
        rules.ruleRows[qtyId].push_back(row);
        rules.ruleNumbers.emplace(row, i + 1);
        rules.allRuleRows.push_back(row);
    }

    // Every element type billed or deducting has a dictionary row (the
    // matcher types its identifiers through it). Elements of a type the
    // table neither bills nor deducts need none: they are left out of the
    // bill (RunTakeoff names them) and stay in the model for the others.
    std::set<int> used;
    for (const auto& [type, items] : rules.items) {
        used.insert(type);
        for (const TBillItem& item : items)
            for (const TChangeRow& change : item.changes)
                used.insert(change.objectType);
    }
    std::set<int> known;
    for (int i = 0; i < types.Table()->GetRowCount(); ++i)
        known.insert(types.Integer(i, "ElementTypeID"));
    for (int i = 0; i < model.GetElementCount(); ++i) {
        const IQTKElementDrawObj* element = model.GetElement(i);
        const int type = element->GetElementTypeID();
        if (known.count(type))
            continue;
        // An element refused for its type bills nothing: it is billed last, failing whole naming why.
        if (type == CQTKUntypedElement) {
            if (rules.items.emplace(type, std::vector<TBillItem>{}).second)
                rules.phases.push_back(type);
            continue;
        }
        if (used.count(type))
            throw EQTKTakeoffError("table \"ElementTypeDict\": no row for element type " + std::to_string(type) + " (" +
                                   GetElementTypeName(type) + ", element " + std::to_string(element->GetIndexKey()) +
                                   ")");
        rules.unlisted[type].push_back(element->GetIndexKey());
    }
    return rules;
}

// Up to five element ids (sorted) and "..." after them when there are more, closed: "1, 2, ...)".
std::string BriefIdsClosed(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    std::string text;
    for (size_t k = 0; k < std::min<size_t>(ids.size(), 5); ++k)
        text += (k ? ", " : "") + std::to_string(ids[k]);
    return text + (ids.size() > 5 ? ", ...)" : ")");
}

// Each type left out for want of an "ElementTypeDict" row is named once, with its elements.
void WarnOfUnlistedTypes(const TRuleTable& rules, const TQTKHostMessageCallback& messages)
{
    if (!messages)
        return;
    for (const auto& [type, ids] : rules.unlisted)
        messages("warning: element type " + std::to_string(type) + " (" + GetElementTypeName(type) +
                 "): the rule table has no row for it in \"ElementTypeDict\" and no item bills or deducts it, so " +
                 std::to_string(ids.size()) + (ids.size() == 1 ? " element is" : " elements are") + " left out (" +
                 BriefIdsClosed(ids));
}

// A material that no match expression of its element's kind names is matched as none of the
// materials they name, so the items matched on it are not billed for it: each such material is
// named once, with the kinds and elements that have it. Kinds whose expressions name no material
// are not looked at.
template <class TBilled>
void WarnOfUnnamedMaterials(const TQTKElementModel& model, const TRuleTable& rules, const TBilled& billed,
                            const TQTKHostMessageCallback& messages)
{
    std::map<int, std::vector<std::string>> named;  // by element type
    for (const IRDXRecord* row : rules.allRuleRows) {
        const auto [subjectType, objectType] = rules.ruleKinds.at(row);
        for (const auto& [field, type] :
             {std::pair{"SubjectMatchExpr", subjectType}, std::pair{"ObjectMatchExpr", objectType}})
            for (std::string& text : FindMatchTexts(TextField(row, field), "Material"))
                if (auto& list = named[type]; std::find(list.begin(), list.end(), text) == list.end())
                    list.push_back(std::move(text));
    }
    struct TUnnamed {
        std::string material;
        std::set<int> types;
        std::vector<int> elements;
    };
    std::vector<TUnnamed> unnamed;
    for (int i = 0; i < model.GetElementCount(); ++i) {
        const IQTKElementDrawObj* element = model.GetElement(i);
        const auto names = named.find(element->GetElementTypeID());
        if (names == named.end() || names->second.empty() || !billed(element))
            continue;
        std::string material;
        try {
            material = TrimMatchText(GetCalcEDO(element->GetRecord(), true)->GetMaterial());
        } catch (const std::exception&) {
            continue;  // the element's items report what its object raises
        }
        if (std::find(names->second.begin(), names->second.end(), material) != names->second.end())
            continue;
        auto it =
            std::find_if(unnamed.begin(), unnamed.end(), [&](const TUnnamed& u) { return u.material == material; });
        if (it == unnamed.end())
            it = unnamed.insert(unnamed.end(), TUnnamed{material, {}, {}});
        it->types.insert(element->GetElementTypeID());
        it->elements.push_back(element->GetIndexKey());
    }
    for (const TUnnamed& u : unnamed) {
        std::string text = "warning: material " + Quoted(VisibleText(u.material)) + ": no match expression of ";
        std::string namedTexts;
        for (const int type : u.types) {
            text += (type == *u.types.begin() ? "" : ", ") + GetElementTypeName(type);
            for (const std::string& name : named.at(type))
                if (namedTexts.find(Quoted(name)) == std::string::npos)
                    namedTexts += (namedTexts.empty() ? "" : ", ") + Quoted(name);
        }
        text += " names it (they name " + namedTexts + "), so the items matched on the material are not billed for " +
                std::to_string(u.elements.size()) + (u.elements.size() == 1 ? " element (" : " elements (") +
                BriefIdsClosed(u.elements);
        if (messages)
            messages(text);
    }
}

// ---------------------------------------------------------------------------
// Matchers: every worker keeps its own (a matcher evaluates on one thread at
// a time); the strategy cache behind them is shared.

class TMatcherSet {
public:
    TMatcherSet(const TRuleTable& rules, TQTKStrategyCache& cache)
    {
        for (IRDXRecord* row : rules.allRuleRows)
            matchers_[row] =
                std::make_unique<TQTKInternalQtyCalcRule>(rules.ruleSet, RecordRef(row), &cache, GetCalculatorModule());
    }
    TQTKInternalQtyCalcRule& Of(IRDXRecord* row) { return *matchers_.at(row); }

private:
    std::map<IRDXRecord*, std::unique_ptr<TQTKInternalQtyCalcRule>> matchers_;
};

// The first rule row of an internal quantity that matches (subject alone
// when object is nil); nil when none does.
TQTKInternalQtyCalcRule* FirstMatch(const TRuleTable& rules, TMatcherSet& matchers, int internalQtyId,
                                    IRDXRecord* subject, IRDXRecord* object)
{
    const auto it = rules.ruleRows.find(internalQtyId);
    if (it == rules.ruleRows.end())
        return nullptr;
    for (IRDXRecord* row : it->second) {
        TQTKInternalQtyCalcRule& matcher = matchers.Of(row);
        const char* field = "SubjectMatchExpr";
        try {
            if (!matcher.SubjectMatches(subject))
                continue;
            field = "ObjectMatchExpr";
            if (object && !matcher.ObjectMatches(object))
                continue;
        } catch (const EPXEZeroDivisor& error) {
            throw std::runtime_error("table \"InternalQtyCalcRule\", row " + std::to_string(rules.ruleNumbers.at(row)) +
                                     ", field " + Quoted(field) + ": " + error.what());
        }
        return &matcher;
    }
    return nullptr;
}

// The "StrategyName" of a rule row's "CalcRuleID"; empty when the row computes nothing.
TQTKBillText RuleNameOf(const TRuleTable& rules, const IRDXRecord* row)
{
    if (const auto known = rules.ruleNames.find(row); known != rules.ruleNames.end())
        return known->second;
    if (IsNullField(row, "CalcRuleID"))
        return {};
    const IRDXTable* names = rules.ruleSet->GetDatabase()->GetTable("CalcRule");
    return TextField(names->GetRecordByID(row->GetAsInteger("CalcRuleID")), "StrategyName");
}

std::string ElementName(const IQTKElementDrawObj* element)
{
    return element ? TextField(element->GetRecord(), "Name") : std::string();
}

std::string ElementLabel(const IQTKElementDrawObj* element)
{
    std::string label = std::to_string(element->GetIndexKey());
    const std::string name = ElementName(element);
    if (!name.empty())
        label += " " + name;
    return label + " (" + GetElementTypeName(element->GetElementTypeID()) + ")";
}

// An amount beyond the range of a number (an infinite or an undefined one)
// is no quantity: the item fails rather than bill it.
void ThrowOnNoNumber(double amount)
{
    if (!std::isfinite(amount))
        throw std::runtime_error("the quantity is not a finite number (" + FloatToStr(amount) + ")");
}

// A rule that measures what an object element takes from the subject or
// adds to it asserts its object first: named as an original quantity, which
// the take-off runs without one, it says so.
bool AssertsItsObject(const EQTKAssertionFailed& error)
{
    const std::string_view what = error.what();
    return what.starts_with("Assertion failed: subject && object (") ||
           what.starts_with("Assertion failed: object (") || what.starts_with("Assertion failed: object != nullptr (");
}

struct TRunContext {
    const TQTKElementModel& model;
    const TQTKTakeoffOptions& options;
    const TRuleTable& rules;
    TQTKStrategyCache& cache;
    std::set<std::string> unregisteredNames{};  // filled before the run
    // The items each fallback for a storey's external-wall loops served (element id, code).
    std::mutex fallbackLock{};
    std::map<TQTKOutlineFallback, std::set<std::pair<int, std::string>>> fallbacks{};
};

// One bill item of one subject, as the host computes it. Whatever a rule or
// an element object raises, at any step of the item (matching, preparing the
// element for the quantity, the details, the rules, freeing what the item
// kept), fails this item only.
TQTKTakeoffItem ComputeItem(TRunContext& run, TMatcherSet& matchers, const IQTKElementDrawObj& element,
                            IQTKCalculatorEDO& edo, const TBillItem& bill, bool& applies, TQTKQtyPending& pending)
{
    pending = TQTKQtyPending::No;
    IRDXRecord* subject = element.GetRecord();
    TQTKTakeoffItem item;
    item.qtyId = bill.id;
    item.code = bill.code;
    item.description = bill.description;
    item.unit = bill.unit;
    applies = true;

    TQTKBillText rule;
    std::string step = "original quantity";
    const auto fail = [&](const char* what) {
        if (!item.failure.empty())
            return;
        item.failure = "element " + ElementLabel(&element) + ", item " + bill.code + " " + bill.description +
                       ", rule " + (rule.empty() ? std::string("(calculator)") : rule.str()) + ", " + step + ": " +
                       what;
        // A floor area's later items that read the area this item was adding up fail as it did.
        if (auto* floorArea = dynamic_cast<TQTKFloorAreaCalcEDO*>(&edo))
            floorArea->ItemFailed(item.failure);
    };
    try {
        const int originalId = bill.originalRow->GetID();
        TQTKInternalQtyCalcRule* original = FirstMatch(run.rules, matchers, originalId, subject, nullptr);
        if (!original) {
            applies = false;  // the table does not bill this item for such an element
            return item;
        }
        rule = RuleNameOf(run.rules, original->GetRow().get());
        const int recordId = subject->GetID();
        TQTKEdoGlobalData* data = GetEdoGlobalData(recordId);
        data->SetCurQty(bill.code, bill.code, bill.description);
        data->SetIsExprMode(true);
        TakeOutlineFallbacks();  // the item's own, with the details or without
        edo.ResetForQty(bill.row);

        double net = 0.0;
        TakeThreadGeometryFailures();
        if (rule.empty()) {
            const std::optional<double> value = GetOriginalQtyByQtyId(&edo, bill.id);
            if (!value)
                throw std::runtime_error("no original quantity");
            net = *value;
        } else {
            item.unregistered = run.unregisteredNames.count(rule) > 0;
            try {
                net = original->GetStrategy()->Calculate(RecordRef(subject), RecordRef(), run.rules.business,
                                                         run.rules.ruleSet);
            } catch (const EQTKAssertionFailed& error) {
                if (AssertsItsObject(error))
                    throw std::runtime_error("rule " + rule + " needs an object element");
                throw;
            }
        }
        ThrowOnGeometryFailures();
        ThrowOnNoNumber(net);
        const double gross = net;
        const TQTKBillText originalRule = rule;
        double changed = 0.0;  // the sum of the changes' sizes
        std::string text;
        if (!data->GetShownExprText(bill.code, text))
            text = FloatToStr(RoundBill(net * bill.toBill));
        else
            text = BillExpression(text, net * bill.toBill, bill.toBill);
        // The item's text is read: the changes below are written into it by their amounts, so the
        // texts their rules would build (a second boolean for a column's deduction) are not asked for.
        data->SetIsExprMode(false);

        for (const TChangeRow& changeRow : bill.changes) {
            TRecordList related;
            edo.GetRelatedByType(changeRow.objectType, &related);
            for (const RecordRef& object : related) {
                TQTKInternalQtyCalcRule* matcher =
                    FirstMatch(run.rules, matchers, changeRow.dictRow->GetID(), subject, object.get());
                if (!matcher)
                    continue;
                rule = RuleNameOf(run.rules, matcher->GetRow().get());
                if (rule.empty())
                    continue;  // the table computes nothing for this pair
                const IQTKElementDrawObj* other = GetRecordDrawObj(object.get());
                step = "object " + std::to_string(object->GetID());
                item.unregistered = item.unregistered || run.unregisteredNames.count(rule) > 0;
                const double amount = matcher->GetStrategy()->Calculate(RecordRef(subject), object, run.rules.business,
                                                                        run.rules.ruleSet);
                ThrowOnGeometryFailures();
                ThrowOnNoNumber(amount);
                net += changeRow.sign * amount;
                changed += std::fabs(amount);
                if (amount == 0.0 && !run.options.details)
                    continue;
                TQTKTakeoffChange change;
                change.objectId = object->GetID();
                change.objectName = ElementName(other);
                change.objectType = other ? other->GetElementTypeID() : changeRow.objectType;
                change.rule = rule;
                change.description = changeRow.description;
                change.sign = changeRow.sign;
                change.amount = amount * bill.toBill;
                // A deduction that gives back (a negative amount) reads as an addition.
                if (amount != 0.0)
                    text += Format(changeRow.sign * amount < 0 ? "-%g<%s>" : "+%g<%s>",
                                   {RoundBill(std::fabs(change.amount)), change.description.str()});
                item.changes.push_back(std::move(change));
            }
        }
        // No item is billed below nothing: what the changes take beyond the original quantity by
        // more than the rounding of their sums is a fault of the rules or the model, which fails the
        // item; within it, the item is nothing.
        if (net < 0.0 && gross >= 0.0) {
            if (-net <= 1e-9 * (gross + changed)) {
                net = 0.0;
            } else {
                rule = originalRule;
                step = "net quantity";
                throw std::runtime_error("the changes take " + FloatToStr((gross - net) * bill.toBill) + " " +
                                         bill.unit.str() + " from an original quantity of " +
                                         FloatToStr(gross * bill.toBill) + " " + bill.unit.str());
            }
        }
        item.changes.shrink_to_fit();
        item.quantity = net * bill.toBill;
        ThrowOnNoNumber(item.quantity);
        item.expression = std::move(text);
        item.expression.shrink_to_fit();  // kept to the end of the take-off, written piece by piece
        edo.AddQtyItem(bill.code.str(), item.quantity);
        GEdoQtyManager().Add(false, element.GetElementTypeID(), bill.code.str(),
                             TQTKInternalQtyEntry{recordId, item.quantity});
        if (const std::vector<TQTKOutlineFallback> fallbacks = TakeOutlineFallbacks(); !fallbacks.empty()) {
            std::lock_guard guard(run.fallbackLock);
            for (const TQTKOutlineFallback& fallback : fallbacks)
                run.fallbacks[fallback].emplace(element.GetIndexKey(), bill.code.str());
        }
    } catch (const EQTKQuantityPending& error) {
        pending = error.When();
        fail(error.what());
    } catch (const std::exception& error) {
        fail(error.what());
    } catch (...) {
        fail("an unknown error");
    }
    try {
        edo.FreeCalcCache();
    } catch (const std::exception& error) {
        step = "freeing the item's calculators";
        fail(error.what());
    }
    return item;
}

bool HasFailure(const TQTKTakeoffElement& element)
{
    return std::any_of(element.items.begin(), element.items.end(),
                       [](const TQTKTakeoffItem& item) { return !item.failure.empty(); });
}

// What a worker's thread is computing, for the take-off's answer to a rule that reads a quantity an
// element object lacks (TPendingQuantities).
struct TItemsUnderWay {
    int recordId = -1;
    const std::vector<TBillItem>* bill = nullptr;
    size_t next = 0;  // bill items from here on are still to come
};
thread_local TItemsUnderWay GItemsUnderWay;

// The items of one element in bill order. An item that reads a quantity a later item of the element
// computes is computed again once the others are done (then it fails naming the quantity if that is
// still missing); the places of those that read a quantity of a later phase go to `laterPhase`,
// for the take-off to compute them once the phases are done.
TQTKTakeoffElement ComputeElement(TRunContext& run, TMatcherSet& matchers, const IQTKElementDrawObj& element,
                                  const std::vector<TBillItem>& bill, std::vector<size_t>& laterPhase)
{
    TQTKTakeoffElement result;
    result.id = element.GetIndexKey();
    result.name = ElementName(&element);
    result.type = element.GetElementTypeID();
    result.floorId = element.GetFloorID();
    Ref<IQTKCalculatorEDO> edo;
    try {
        edo = GetCalcEDO(element.GetRecord(), true);
        // The element's quantities start from its own state, whatever rules of
        // earlier elements left on it.
        edo->ClearQtyItems();
    } catch (const std::exception& error) {
        TQTKTakeoffItem item;
        item.failure = "element " + ElementLabel(&element) + ": " + error.what();
        result.items.push_back(std::move(item));
        return result;
    }
    GItemsUnderWay = {result.id, &bill, 0};
    std::vector<std::pair<size_t, const TBillItem*>> again;  // place in the bill, item
    for (const TBillItem& item : bill) {
        GItemsUnderWay.next = static_cast<size_t>(&item - bill.data()) + 1;
        bool applies = true;
        TQTKQtyPending pending = TQTKQtyPending::No;
        TQTKTakeoffItem computed = ComputeItem(run, matchers, element, *edo, item, applies, pending);
        if (!applies)
            continue;
        if (pending == TQTKQtyPending::LaterInElement)
            again.emplace_back(result.items.size(), &item);
        else if (pending == TQTKQtyPending::LaterPhase)
            laterPhase.push_back(result.items.size());
        result.items.push_back(std::move(computed));
    }
    GItemsUnderWay.next = bill.size();
    for (const auto& [place, item] : again) {
        bool applies = true;
        TQTKQtyPending pending = TQTKQtyPending::No;
        result.items[place] = ComputeItem(run, matchers, element, *edo, *item, applies, pending);
        if (pending == TQTKQtyPending::LaterPhase)
            laterPhase.push_back(place);
    }
    GItemsUnderWay = {};
    // The bill keeps every element's items to the end of the take-off: no spare room.
    result.items.shrink_to_fit();
    return result;
}

// Which quantities a take-off computes later than now: those of the element's own later items, and
// those its bill has for a kind whose phase comes later. Read by every worker; the phase is moved on
// while they all wait at its end.
class TPendingQuantities {
public:
    TPendingQuantities(const TRuleTable& rules, const std::vector<const std::vector<TBillItem>*>& phaseBills)
        : rules_(rules)
    {
        for (size_t p = 0; p < phaseBills.size(); ++p)
            if (!phaseBills[p]->empty())
                phaseOfType_[phaseBills[p]->front().elementType] = p;
        SetPendingQtyCheck(
            [this](int type, int recordId, std::string_view code) { return When(type, recordId, code); });
    }
    ~TPendingQuantities() { SetPendingQtyCheck(nullptr); }
    TPendingQuantities(const TPendingQuantities&) = delete;
    TPendingQuantities& operator=(const TPendingQuantities&) = delete;

    void SetPhase(size_t phase) { phase_.store(phase, std::memory_order_relaxed); }

private:
    TQTKQtyPending When(int type, int recordId, std::string_view code) const
    {
        const auto billed = [&](const std::vector<TBillItem>& bill, size_t from) {
            return std::any_of(bill.begin() + static_cast<std::ptrdiff_t>(std::min(from, bill.size())), bill.end(),
                               [&](const TBillItem& item) { return SameText(item.code.str(), code); });
        };
        const TItemsUnderWay& underWay = GItemsUnderWay;
        if (underWay.recordId == recordId && underWay.bill)
            return billed(*underWay.bill, underWay.next) ? TQTKQtyPending::LaterInElement : TQTKQtyPending::No;
        const auto phase = phaseOfType_.find(type);
        if (phase == phaseOfType_.end() || phase->second <= phase_.load(std::memory_order_relaxed))
            return TQTKQtyPending::No;
        return billed(rules_.items.at(type), 0) ? TQTKQtyPending::LaterPhase : TQTKQtyPending::No;
    }

    const TRuleTable& rules_;
    std::map<int, size_t> phaseOfType_;
    std::atomic<size_t> phase_{0};
};

// Indexes 0 ... count - 1 (neighbouring ones mostly neighbours in the building) cut into one stretch
// per worker; worker k starts on stretch k, so that it keeps to one part of the building, where the
// element objects, their cached solids and the memory behind them are the ones it made and used
// (on another worker's part they would pass between processors, and two workers would wait for
// each other's preparations of the same neighbours). A worker takes a run of a quarter of what is
// left of a stretch; done with its own, it takes runs of the others' in turn, which shrink to
// single indexes at the end.
class TStretches {
public:
    TStretches(size_t count, size_t workers) : stretches_(std::make_unique<TStretch[]>(workers)), workers_(workers)
    {
        for (size_t k = 0; k < workers; ++k) {
            stretches_[k].next.store(count * k / workers, std::memory_order_relaxed);
            stretches_[k].end = count * (k + 1) / workers;
        }
    }

    // Calls each(i) for the indexes worker `worker` takes, until none is left.
    template <class TEach>
    void Run(size_t worker, const TEach& each)
    {
        for (size_t k = 0; k < workers_; ++k) {
            TStretch& stretch = stretches_[(worker + k) % workers_];
            size_t begin = stretch.next.load(std::memory_order_relaxed);
            while (begin < stretch.end) {
                const size_t taken = std::max<size_t>(1, (stretch.end - begin) / 4);
                if (!stretch.next.compare_exchange_weak(begin, begin + taken, std::memory_order_relaxed))
                    continue;
                for (size_t i = begin; i < begin + taken; ++i)
                    each(i);
                begin = stretch.next.load(std::memory_order_relaxed);
            }
        }
    }

private:
    // Each on a cache line of its own: the workers take from theirs all the time.
    struct alignas(64) TStretch {
        std::atomic<size_t> next{0};
        size_t end = 0;
    };
    std::unique_ptr<TStretch[]> stretches_;
    size_t workers_;
};

// Runs work(0) ... work(count - 1) on up to `threads` threads, the calling
// one among them, each keeping to a stretch of the indexes (TStretches: the
// walls of the external loops come in loop order, the related lists in record
// order); returns when all are done. Threads the system cannot start leave
// their stretches to the others (as when the objects are freed, the workers'
// start hook is not asked: it counts the workers). What work raises is its
// own affair: it is to catch it.
void RunOnThreads(int threads, size_t count, const std::function<void(size_t)>& work)
{
    if (count == 0)
        return;
    // A helper keeps the details of what it computes to itself, as the workers do.
    const auto help = [](const std::function<void()>& run) {
        TQTKDeductDetailContainer details;
        SetDeductDetailContainer(&details);
        run();
        SetDeductDetailContainer(nullptr);
    };
    const size_t helpers = std::min<size_t>(static_cast<size_t>(std::max(1, threads)), count);
    TStretches stretches(count, helpers);
    RunSharedOut(
        helpers, helpers, 1, [&](size_t worker) { stretches.Run(worker, work); }, help);
}

// Makes the related list of every element Billed takes, in record order on up to `threads` threads.
// An element whose object or list cannot be made meets that again, and reports it, with its items.
// A solid operation that fails here is dropped with the thread's other failures, as in the set-up
// steps before: a list once made is not made again, so no item meets it.
// The lists of the elements that search their whole storey come last, in a pass of their own: their
// search reads the test box of every element of the storey, which each element keeps once its own
// list has read it; read first, it built the solids of the whole storey, and the solid cache had let
// most of them go again before their own blocks were reached.
// That pass walks the building backwards, from the end that the first pass has just left: it meets
// first the blocks whose solids are still in the cache, and it leaves in the cache those of the
// building's first blocks, where the phases begin (the wall face finishes read the walls' relation
// solids). Walked forwards, it met first the blocks let go longest ago, and each phase that reads
// relation solids built those of every block again.
// On several threads, the searches of the whole storeys are made before that pass, each once, in
// the order the pass first needs them, storeys side by side (MakeStoreySearchNow).
template <class TBilled>
void MakeRelatedLists(const TQTKElementModel& model, const TBilled& billed, int threads)
{
    const size_t count = static_cast<size_t>(model.GetElementCount());
    enum class TStep { Lists, StoreySearches, WholeStoreyLists };
    for (const TStep step : {TStep::Lists, TStep::StoreySearches, TStep::WholeStoreyLists}) {
        const bool wholeStorey = step != TStep::Lists;
        if (step == TStep::StoreySearches && threads < 2)
            continue;
        RunOnThreads(threads, count, [&](size_t i) {
            const IQTKElementDrawObj* element = model.GetElement(static_cast<int>(wholeStorey ? count - 1 - i : i));
            if (!billed(element) || SearchesWholeStorey(element->GetElementTypeID()) != wholeStorey)
                return;
            try {
                if (step == TStep::StoreySearches)
                    MakeStoreySearchNow(element->GetRecord());
                else
                    GetCalcEDO(element->GetRecord(), true)->GetRelatedCount();
            } catch (...) {
            }
            TakeThreadGeometryFailures();
        });
    }
    // Only the lists of elements the take-off does not bill (none, without a floor chosen) read
    // the storeys' searches from here on.
    ForgetStoreySearches();
}

constexpr int CWallType = 0;

// Makes the objects of the building's walls ready, from the last record back, on up to `threads`
// threads. A wall's object lives to the end of the take-off: made here, before the first solid of
// the related lists, the walls' objects lie together; made among those solids, which the solid cache
// lets go of again, they were laid between the holes and a large building's peak memory grew (100k
// square: 8 MB). An element whose object cannot be made reports that with its items.
void MakeWallsReady(const TQTKElementModel& model, int threads)
{
    const size_t count = static_cast<size_t>(model.GetElementCount());
    RunOnThreads(threads, count, [&](size_t i) {
        const IQTKElementDrawObj* element = model.GetElement(static_cast<int>(count - 1 - i));
        if (element->GetElementTypeID() != CWallType)
            return;
        try {
            GetCalcEDO(element->GetRecord(), true);
        } catch (...) {
        }
        TakeThreadGeometryFailures();
    });
}

struct TFloorInfo {
    int id = 0;
    std::string name;
    int order = 0;
};

std::map<int, TFloorInfo> ReadFloors(const TQTKElementModel& model)
{
    std::map<int, TFloorInfo> floors;
    const IRDXTable* table = model.GetBusiness()->GetTable("Floor");
    for (int i = 0; table && i < table->GetRowCount(); ++i) {
        const IRDXRecord* row = table->GetRow(i);
        floors[row->GetID()] = TFloorInfo{row->GetID(), TextField(row, "Name"), i};
    }
    return floors;
}

// One warning per fallback for a storey's external-wall loops, naming the items it served, in
// storey and wall order (the same on any number of threads).
void WarnOutlineFallbacks(const TRunContext& run, const std::map<int, TFloorInfo>& floors)
{
    if (!run.options.messages)
        return;
    for (const auto& [fallback, items] : run.fallbacks) {
        const auto floor = floors.find(fallback.floorId);
        std::string text =
            "floor " + (floor != floors.end() ? floor->second.name : std::to_string(fallback.floorId)) +
            (fallback.wallId == 0 ? ": items measured with their rules' fallbacks for the building outline (the "
                                    "storey's external walls close no loop):"
                                  : ": external wall " + std::to_string(fallback.wallId) +
                                        " stands on no loop of the storey's external walls; items that took both its "
                                        "sides as outside:");
        const char* separator = " ";
        for (const auto& [id, code] : items) {
            text += separator + std::to_string(id) + " " + code;
            separator = ", ";
        }
        run.options.messages(text);
    }
}

// One warning per property an element leaves to its stated default and a measure read, and per
// property of an element a match expression read as empty, in element order. Which item read it
// first depends on the threads (an element object reads its properties once, for whichever item
// asks first): the warning names the element and the field.
void WarnDefaultedProps(const TRunContext& run)
{
    if (!run.options.messages)
        return;
    const std::vector<TQTKDefaultedRead> defaulted = GetDefaultedReads();
    std::set<std::pair<int, std::string_view>> stated;
    for (const TQTKDefaultedRead& read : defaulted)
        stated.emplace(read.element, read.prop->name);
    for (const TQTKEmptyMatchRead& read : GetEmptyMatchReads()) {
        // One that the measures take a stated default for is named so, below.
        if (stated.count({read.element, read.name}))
            continue;
        const IQTKElementDrawObj* element = run.model.FindElement(read.element);
        run.options.messages(NoValueText(read.element, element ? element->GetElementTypeID() : -1, "props." + read.name,
                                         "the match expressions that read it read it as empty"));
    }
    for (const TQTKDefaultedRead& read : defaulted) {
        const IQTKElementDrawObj* element = run.model.FindElement(read.element);
        run.options.messages(NoValueText(read.element, element ? element->GetElementTypeID() : read.prop->type,
                                         "props." + std::string(read.prop->name),
                                         "measured " + std::string(read.prop->taken)));
    }
}

// A balcony that no element names in "CompositeEDOPID", and a composite element (a foundation, a
// pile cap, a trench, an insulating wall, a backfill) without a unit, measure what their parts would
// make up as 0: each billed one is named once, in element order, unless it is refused or an item of
// its own fails (which names it already).
template <class TBilled>
void WarnOfElementsWithoutParts(const TRunContext& run, const TBilled& billed, const TQTKTakeoffResult& result)
{
    constexpr int CBalconyType = 10;
    if (!run.options.messages)
        return;
    std::set<int> named;
    for (const EQTKModelError& refusal : run.model.GetRefusals())
        named.insert(refusal.Element());
    for (const TQTKTakeoffElement& element : result.elements)
        if (HasFailure(element))
            named.insert(element.id);
    const IRDXTable* table = run.model.GetElementTable();
    const bool partsNamed = table && table->FindField("CompositeEDOPID");
    std::map<int, std::string> warnings;  // by element id
    for (int i = 0; i < run.model.GetElementCount(); ++i) {
        const IQTKElementDrawObj* element = run.model.GetElement(i);
        const int type = element->GetElementTypeID();
        if ((type != CBalconyType && !IsCompositeType(type)) || !billed(element) || named.count(element->GetIndexKey()))
            continue;
        std::string lacked;
        if (type == CBalconyType) {
            if (!partsNamed || GetCompositeChildRecords(element->GetRecord())->GetRowCount() == 0)
                lacked = "parts (no element names it in \"CompositeEDOPID\")";
        } else if (GetCompositeUnitDrawObjs(element).empty()) {
            lacked = "units (no " + GetElementTypeName(GetCompositeUnitType(type)) + " has it as its \"parent\")";
        }
        if (!lacked.empty())
            warnings.emplace(element->GetIndexKey(), "warning: element " + std::to_string(element->GetIndexKey()) +
                                                         " (" + GetElementTypeName(type) + ") has no " + lacked +
                                                         ": what they would make up is measured 0");
    }
    for (const auto& [id, warning] : warnings)
        run.options.messages(warning);
}

std::set<int> SelectFloors(const std::map<int, TFloorInfo>& floors, const std::vector<std::string>& wanted)
{
    std::set<int> selected;
    for (const std::string& name : wanted) {
        bool found = false;
        for (const auto& [id, floor] : floors)
            if (floor.name == name || std::to_string(id) == name) {
                selected.insert(id);
                found = true;
            }
        if (!found)
            throw EQTKTakeoffError("no floor named " + Quoted(name));
    }
    return selected;
}

}  // namespace

void ThrowOnGeometryFailures()
{
    const std::vector<TQTKGeometryFailure> failures = TakeThreadGeometryFailures();
    if (failures.empty())
        return;
    const TQTKGeometryFailure& failure = failures.front();
    const char* operation = failure.kind == CVRMBoolUnion       ? "union"
                            : failure.kind == CVRMBoolIntersect ? "intersection"
                                                                : "subtraction";
    std::string text = std::string("the solid ") + operation + " failed";
    if (failure.objectId >= 0)
        text += " (object " + std::to_string(failure.objectId) + ")";
    throw std::runtime_error(text);
}

// Earthwork objects made before now counted working face and slopes whatever
// "EarthworkCalcSetting" says; each builds its geometry again as the settings
// say, once, before any item is computed. An element whose object cannot be
// made reports that with its items.
void BringInEarthworkSettings(const TQTKElementModel& model)
{
    for (int i = 0; i < model.GetElementCount(); ++i) {
        const IQTKElementDrawObj* element = model.GetElement(i);
        if (element->GetElementTypeID() < 40 || element->GetElementTypeID() > 46)
            continue;
        try {
            if (const auto earthwork = RefCast<IQTKCalcSettingAffectedCalcEDO>(GetCalcEDO(element->GetRecord(), true)))
                earthwork->UpdateByCalcSetting();
        } catch (const std::exception&) {
        }
    }
}

Ref<TRDXDatabase> ReadRuleSet(const std::filesystem::path& file)
{
    try {
        return LoadRDXDatabaseFile(file, CRuleSetName);
    } catch (const std::exception& error) {
        throw EQTKTakeoffError(file.string() + ": " + error.what());
    }
}

void AttachRuleSet(TQTKElementModel& model, const std::filesystem::path& file, std::vector<std::string>* warnings)
{
    AttachRuleSet(model, ReadRuleSet(file), file, warnings);
}

void AttachRuleSet(TQTKElementModel& model, Ref<TRDXDatabase> read, const std::filesystem::path& file,
                   std::vector<std::string>* warnings)
{
    try {
        TRDXModel& rdx = *model.GetRDXModel();
        TRDXDatabase* ruleSet = AttachRDXDatabase(rdx, std::move(read), 1);
        for (const char* name : CBusinessTables)
            if (Ref<TRDXTable> table = ruleSet->RemoveTable(name))
                model.GetBusiness()->AddTable(std::move(table));
        rdx.Validate();
        // A setting whose value no rule knows would be read as off or as a
        // default: the rule set is refused instead.
        if (const std::optional<std::string> bad = FindBadSettingValue(*ruleSet))
            throw EQTKTakeoffError(*bad);
        const std::vector<std::string> unread = FindUnreadRuleTables(rdx, *ruleSet);
        if (warnings)
            for (const std::string& warning : unread)
                warnings->push_back(file.string() + ": " + warning);
    } catch (const std::exception& error) {
        throw EQTKTakeoffError(file.string() + ": " + error.what());
    }
}

// The element objects never run in detail mode here: the solids they would record for a viewer
// (each original quantity's and each deduction's) are no part of a bill, whose details are its own
// change rows, and reading more of the neighbours for them could fail an item that the bill
// without details bills.
TQTKTakeoffResult RunTakeoff(const TQTKElementModel& model, const TQTKTakeoffOptions& options)
{
    const TRuleTable rules = ReadRuleTable(model);
    const std::map<int, TFloorInfo> floors = ReadFloors(model);
    const std::set<int> selected = SelectFloors(floors, options.floors);
    const auto billed = [&](const IQTKElementDrawObj* element) {
        return (selected.empty() || selected.count(element->GetFloorID()) > 0) &&
               !rules.unlisted.count(element->GetElementTypeID());
    };

    TQTKStrategyCache cache;
    cache.ruleTable = TableRef(rules.ruleSet->GetDatabase()->GetTable("CalcRule"));
    cache.defaultStrategy = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(""));
    cache.strategyEntry = options.strategyEntry;

    TRunContext run{model, options, rules, cache};
    TQTKTakeoffResult result;
    // Rule names the library does not know answer with the neutral rule:
    // each is reported once, and the items it computes are marked.
    const auto isRegistered = options.isRegistered ? options.isRegistered : [](const std::string& name) {
        return GStrategyList().FindClass(name) != nullptr;
    };
    for (const IRDXRecord* row : rules.allRuleRows) {
        const std::string name = RuleNameOf(rules, row);
        if (name.empty())
            continue;
        if (!isRegistered(name) && run.unregisteredNames.insert(name).second)
            result.unregistered.push_back(name);
    }

    const auto stage = [&options](std::string_view name) {
        if (options.stage)
            options.stage(name);
    };
    stage("the element objects");
    model.Activate();
    TQTKCalculationScopeOptions scopeOptions;
    scopeOptions.session.business = rules.business;
    scopeOptions.session.calculatorSetting = rules.ruleSet;
    scopeOptions.session.multiThread = options.threads > 1;
    stage("the external wall loops");
    scopeOptions.session.externalWallInfos =
        BuildFloorExternalInfos(model, options.messages, static_cast<size_t>(std::max(1, options.threads)));
    scopeOptions.session.regions = model.GetRegions();
    scopeOptions.release = FreeCalcEDOs;
    scopeOptions.messages = options.messages;
    TQTKCalculationScope scope(std::move(scopeOptions));
    // The set-up steps' threads would each find the wide searchers at their first search, side by
    // side: they are found before, on a thread of their own while this one makes its matchers.
    std::future<void> wideSearchers;
    if (options.threads > 1) {
        try {
            wideSearchers = std::async(std::launch::async, FindWideSearchersNow);
        } catch (const std::system_error&) {
            FindWideSearchersNow();
        }
    }

    // Matchers of the calling thread; a match expression that does not
    // compile stops the take-off here. Whatever making them raises waits
    // until the wide searchers are found: what their search raised comes
    // first, as when it ran before.
    std::unique_ptr<TMatcherSet> mainMatchers;
    std::exception_ptr matchFault;
    try {
        mainMatchers = std::make_unique<TMatcherSet>(rules, cache);
    } catch (const EQTKMatchExprError& error) {
        matchFault =
            std::make_exception_ptr(EQTKTakeoffError(std::string("table \"InternalQtyCalcRule\": ") + error.what()));
    } catch (...) {
        matchFault = std::current_exception();
    }
    if (wideSearchers.valid())
        wideSearchers.get();
    if (matchFault)
        std::rethrow_exception(matchFault);

    stage("the wall objects");
    // Until the related lists are made, the set-up steps read related elements of the kinds they ask
    // only (SetRelatedByKindsBeforeLists).
    struct TByKindsScope {
        TByKindsScope() { SetRelatedByKindsBeforeLists(true); }
        ~TByKindsScope() { SetRelatedByKindsBeforeLists(false); }
        TByKindsScope(const TByKindsScope&) = delete;
        TByKindsScope& operator=(const TByKindsScope&) = delete;
    };
    std::optional<TByKindsScope> byKinds(std::in_place);
    MakeWallsReady(model, options.threads);

    stage("the earthwork settings");
    // The earthworks' solids change with their settings: what the searches by kinds found before is
    // forgotten.
    SetRelatedByKindsBeforeLists(true);
    BringInEarthworkSettings(model);

    // Every billed element's list of related elements is made before the first item, walking the
    // building in record order (block by block, storey by storey), on the take-off's threads. Each
    // kind's items ask for their related lists kind by kind, each kind over the whole building, and
    // the lists test the solids of the elements around: on a building larger than the relation
    // solids' cache each kind built again the solids of every element around its own. Made here,
    // each element's neighbours are tested while their solids are at hand. The lists are a function
    // of the model alone (their order and content do not depend on when they are made).
    stage("the related lists");
    byKinds.reset();
    MakeRelatedLists(model, billed, options.threads);

    WarnOfUnlistedTypes(rules, options.messages);
    WarnOfUnnamedMaterials(model, rules, billed, options.messages);

    // The external walls' sides read the walls' related lists and their outlines in plan: made after
    // the lists, the step builds no solid (made before them, it built the relation solids of every
    // wall, and a large building's cache had let those go again before the lists came to them).
    stage("the external wall sides");
    SetExternalWallSides(model, [&options](size_t count, const std::function<void(size_t)>& work) {
        RunOnThreads(options.threads, count, work);
    });

    // Subjects per phase in record-id order; a phase without subjects is
    // left out (the workers would only wait for each other at its end). The
    // ids are read once, here: they order the subjects, and the end of each
    // phase (while every worker waits) takes out their data by them.
    std::map<int, std::vector<std::pair<int, const IQTKElementDrawObj*>>> subjectsByType;
    for (int i = 0; i < model.GetElementCount(); ++i)
        if (const IQTKElementDrawObj* element = model.GetElement(i); billed(element))
            subjectsByType[element->GetElementTypeID()].emplace_back(element->GetIndexKey(), element);
    std::vector<std::vector<const IQTKElementDrawObj*>> phases;
    std::vector<std::vector<int>> phaseIds;
    std::vector<const std::vector<TBillItem>*> phaseBills;
    int total = 0;
    for (int type : rules.phases) {
        const auto found = subjectsByType.find(type);
        if (found == subjectsByType.end())
            continue;
        auto& keyed = found->second;
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<const IQTKElementDrawObj*> subjects;
        std::vector<int> ids;
        subjects.reserve(keyed.size());
        ids.reserve(keyed.size());
        for (const auto& [id, subject] : keyed) {
            ids.push_back(id);
            subjects.push_back(subject);
        }
        std::vector<std::pair<int, const IQTKElementDrawObj*>>().swap(keyed);
        total += static_cast<int>(subjects.size());
        phases.push_back(std::move(subjects));
        phaseIds.push_back(std::move(ids));
        phaseBills.push_back(&rules.items.at(type));
    }

    // Phases run one after another; within a phase the workers take subjects
    // in turn. The workers live through all phases, so that what each keeps
    // per thread (matchers, working lists of the geometry, freed memory) is
    // made once per take-off.
    // The results of all phases in one vector, phase after phase: the bill is put in order in place
    // (a second vector of a large building's elements would be made when the memory is at its highest).
    std::vector<TQTKTakeoffElement> computed(static_cast<size_t>(total));
    // By place in `computed`: whether an item of the element failed, noted while its items are at hand
    // (the bill's list of failures then reads the items of those elements only).
    std::vector<char> hasFailure(computed.size());
    std::vector<size_t> phaseStarts(phases.size());
    size_t widest = 0;
    for (size_t p = 0, start = 0; p < phases.size(); start += phases[p].size(), ++p) {
        phaseStarts[p] = start;
        widest = std::max(widest, phases[p].size());
    }
    // The items that read a quantity a later phase computes, computed again once the phases are done.
    TPendingQuantities pendingQuantities(rules, phaseBills);
    struct TWaitingItem {
        size_t element;  // place in `computed`
        size_t item;     // place among its items
        const IQTKElementDrawObj* drawObj;
        const std::vector<TBillItem>* bill;
    };
    std::mutex waitingLock;
    std::vector<TWaitingItem> waiting;
    // Counted only for a progress that is shown: every worker would write it with each element.
    std::atomic<int> done{0};
    const int workerCount = static_cast<int>(std::min<size_t>(std::max(1, options.threads), widest));
    // Each phase's subjects are taken in stretches (TStretches), worker k starting on stretch k in
    // every phase: a worker keeps to one part of the building from phase to phase.
    std::vector<std::unique_ptr<TStretches>> stretches(phases.size());
    for (size_t p = 0; p < phases.size(); ++p)
        stretches[p] = std::make_unique<TStretches>(phases[p].size(), static_cast<size_t>(workerCount));
    const auto work = [&](size_t p, size_t worker, TMatcherSet& matchers) {
        const auto& subjects = phases[p];
        const std::vector<TBillItem>& bill = *phaseBills[p];
        stretches[p]->Run(worker, [&](size_t i) {
            TQTKTakeoffElement& element = computed[phaseStarts[p] + i];
            std::vector<size_t> laterPhase;
            element = ComputeElement(run, matchers, *subjects[i], bill, laterPhase);
            if (!laterPhase.empty()) {
                std::lock_guard guard(waitingLock);
                for (const size_t item : laterPhase)
                    waiting.push_back({phaseStarts[p] + i, item, subjects[i], &bill});
            }
            hasFailure[phaseStarts[p] + i] = HasFailure(element);
            if (options.progress)
                options.progress(++done, total);
        });
    };
    std::vector<std::thread> workers;
    // What escapes a worker (items fail on their own; this is for what no
    // item owns) is raised on the calling thread after the join, never left
    // to end the process.
    std::mutex escapedLock;
    std::exception_ptr escaped;
    // At the end of each phase the caches of the solids the phase's elements
    // built for their own quantities are emptied, and the objects of the kinds
    // done let go of the originals they built on demand: the next kind's
    // elements build what they need. On the workers the cached solids are taken
    // out of their caches, and the originals out of their objects, while every
    // worker waits, and each worker frees its part of them as it goes on with
    // the next phase (freed while the others waited, the originals took most of
    // the wait).
    size_t phaseEndsSeen = 0;
    TQTKTakenSolids phaseSolids;
    // So is the session's per-record data of the kind's subjects (expression
    // texts, current quantity): the take-off has copied what it bills from it,
    // and a later kind's rule that writes on such a record's data gets a fresh
    // block, which nothing billed reads.
    std::vector<std::unique_ptr<TQTKEdoGlobalData>> phaseData;
    const auto takeSubjectData = [&](size_t phase) { return TakeEdoGlobalData(phaseIds[phase]); };
    const auto kindsToCome = [&](size_t phase) {
        TQTKElementTypeSet kinds;
        for (size_t later = phase + 1; later < phases.size(); ++later)
            if (const int type = phases[later].front()->GetElementTypeID(); type >= 0 && type < 256)
                kinds.set(static_cast<size_t>(type));
        return kinds;
    };
    // The objects of the kinds done that let go of their originals: visited while every worker
    // waits when few, else by all the workers in runs, in a step of their own before the next
    // phase (the barrier's next completion ends that step).
    constexpr size_t CSharedLetGo = 256, CLetGoRun = 64;
    TQTKRebuildableHolders phaseHeld;
    std::atomic<size_t> nextHeld{0};
    bool letGoStep = false;
    // The element objects no worker made, taken at the first step past the phases.
    std::vector<Ref<IQTKCalculatorEDO>> others;
    std::atomic<size_t> nextOther{0};
    constexpr size_t COtherRun = 256;
    const auto endOfStep = [&]() noexcept {
        if (letGoStep) {
            letGoStep = false;
            phaseHeld = TQTKRebuildableHolders();
            return;
        }
        if (phaseEndsSeen < phases.size()) {
            phaseSolids = TakeSolidCaches();
            phaseData = takeSubjectData(phaseEndsSeen);
            phaseHeld = TakeRebuildableHolders(kindsToCome(phaseEndsSeen));
            nextHeld.store(0, std::memory_order_relaxed);
            letGoStep = phaseHeld.Count() >= CSharedLetGo && workerCount > 1;
            if (!letGoStep)
                phaseHeld.LetGo(0, phaseHeld.Count(), &phaseSolids);
        } else if (phaseEndsSeen == phases.size()) {
            others = TakeAllCalcEDOs();
        }
        ++phaseEndsSeen;
        pendingQuantities.SetPhase(phaseEndsSeen);
    };
    std::barrier phaseEnd(std::max(1, workerCount), endOfStep);
    // Each worker past its last item (or stopped by what escaped it) counts
    // itself here: the calling thread then puts the bill together and hands it
    // to the host, and the workers free what they made.
    std::mutex pastLock;
    std::condition_variable pastChanged;
    size_t workersPast = 0;
    const auto countPast = [&]() {
        {
            std::lock_guard guard(pastLock);
            ++workersPast;
        }
        pastChanged.notify_one();
    };
    // The workers free what they made once the host has had the result (the bill written on all the
    // cores, and a host that ends the process there has nothing freed in vain).
    std::atomic<bool> resultHandedOver{false};
    std::exception_ptr hostFault;
    std::atomic<bool> cachesReleased{false};
    TQTKTakenSolids endSolids;
    std::atomic<size_t> workerNumbers{0};
    if (workerCount > 1) {
#if defined(__GLIBC__)
        // The workers' booleans free and take again blocks of some size all the time: glibc
        // would give a worker's freed memory back to the system at each such free and fault
        // it in again at the next, which costs more than the work itself on several threads.
        // Keep it for reuse for the rest of the process.
        mallopt(M_TOP_PAD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
        const auto workOnThread = [&]() {
            const size_t number = workerNumbers++;
            TQTKDeductDetailContainer details;
            SetDeductDetailContainer(&details);
            bool past = false;
            try {
                {
                    const TQTKDetailModeScope noDetailSolids(false);  // see RunTakeoff
                    TMatcherSet matchers(rules, cache);
                    for (size_t p = 0; p < phases.size(); ++p) {
                        work(p, number, matchers);
                        phaseEnd.arrive_and_wait();
                        // Read by every worker before any arrives again.
                        TQTKTakenSolids letGo;
                        if (letGoStep) {
                            for (size_t begin; (begin = nextHeld.fetch_add(CLetGoRun)) < phaseHeld.Count();)
                                phaseHeld.LetGo(begin, begin + CLetGoRun, &letGo);
                            phaseEnd.arrive_and_wait();
                        }
                        letGo.Free(0, 1);
                        phaseSolids.Free(number, static_cast<size_t>(workerCount));
                        for (size_t i = number; i < phaseData.size(); i += static_cast<size_t>(workerCount))
                            phaseData[i].reset();
                    }
                }
                past = true;
                countPast();
                resultHandedOver.wait(false);
                // The workers free the element objects each made, side by side
                // and step by step (QTKCalcEDORelease.h), before they end; the
                // scope frees what is left.
                std::vector<Ref<IQTKCalculatorEDO>> own = TakeOwnCalcEDOs();
                // The objects the set-up steps made on their own threads and on this one (nearly all
                // of them: the related lists make every billed element's object) are taken by one
                // worker once all have taken their own, and shared out in runs of neighbours; the
                // scope freed them on its own after the workers ended, while the bill waited.
                phaseEnd.arrive_and_wait();
                for (size_t begin; (begin = nextOther.fetch_add(COtherRun)) < others.size();)
                    for (size_t i = begin; i < std::min(begin + COtherRun, others.size()); ++i)
                        own.push_back(std::move(others[i]));
                for (Ref<IQTKCalculatorEDO>& edo : own)
                    edo->ClearCalcCache();
                phaseEnd.arrive_and_wait();
                for (Ref<IQTKCalculatorEDO>& edo : own)
                    edo->GetElementDrawObj()->SetCalcEDO(nullptr);
                phaseEnd.arrive_and_wait();
                // The shared solid caches are taken by one worker and freed by all.
                if (!cachesReleased.exchange(true)) {
                    endSolids = TakeAllSolidCaches();
                    ReleaseCalcEDOCaches();
                }
                phaseEnd.arrive_and_wait();
                endSolids.Free(number, static_cast<size_t>(workerCount));
                own.clear();
                // Nothing reads the records' session data any more: each worker frees its
                // part of it (QTKEdoGlobalDataRelease.h), the scope what is left.
                phaseEnd.arrive_and_wait();
                ReleaseEdoGlobalData(number, static_cast<size_t>(workerCount));
            } catch (...) {
                {
                    std::lock_guard guard(escapedLock);
                    if (!escaped)
                        escaped = std::current_exception();
                }
                phaseEnd.arrive_and_drop();
                if (!past)
                    countPast();
            }
            SetDeductDetailContainer(nullptr);
        };
        // As many workers as the system lets us start; those that do not
        // start leave the phases to the others (or to this thread when none
        // started).
        for (int t = 0; t < workerCount; ++t) {
            try {
                workers.push_back(options.startThread ? options.startThread(workOnThread) : std::thread(workOnThread));
            } catch (const std::exception&) {
                if (options.messages)
                    options.messages("only " + std::to_string(t) + " of " + std::to_string(workerCount) +
                                     " threads could be started; the take-off goes on with those");
                for (int missing = workerCount - t; missing > 0; --missing)
                    phaseEnd.arrive_and_drop();
                break;
            }
        }
    }
    if (workers.empty()) {
        const TQTKDetailModeScope noDetailSolids(false);  // see RunTakeoff
        for (size_t p = 0; p < phases.size(); ++p) {
            pendingQuantities.SetPhase(p);
            work(p, 0, *mainMatchers);
            EmptySolidCaches();
            takeSubjectData(p);  // freed at once
            LetGoOfRebuildableOriginals(kindsToCome(p));
        }
    }
    {
        std::unique_lock guard(pastLock);
        pastChanged.wait(guard, [&] { return workersPast == workers.size(); });
    }
    const bool complete = [&] {
        std::lock_guard guard(escapedLock);
        return !escaped;
    }();
    if (complete && !waiting.empty()) {
        // Every phase is done (the workers wait for the bill): what the items read is there now, or
        // is missing for good (read as the rules read an absent quantity). In bill order of the
        // elements' places, on this thread.
        pendingQuantities.SetPhase(phases.size());
        std::sort(waiting.begin(), waiting.end(), [](const TWaitingItem& a, const TWaitingItem& b) {
            return std::tie(a.element, a.item) < std::tie(b.element, b.item);
        });
        const TQTKDetailModeScope noDetailSolids(false);  // see RunTakeoff
        for (const TWaitingItem& w : waiting) {
            TQTKTakeoffItem& item = computed[w.element].items[w.item];
            const auto bill =
                std::find_if(w.bill->begin(), w.bill->end(), [&](const TBillItem& b) { return b.id == item.qtyId; });
            try {
                const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(w.drawObj->GetRecord(), true);
                GItemsUnderWay = {w.drawObj->GetIndexKey(), w.bill, w.bill->size()};
                bool applies = true;
                TQTKQtyPending pending = TQTKQtyPending::No;
                item = ComputeItem(run, *mainMatchers, *w.drawObj, *edo, *bill, applies, pending);
            } catch (const std::exception& error) {
                item.failure = "element " + ElementLabel(w.drawObj) + ": " + error.what();
            }
            GItemsUnderWay = {};
            hasFailure[w.element] = HasFailure(computed[w.element]);
        }
    }
    if (complete) {
        // The bill: floors in table order, elements by record id (each element's
        // floor looked up once, the elements put in order in place).
        std::vector<std::tuple<int, int, size_t>> billOrder;  // floor order, record id, place in `computed`
        billOrder.reserve(computed.size());
        for (TQTKTakeoffElement& element : computed) {
            const auto floor = floors.find(element.floorId);
            element.floorName = floor != floors.end() ? floor->second.name : std::string();
            billOrder.emplace_back(floor != floors.end() ? floor->second.order : -1, element.id, billOrder.size());
        }
        std::sort(billOrder.begin(), billOrder.end());
        // Place k takes the element at billOrder[k]'s place, cycle by cycle.
        std::vector<bool> placed(computed.size());
        for (size_t first = 0; first < computed.size(); ++first) {
            if (placed[first])
                continue;
            TQTKTakeoffElement held = std::move(computed[first]);
            for (size_t k = first;;) {
                placed[k] = true;
                const size_t from = std::get<2>(billOrder[k]);
                if (from == first) {
                    computed[k] = std::move(held);
                    break;
                }
                computed[k] = std::move(computed[from]);
                k = from;
            }
        }
        std::vector<const TFloorInfo*> billedFloors;
        for (const auto& [id, floor] : floors)
            if (selected.empty() || selected.count(id))
                billedFloors.push_back(&floor);
        std::sort(billedFloors.begin(), billedFloors.end(), [](auto* a, auto* b) { return a->order < b->order; });
        for (const TFloorInfo* floor : billedFloors)
            result.floorNames.push_back(floor->name);
        for (size_t k = 0; k < computed.size(); ++k) {
            result.quantityCount += static_cast<int>(computed[k].items.size());
            if (hasFailure[std::get<2>(billOrder[k])])
                for (const auto& item : computed[k].items)
                    if (!item.failure.empty()) {
                        ++result.failedCount;
                        result.failures.push_back(item.failure);
                    }
        }
        result.elements = std::move(computed);
        result.missingSettings = GetMissingSettingTables();
        result.settingDefaults = GetSettingDefaults();
        WarnOutlineFallbacks(run, floors);
        WarnDefaultedProps(run);
        WarnOfElementsWithoutParts(run, billed, result);
        // What the host raises there reaches the caller once the workers, which wait for the
        // hand-over, are done.
        if (options.finished) {
            try {
                options.finished(result);
            } catch (...) {
                hostFault = std::current_exception();
            }
        }
    }
    resultHandedOver = true;
    resultHandedOver.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    if (escaped)
        std::rethrow_exception(escaped);
    if (hostFault)
        std::rethrow_exception(hostFault);
    return result;
}
