/*
 * Decides whether a subject or object element record satisfies the match expressions stored on a
 * rule row. The constructor reads the two element types from the quantity dictionary row, compiles
 * both expressions and looks up the strategy of the rule id. During compilation ResolveMatchField
 * supplies the identifier types. A later match call goes through Evaluate, which publishes the
 * record to the value callback that both parsers share. The two free functions FindMatchTexts and
 * FindUnknownMatchIdentifiers inspect an expression's text without evaluating it against a record.
 */
#include "Calculator/Common/QTKCalcRule.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/RDX/RDXDataUtils.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/SysUtils.h"

namespace {

// The three placeholders of both messages are filled in the order element type description, rule
// row description, expression text. A changed text must keep that order, because Compile passes
// the same arguments to either one.
constexpr const char* CSubjectExprError = "构件[%s],中间量[%s],主体匹配表达式[%s]解析错误";
constexpr const char* CObjectExprError = "构件[%s],中间量[%s],客体匹配表达式[%s]解析错误";

// A missing record, an absent field and a null value all give an empty string, so callers can
// chain lookups without testing each one.
std::string TextOf(const IRDXRecord* record, std::string_view field)
{
    if (!record || !FieldExist(record, field) || record->IsNull(field))
        return {};
    return record->GetAsString(field);
}

// The result is a view into the caller's text, so it must not outlive that text; blank input gives
// an empty view.
std::string_view Trim(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

IRDXDatabase* DatabaseOf(const TableSourceRef& context)
{
    const TableSourceRef source = ResolveRuleContext(context);
    return source ? source->GetDatabase() : nullptr;
}

// The internal-quantity dictionary row of a rule row: its master
// "InternalQtyID", else the business dictionary's row of that id.
IRDXRecord* InternalQtyOf(const IRDXRecord* row)
{
    if (IRDXRecord* master = FindMasterRecord(row, "InternalQtyID"))
        return master;
    if (!FieldExist(row, "InternalQtyID") || row->IsNull("InternalQtyID"))
        return nullptr;
    const TableSourceRef business = GBusiness();
    const IRDXTable* dict = business ? FindTableNear(business->GetDatabase(), "InternalQtyDict") : nullptr;
    return dict ? dict->GetRecordByID(row->GetAsInteger("InternalQtyID")) : nullptr;
}

// The type dictionary row of an element type id; nil when none.
IRDXRecord* ElementTypeRow(const IRDXTable* dict, int elementTypeId)
{
    for (int i = 0; dict && i < dict->GetRowCount(); ++i)
        if (FieldValueInteger(dict->GetRow(i), "ElementTypeID", -1) == elementTypeId)
            return dict->GetRow(i);
    return nullptr;
}

}  // namespace

// Looks the name up in the type's own tables before the common one: with code "X" the order is
// X_GEO, X_QTK, Element, and the first table holding the field decides the data type. dataType is
// written only on success. A negative type id is simply not found, while an id absent from the
// dictionary is an assertion failure.
bool ResolveMatchField(const TableSourceRef& context, int elementTypeId, std::string_view fieldName, int& dataType)
{
    if (elementTypeId < 0)
        return false;
    const IRDXDatabase* database = DatabaseOf(context);
    const IRDXTable* dict = FindTableNear(database, "ElementTypeDict");
    QTK_ASSERT_MSG(dict != nullptr, "the rule context has no table \"ElementTypeDict\"");
    const IRDXRecord* typeRow = ElementTypeRow(dict, elementTypeId);
    QTK_ASSERT_MSG(typeRow != nullptr, "the element type is missing from \"ElementTypeDict\"");
    const std::string code = TextOf(typeRow, "Code");
    for (const std::string& tableName : {code + "_GEO", code + "_QTK", std::string("Element")}) {
        const IRDXTable* table = FindTableNear(database, tableName);
        if (const TRDXFieldDef* field = table ? table->FindField(fieldName) : nullptr) {
            dataType = RDXDataTypeToPXEDataType(field->type);
            return true;
        }
    }
    return false;
}

// Collects the string constants that the expression compares with the identifier, in the order met
// and without exact duplicates. An expression that does not parse gives an empty list.
std::vector<std::string> FindMatchTexts(std::string_view expression, std::string_view identifier)
{
    std::vector<std::string> texts;
    const Ref<IPXEParser> parser = RDXEngine("")->CreateParser();
    try {
        parser->Compile(Trim(expression));
    } catch (const EPXESyntaxError&) {
        return texts;
    }
    const auto isIdentifier = [&](const IPXENode* node) {
        return node && node->GetKind() == pnkVariable &&
               SameText(static_cast<const IPXEIdentifierNode*>(node)->GetName(), identifier);
    };
    const auto take = [&](const IPXENode* node) {
        if (!node || node->GetKind() != pnkConstant || node->GetDataType() != pdtString)
            return;
        std::string text = node->GetValue().ToString();
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    };
    // The operands beside the identifier: a text, or the items of a list ("in").
    const auto takeBeside = [&](const IPXENode* a, const IPXENode* b) {
        // Both orders are tried, so a constant to the left of the identifier counts as well as one
        // to its right.
        for (const auto& [id, other] : {std::pair{a, b}, std::pair{b, a}}) {
            if (!isIdentifier(id))
                continue;
            take(other);
            if (other && other->GetKind() == pnkFunction)
                for (int i = 0; i < static_cast<const IPXEFunctionNode*>(other)->GetArgCount(); ++i)
                    take(static_cast<const IPXEFunctionNode*>(other)->GetArg(i));
        }
    };
    const std::function<void(const IPXENode*)> walk = [&](const IPXENode* node) {
        if (!node)
            return;
        if (node->GetKind() == pnkBinary) {
            const std::string_view symbol = static_cast<const IPXEBinaryNode*>(node)->GetOperator().symbol;
            // "<>" is included because the result lists the texts mentioned, not the ones that
            // would match: comparing with A by "=" and with B by "<>" gives both A and B.
            if (symbol == "=" || symbol == "<>" || SameText(symbol, "in"))
                takeBeside(node->GetLeft(), node->GetRight());
        }
        if (node->GetKind() == pnkFunction) {
            const auto* call = static_cast<const IPXEFunctionNode*>(node);
            if (SameText(call->GetFunction().name, "SameText") && call->GetArgCount() == 2)
                takeBeside(call->GetArg(0), call->GetArg(1));
            // Arguments are walked too, so a comparison nested inside a call is found.
            for (int i = 0; i < call->GetArgCount(); ++i)
                walk(call->GetArg(i));
        }
        walk(node->GetLeft());
        walk(node->GetRight());
    };
    walk(parser->GetRoot());
    return texts;
}

std::vector<std::string> FindUnknownMatchIdentifiers(const TableSourceRef& context, int elementTypeId,
                                                     std::string_view expression)
{
    std::vector<std::string> unknown;
    const std::string_view text = Trim(expression);
    const IRDXTable* dict = FindTableNear(DatabaseOf(context), "ElementTypeDict");
    // An unknown type returns early because ResolveMatchField would assert on it. A negative id
    // goes on, and every identifier is then reported, since no field resolves for it.
    if (text.empty() || (elementTypeId >= 0 && !ElementTypeRow(dict, elementTypeId)))
        return unknown;
    try {
        RDXEngine("")->CreateParser()->Compile(text, [&](std::string_view name) {
            int dataType = 0;
            // Names differing only in case are reported once, in the spelling met first.
            if (!ResolveMatchField(context, elementTypeId, name, dataType) &&
                std::none_of(unknown.begin(), unknown.end(), [&](const std::string& u) { return SameText(u, name); }))
                unknown.emplace_back(name);
            // A type is returned for unknown names as well, so compilation goes on and one pass
            // can gather them all.
            return pdtInteger;
        });
    } catch (const EPXESyntaxError&) {
        // Names gathered before the syntax error are dropped.
        return {};
    }
    return unknown;
}

TQTKInternalQtyCalcRule::TQTKInternalQtyCalcRule(TableSourceRef context, RecordRef row, TQTKStrategyCache* cache,
                                                 TQTKStrategyModule module)
    : context_(std::move(context)), row_(std::move(row)), cache_(cache), module_(module)
{
    QTK_ASSERT(row_ != nullptr);
    if (const IRDXRecord* qty = InternalQtyOf(row_.get())) {
        // An absent type id becomes -1, for which no field resolves; the identifiers of that
        // expression then compile as integers.
        subjectTypeId_ = FieldValueInteger(qty, "SubjectElementTypeID", -1);
        objectTypeId_ = FieldValueInteger(qty, "ObjectElementTypeID", -1);
    }
    subjectExpr_ = Compile("SubjectMatchExpr", subjectTypeId_, CSubjectExprError);
    objectExpr_ = Compile("ObjectMatchExpr", objectTypeId_, CObjectExprError);
    const int ruleId =
        FieldExist(row_.get(), "CalcRuleID") && !row_->IsNull("CalcRuleID") ? row_->GetAsInteger("CalcRuleID") : -1;
    if (cache_)
        strategy_ = GetStrategyByRuleId(*cache_, ruleId, module_);
}

TQTKInternalQtyCalcRule::~TQTKInternalQtyCalcRule()
{
    // A strategy is shared by every matcher of its rule id: only the matcher
    // it points to may take itself off.
    if (strategy_ && strategy_->GetMatchRule() == this)
        strategy_->SetMatchRule(nullptr);
}

// Builds the parser of one expression field. The callback captures this object, so the parser is
// usable only while the matcher lives at the same address.
Ref<IPXEParser> TQTKInternalQtyCalcRule::Compile(std::string_view field, int elementTypeId, const char* messageFormat)
{
    std::string text(Trim(TextOf(row_.get(), field)));
    // A blank expression sets no condition and matches every record.
    if (text.empty())
        text = "True";
    Ref<IPXEParser> parser = RDXEngine("")->CreateParser();
    // A division by 0 decides nothing: the matching raises, naming the expression.
    parser->SetRaiseOnZeroDivisor(true);
    parser->SetValueCallback([this](IPXEIdentifierNode& node) {
        // Outside Evaluate there is no current record, and identifiers read as null.
        if (valueRecord_)
            GetMatchFieldValue(valueRecord_, valueDrawObj_, node.GetName(), node.Value(),
                               slots_[static_cast<size_t>(node.GetTag())]);
        else
            node.Value().SetNull();
    });
    try {
        parser->Compile(text, [this, elementTypeId](std::string_view name) {
            int dataType = 0;
            return ResolveMatchField(context_, elementTypeId, name, dataType) ? dataType : pdtInteger;
        });
    } catch (const std::exception&) {
        const IRDXRecord* qty = InternalQtyOf(row_.get());
        const IRDXRecord* typeRow = FindMasterRecord(qty, "SubjectElementTypeID");
        // Without a linked master record the type row is searched by id; if that fails too, its
        // description is left empty in the message.
        if (!typeRow && qty)
            typeRow = ElementTypeRow(FindTableNear(DatabaseOf(context_), "ElementTypeDict"),
                                     FieldValueInteger(qty, "SubjectElementTypeID", -1));
        throw EQTKMatchExprError(
            Format(messageFormat, {TextOf(typeRow, "Description"), TextOf(row_.get(), "Description"), text}));
    }
    // Both parsers share slots_, so numbering continues across them: with two identifiers in the
    // subject expression, the object expression starts at tag 2. The tag is an index, so it stays
    // valid while slots_ grows.
    for (int i = 0; i < parser->GetIdentifierCount(); ++i) {
        parser->GetIdentifier(i)->SetTag(static_cast<int>(slots_.size()));
        slots_.emplace_back();
    }
    return parser;
}

// The record is handed to the callback through members, so one matcher can evaluate only one
// record at a time.
bool TQTKInternalQtyCalcRule::Evaluate(IPXEParser& parser, IRDXRecord* record)
{
    valueRecord_ = record;
    valueDrawObj_ = GetRecordDrawObj(record);
    const bool result = parser.EvaluateBoolean();
    valueRecord_ = nullptr;
    valueDrawObj_ = nullptr;
    return result;
}

// Tests the candidate already set on the matcher.
bool TQTKInternalQtyCalcRule::ObjectMatches()
{
    return Evaluate(*objectExpr_, GetCandidate().get());
}

// Leaves the current candidate untouched, unlike the object overload that takes a record.
bool TQTKInternalQtyCalcRule::SubjectMatches(IRDXRecord* subject)
{
    return Evaluate(*subjectExpr_, subject);
}

bool TQTKInternalQtyCalcRule::ObjectMatches(IRDXRecord* object)
{
    // The object stays the candidate after the call, so later code reading GetCandidate sees it.
    SetCandidate(RecordRef(object));
    return ObjectMatches();
}
