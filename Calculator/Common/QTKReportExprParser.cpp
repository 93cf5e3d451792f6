/*
 * Evaluates a formula over an element's parameters and, on request, writes out the same formula
 * with the values filled in as report text. EvaluateFormula compiles the formula, answers each
 * parameter through ParamValue while the engine runs, and throws instead of returning a figure
 * when a parameter is absent or the result is not finite. Only then does TQTKDetailExprBuilder
 * walk the evaluated tree, so the text relies on the node values that the evaluation left behind.
 * Throughout the builder an empty string stands for a term of 0, and each operator decides whether
 * to drop it, write a 0 or vanish with it.
 */
#include "Calculator/Common/QTKReportExprParser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKRequiredProps.h"
#include "Host/RDX/PXEIntf.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SysUtils.h"

namespace {

// Half a unit of the fourth decimal: the texts round to 4 decimals, so a smaller value such as
// 0.00004 would print as 0 and is treated as no term at all.
constexpr double CZeroValue = 5e-5;

// Makes a single pass from left to right and never rescans what it has put in: "5---3" with "--"
// replaced by "+" gives "5+-3". The searched text must not be empty, because the position would
// then not advance.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to)
{
    std::string result;
    size_t at = 0;
    for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, at)) {
        result.append(text, at, hit - at).append(to);
        at = hit + from.size();
    }
    return result.append(text, at);
}

bool IsOperatorNodeKind(int kind)
{
    return kind == pnkUnaryPrefix || kind == pnkUnaryPostfix || kind == pnkBinary;
}

// A node that is not binary is taken to be unary, so callers establish first that it is an
// operator node; any other kind fails the assertion.
const TPXEOperator& OperatorOf(IPXENode* node)
{
    if (node->GetKind() == pnkBinary) {
        auto* binary = FastCast<IPXEBinaryNode>(node);
        QTK_ASSERT(binary != nullptr);
        return binary->GetOperator();
    }
    auto* unary = FastCast<IPXEUnaryNode>(node);
    QTK_ASSERT(unary != nullptr);
    return unary->GetOperator();
}

std::uint8_t GetNodePriority(IPXENode* node, int kind)
{
    QTK_ASSERT_MSG(IsOperatorNodeKind(kind), "not an operator node");
    return OperatorOf(node).priority;
}

IPXEFunctionNode& FunctionOf(IPXENode* node)
{
    auto* function = FastCast<IPXEFunctionNode>(node);
    QTK_ASSERT(function != nullptr);
    return *function;
}

// The names of the parameters under the node, in formula order, once each;
// with `zeroOnly` those whose value is 0.
void CollectParams(IPXENode* node, bool zeroOnly, std::vector<std::string>& names)
{
    // A missing operand ends the recursion here, so callers pass both children without checking
    // them.
    if (!node)
        return;
    if (node->GetKind() == pnkVariable) {
        const std::string name(node->GetText());
        // The test is for exactly 0, not for the CZeroValue tolerance, because only a true 0
        // explains a division without a finite result.
        if ((!zeroOnly || node->ComputeValue().AsFloat() == 0.0) &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        return;
    }
    if (node->GetKind() == pnkFunction) {
        IPXEFunctionNode& function = FunctionOf(node);
        for (int i = 0; i < function.GetArgCount(); ++i)
            CollectParams(function.GetArg(i), zeroOnly, names);
        return;
    }
    CollectParams(node->GetLeft(), zeroOnly, names);
    CollectParams(node->GetRight(), zeroOnly, names);
}

// The parameters of 0 in the divisors of 0 under the node (`zeros`), and the
// parameters of the divisors of 0 that hold none (`others`).
void CollectZeroDivisorParams(IPXENode* node, std::vector<std::string>& zeros, std::vector<std::string>& others)
{
    if (!node)
        return;
    if (node->GetKind() == pnkFunction) {
        IPXEFunctionNode& function = FunctionOf(node);
        for (int i = 0; i < function.GetArgCount(); ++i)
            CollectZeroDivisorParams(function.GetArg(i), zeros, others);
        return;
    }
    // The divisor is computed as a whole, so one that cancels out is found too: in h/(a-b) with a
    // and b both 3 the divisor is 0 although neither parameter is.
    if (node->GetKind() == pnkBinary && OperatorOf(node).symbol == "/" && node->GetRight() &&
        node->GetRight()->ComputeValue().AsFloat() == 0.0) {
        // Collected apart from `zeros`, so that an empty list tells that this very divisor has no
        // parameter of 0. In l/(a*b) with a = 0 and b = 2 only a is named; in h/(a-b) with both 3
        // the list stays empty and a and b go to `others`.
        std::vector<std::string> own;
        CollectParams(node->GetRight(), true, own);
        if (own.empty())
            CollectParams(node->GetRight(), false, others);
        for (std::string& name : own)
            if (std::find(zeros.begin(), zeros.end(), name) == zeros.end())
                zeros.push_back(std::move(name));
    }
    // The search goes on into both operands, the divisor included, because in a/(b/c) with c = 0
    // the failing division sits inside a divisor that is not 0 itself.
    CollectZeroDivisorParams(node->GetLeft(), zeros, others);
    CollectZeroDivisorParams(node->GetRight(), zeros, others);
}

std::string QuotedList(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
    return text;
}

// Why a formula has no finite value: the divisors of 0 by their parameters.
std::string UnevaluableReason(IPXENode* root)
{
    // Parameters that are 0 themselves are reported first, since they name the cause directly;
    // `others` serves only when no divisor holds one. With both lists empty, as for an overflow or
    // a divisor of constants, the general wording is left.
    std::vector<std::string> zeros, others;
    CollectZeroDivisorParams(root, zeros, others);
    if (!zeros.empty())
        return "it divides by " + QuotedList(zeros) + (zeros.size() == 1 ? ", which is 0" : ", which are 0");
    if (!others.empty())
        return "it divides by 0 (a divisor of " + QuotedList(others) + ")";
    return "its value is not a finite number";
}

}  // namespace

// ---------------------------------------------------------------------------
// TQTKParamElementDrawObjParser

TQTKParamElementDrawObjParser::TQTKParamElementDrawObjParser(IRDXRecord* record, const TParamPolyInfo* info)
    : record_(record), paramTable_(GetQTKModelRuntimeOptions().GetParamPolyParamTable()), info_(info)
{
}

double TQTKParamElementDrawObjParser::EvaluateFormula(std::string_view formula, bool buildExpression)
{
    IRDXEngine* engine = RDXEngine("");
    QTK_ASSERT_MSG(engine != nullptr, "no property-table engine");
    const Ref<IPXEParser> parser = engine->CreateParser();
    // Every name is accepted as a float at compile time, so an unknown parameter shows up only
    // when the evaluation asks for its value.
    parser->Compile(formula, [](std::string_view) { return pdtFloat; });
    // A parameter the element does not give is noted and the evaluation runs
    // to its end (nothing is thrown through the engine), then the formula
    // fails naming the first such parameter: 0 would bill a part of the
    // element as absent.
    std::optional<std::string> absent;
    // The callback refers to the local `absent`, so it must not be called once this method has
    // returned; the parser is local as well. Only the first missing name is kept, and 0 stands in
    // for the value until the evaluation ends.
    parser->SetValueCallback([this, &absent](IPXEIdentifierNode& node) {
        const std::optional<double> value = ParamValue(node.GetName());
        if (!value && !absent)
            absent = std::string(node.GetName());
        node.Value().SetAsFloat(value.value_or(0.0));
    });
    double result = parser->EvaluateFloat();
    // Checked before the finiteness test: the 0 standing in for an absent parameter may itself
    // cause a division by 0, which would then be reported as the reason instead of the absence.
    if (absent) {
        const int id = record_ ? record_->GetID() : 0;
        const std::string element = record_ ? "element " + std::to_string(id) + " (" +
                                                  GetElementTypeName(GetRecordElementTypeID(record_.get())) + "), "
                                            : std::string();
        throw EQTKPropAbsent(id, element + "field \"param.values\": the parameter \"" + *absent +
                                     "\" is absent, and the formula \"" + std::string(formula) + "\" names it");
    }
    // A formula without a value (a division by a parameter of 0) measures
    // nothing that can be billed: the item fails naming the formula and the
    // parameter, rather than bill 0.
    if (!std::isfinite(result))
        throw std::runtime_error("the formula \"" + std::string(formula) +
                                 "\" cannot be evaluated: " + UnevaluableReason(parser->GetRoot()));
    // A negative result counts as 0, for example -0.3. The clamp follows the finiteness test,
    // since otherwise minus infinity would pass as 0.
    if (result < 0.0)
        result = 0.0;
    // The text is built after the evaluation because the builder reads the values stored in the
    // nodes. A formula that failed above has already thrown and adds no item.
    if (buildExpression) {
        std::string text;
        TQTKDetailExprBuilder::BuildExpr(
            parser->GetRoot(), text, [this](IPXENode& node, std::string& varText) { FormatParamText(node, varText); });
        AddOriginalExprItem(record_.get(), text);
    }
    return result;
}

// One-off evaluation that sets no OnGetParamValue on its parser, so the parameters are looked up
// in `info`.
double TQTKParamElementDrawObjParser::CalcFormula(IRDXRecord* record, const TParamPolyInfo* info,
                                                  std::string_view formula, bool buildExpression)
{
    TQTKParamElementDrawObjParser parser(record, info);
    return parser.EvaluateFormula(formula, buildExpression);
}

// The element's own parameter set wins over the callback, which is asked only for names the set
// does not have. An empty result makes EvaluateFormula fail, so a parameter that really is 0 must
// be returned as 0.
std::optional<double> TQTKParamElementDrawObjParser::ParamValue(std::string_view name) const
{
    if (info_ && info_->HasProp(name))
        return info_->AsDouble(name);
    if (OnGetParamValue)
        return OnGetParamValue(name);
    return std::nullopt;
}

// Replaces the builder's plain number with the value and the parameter's display name. Without a
// parameter table the text stays as the builder made it.
void TQTKParamElementDrawObjParser::FormatParamText(IPXENode& node, std::string& text) const
{
    if (node.GetKind() != pnkVariable || !paramTable_)
        return;
    auto* variable = FastCast<IPXEIdentifierNode>(&node);
    QTK_ASSERT(variable != nullptr);
    // The row is looked up by the shape's id, 0 when there is no parameter set, together with the
    // parameter's code compared without regard to case.
    const std::string filter = Format("(%s=%d)and(SameText(%s, %s))", {"ParamPolyID", info_ ? info_->ParamPolyID() : 0,
                                                                       "ParamCode", QuotedStr(variable->GetName())});
    const ViewRef view = SyncCreateRdxStaticView(paramTable_.get(), filter);
    double value = node.GetValue().AsFloat();
    std::string name(variable->GetName());
    // Only a single matching row is used; with none or several, the value stays unconverted and
    // the name is the one in the formula. A row in mm turns 2500 into 2.5, rounded to 4 decimals.
    if (view && view->GetRowCount() == 1) {
        const IRDXRecord* row = view->GetRow(0);
        const bool millimetres = SameText(row->GetAsString("Unit"), "mm");
        value = FRound(millimetres ? value * 0.001 : value, 4, 1e-12);
        name = row->GetAsString("ParamName");
    }
    text = Format("%g<%s>", {value, name});
}

// ---------------------------------------------------------------------------
// TQTKDetailExprBuilder

TQTKDetailExprBuilder::TQTKDetailExprBuilder(TFormatVariable onFormatVariable)
    : OnFormatVariable(std::move(onFormatVariable))
{
}

// The tree must have been evaluated before. The text comes out empty when the whole formula
// reduces to a term of 0.
void TQTKDetailExprBuilder::BuildExpr(IPXENode* root, std::string& text, TFormatVariable onFormatVariable)
{
    QTK_ASSERT(root != nullptr);
    TQTKDetailExprBuilder builder(std::move(onFormatVariable));
    text = builder.BuildNodeText(root);
}

// Returns an empty string for a variable of 0 and for operators that reduce to nothing, and the
// calling method must handle that. Constants return their text even when they are 0.
std::string TQTKDetailExprBuilder::BuildNodeText(IPXENode* node)
{
    QTK_ASSERT(node != nullptr);
    switch (node->GetKind()) {
        case pnkConstant:
            return std::string(node->GetText());
        case pnkVariable: {
            const TPXEValue& value = node->GetValue();
            std::string text;
            if (node->GetDataType() == pdtInteger) {
                if (value.AsInteger() == 0)
                    return {};
                text = std::to_string(value.AsInteger());
            } else if (node->GetDataType() == pdtFloat) {
                if (std::fabs(value.AsFloat()) < CZeroValue)
                    return {};
                text = FRoundToStr(value.AsFloat(), 4, 1e-12);
            } else {
                text = std::string(node->GetText());
            }
            // Called only for values that are not dropped, so a parameter of 0 never reaches the
            // report with its name. The callback may replace the text entirely.
            if (OnFormatVariable)
                OnFormatVariable(*node, text);
            return text;
        }
        case pnkUnaryPrefix:
        case pnkUnaryPostfix:
            return BuildUnaryText(node);
        case pnkBinary:
            return BuildBinaryText(node);
        case pnkFunction:
            // IIF is not written as a call: the text of the branch that applies takes its place.
            return SameText(FunctionOf(node).GetFunction().name, "IIF") ? BuildIIFText(node) : BuildFunctionText(node);
        default:
            QTK_ASSERT_MSG(false, "unknown node kind");
            return {};
    }
}

std::string TQTKDetailExprBuilder::BuildUnaryText(IPXENode* node)
{
    const TPXEOperator& op = OperatorOf(node);
    QTK_ASSERT_MSG(op.placement == popPrefix || op.placement == popPostfix, "unknown operator placement");
    // A prefix operator has its operand on the right, a postfix operator on the left.
    std::string operand = BuildOperandText(node, op.placement == popPrefix ? node->GetRight() : node->GetLeft());
    // A sign before nothing (a term of 0) is nothing; other operators take a 0.
    if (operand.empty()) {
        if (op.symbol == "-" || op.symbol == "+")
            return {};
        operand.push_back('0');
    }
    if (op.placement == popPostfix)
        return operand.append(op.symbol);
    std::string text(op.symbol);
    return text.append(operand);
}

std::string TQTKDetailExprBuilder::BuildBinaryText(IPXENode* node)
{
    const std::string_view op = OperatorOf(node).symbol;
    const bool additive = op == "+" || op == "-";
    IPXENode* right = node->GetRight();
    // A constant 0 is returned as text, not as an empty string, so a+0 and a-0 are recognised here
    // and reduced to the left operand alone.
    if (additive && right && right->GetKind() == pnkConstant &&
        (right->GetDataType() == pdtInteger || right->GetDataType() == pdtFloat) &&
        std::fabs(right->GetValue().AsFloat()) < CZeroValue)
        return BuildNodeText(node->GetLeft());
    std::string l = BuildOperandText(node, node->GetLeft());
    std::string r = BuildOperandText(node, right);
    // A factor or dividend of 0 makes the whole term 0, so it disappears and an enclosing sum can
    // drop it in turn: with b = 0, a+b*c leaves just a.
    if ((op == "*" || op == "/") && (l.empty() || r.empty()))
        return {};
    // Only sums drop a term of 0; a comparison or a logical operator keeps it.
    if (!additive && !(op == "*" || op == "/")) {
        if (l.empty())
            l.push_back('0');
        if (r.empty())
            r.push_back('0');
    }
    // With a = 2 and b = 0, a+b gives "2"; with a = 0 and b = 3, a-b gives "-3". Two empty
    // operands leave the sum empty.
    std::string text;
    if (!l.empty() && !r.empty())
        text = l + std::string(op) + r;
    else if (!l.empty())
        text = l;
    else if (!r.empty())
        // Nothing less something is minus that something.
        text = op == "-" ? "-" + r : r;
    // Joins the signs that meet when an operand starts with a minus: "5--3" becomes "5+3" and
    // "5+-3" becomes "5-3". The order matters, because the first replacement can create a "+-", as
    // "5---3" does, which the second then resolves.
    return ReplaceAll(ReplaceAll(text, "--", "+"), "+-", "-");
}

// Puts back the brackets that the tree holds only as structure, judging by the priorities of the
// two operators. An empty operand gets none, so callers can still recognise it as 0.
std::string TQTKDetailExprBuilder::BuildOperandText(IPXENode* parent, IPXENode* child)
{
    std::string text = BuildNodeText(child);
    if (text.empty() || !IsOperatorNodeKind(child->GetKind()))
        return text;
    const std::uint8_t parentPriority = GetNodePriority(parent, parent->GetKind());
    const std::uint8_t childPriority = GetNodePriority(child, child->GetKind());
    bool brackets = childPriority < parentPriority;
    // At equal priority (a-b)-c is written a-b-c, since text reads from the left, while a-(b-c)
    // keeps its brackets. The test for a product under a division ignores the side, so (a*b)/c
    // keeps them as well.
    if (!brackets && childPriority == parentPriority && parent->GetKind() == pnkBinary &&
        child->GetKind() == pnkBinary) {
        const std::string_view parentOp = OperatorOf(parent).symbol;
        // a/(b*c) stays as written; so do a-(b-c) and a/(b/c), whose right
        // operand would otherwise change the value the text states.
        brackets = (parentOp == "/" && OperatorOf(child).symbol == "*") ||
                   ((parentOp == "-" || parentOp == "/") && child == parent->GetRight());
    }
    return brackets ? "(" + text + ")" : text;
}

std::string TQTKDetailExprBuilder::BuildFunctionText(IPXENode* node)
{
    IPXEFunctionNode& function = FunctionOf(node);
    std::string text(function.GetFunction().name);
    const int count = function.GetArgCount();
    for (int i = 0; i < count; ++i) {
        // An argument of 0 is written: SQR() is no expression.
        const std::string arg = BuildNodeText(function.GetArg(i));
        text += (i == 0 ? "(" : ", ") + (arg.empty() ? std::string("0") : arg);
    }
    // The opening bracket is written with the first argument, so a function without arguments is
    // just its name and needs no closing one.
    if (count > 0)
        text += ")";
    return text;
}

// Computes the condition again and writes only the branch it selects: IIF(H>3, A, B) with H = 2
// gives the text of B. The result is empty when that branch is a term of 0.
std::string TQTKDetailExprBuilder::BuildIIFText(IPXENode* node)
{
    IPXEFunctionNode& function = FunctionOf(node);
    QTK_ASSERT_MSG(function.GetArgCount() == 3, "IIF takes three arguments");
    const bool condition = function.GetArg(0)->ComputeValue().AsBoolean();
    return BuildNodeText(function.GetArg(condition ? 1 : 2));
}
