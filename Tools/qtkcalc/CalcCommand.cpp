/*
 * Runs one rule on a subject element, after any rules asked to run before it, and prints the
 * quantity. Run first loads the model and resolves every element id and rule text, then activates
 * the model, opens a calculation scope and runs the rules one after another on the same subject.
 * The scope holds what the rules share: settings, messages, expressions and deduction details.
 * Errors within the rules are reported with the rule's name, and earlier ones with the model's
 * path.
 */
#include "Tools/qtkcalc/CalcCommand.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalcStrategys.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExternalWallSides.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/ElementModel/QTKFloorExternalWalls.h"
#include "Host/QTKCommon/QTKCalculationScope.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/SysUtils.h"
#include "Tools/qtkcalc/CommandOutput.h"
#include "Tools/qtkcalc/QTKTakeoff.h"
#include "Tools/qtkcalc/TextColumns.h"

CLI::App* AddCalcCommand(CLI::App& app, TCalcCommandOptions& options)
{
    auto* calc = app.add_subcommand("calc", "Run one rule on one element (pair) of a model");
    calc->add_option("MODEL", options.modelPath, "The model file (JSON)")->required();
    calc->add_option("--rule", options.rule, "Rule name (a registered rule class)")->required();
    calc->add_option("--subject", options.subject, "Record id of the subject element")->required();
    // Held as an optional, so an id that was not given stays apart from an id of 0.
    calc->add_option("--object", options.object, "Record id of the object (deducting or related) element");
    // The texts are kept as typed here; Run splits each into rule and object and looks the object
    // up.
    calc->add_option("--first", options.first,
                     "A rule run before it on the same subject, with an object when given (RULE or RULE:OBJECT; "
                     "repeatable, in order)");
    calc->add_option("--rules", options.rulesPath, "Rule tables (JSON) whose settings the rules read");
    calc->add_flag("--expr", options.expr, "Print the calculation expression");
    calc->add_flag("--details", options.details, "Print the deduction details");
    return calc;
}

namespace {

// A --first argument after its object has been looked up. The pointer is borrowed from the model,
// which Run holds until the rules have finished; null means the rule runs without an object.
struct TFirstRule {
    std::string rule;
    const IQTKElementDrawObj* object = nullptr;
};

// The rule set a model carries: its first database after "Business", else
// the business database itself.
TableSourceRef RuleSetOf(const TQTKElementModel& model)
{
    const IRDXModel* rdx = model.GetRDXModel();
    for (int i = 0; i < rdx->GetDatabaseCount(); ++i) {
        IRDXDatabase* database = rdx->GetDatabaseByIndex(i);
        // Databases are compared by identity, so the business database is passed over wherever it
        // stands in the order. A model that has no other falls through to the return below.
        if (database != model.GetBusiness())
            return TableSourceRef(dynamic_cast<IRDXTableSource*>(database));
    }
    return TableSourceRef(model.GetBusiness());
}

std::string ElementLabel(const IQTKElementDrawObj& element)
{
    return std::to_string(element.GetIndexKey()) + " (" + GetElementTypeName(element.GetElementTypeID()) + ")";
}

// Numbers the lines from 1, though the container counts from 0. A detail without a record is
// printed as element 0, and one without a quantity code has no brackets.
void PrintDetails(const TQTKDeductDetailContainer& details, std::ostream& out)
{
    out << "details: " << details.GetCount() << '\n';
    for (int i = 0; i < details.GetCount(); ++i) {
        const TQTKDeductDetail* detail = details.GetItems(i);
        out << "  " << i + 1 << ". element " << (detail->GetRecord() ? detail->GetRecord()->GetID() : 0);
        if (!detail->GetQtyCode().empty())
            out << " [" << detail->GetQtyCode() << ']';
        out << ' ' << detail->GetDedcutExpr();
        // A detail gets at most one mark: one that is both original and an addition is shown as
        // original.
        if (detail->GetIsOriginalQty())
            out << " (original)";
        else if (detail->GetIsAddition())
            out << " (addition)";
        out << '\n';
    }
}

// Returns the command's exit code. What is thrown before the try block below leaves this function
// and is reported by RunCalcCommand; what is thrown inside it is reported here with the rule that
// was running.
int Run(const TCalcCommandOptions& options, std::ostream& out, std::ostream& err)
{
    const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(options.modelPath);
    // Neither these notes nor the rule table warnings below stop the run or change the exit code.
    for (const std::string& note : model->GetNotes())
        err << "qtkcalc calc: note: " << VisibleText(note) << '\n';
    std::vector<std::string> unread;
    if (!options.rulesPath.empty())
        AttachRuleSet(*model, options.rulesPath, &unread);
    for (const std::string& warning : unread)
        err << "qtkcalc calc: warning: " << VisibleText(warning) << '\n';
    const IQTKElementDrawObj* subject = model->FindElement(options.subject);
    if (!subject) {
        err << "qtkcalc calc: " << options.modelPath << ": no element with id " << options.subject << '\n';
        return 1;
    }
    const IQTKElementDrawObj* object = options.object ? model->FindElement(*options.object) : nullptr;
    // A null object alone does not tell a missing element from an option not given, so the option
    // is tested as well; without it the rule runs on the subject alone.
    if (options.object && !object) {
        err << "qtkcalc calc: " << options.modelPath << ": no element with id " << *options.object << '\n';
        return 1;
    }
    // Each --first text is resolved before any rule runs, so a mistyped one ends the command with
    // nothing calculated. "A:12" gives rule A with element 12 as its object; plain "A" leaves the
    // object null.
    std::vector<TFirstRule> firsts;
    for (const std::string& text : options.first) {
        const std::optional<TQTKRuleWithObject> named = ParseRuleWithObject(text);
        if (!named) {
            err << "qtkcalc calc: --first " << text << ": not RULE or RULE:OBJECT (an element id)\n";
            return 1;
        }
        TFirstRule first;
        first.rule = named->rule;
        if (named->object) {
            first.object = model->FindElement(*named->object);
            if (!first.object) {
                err << "qtkcalc calc: " << options.modelPath << ": no element with id " << *named->object << '\n';
                return 1;
            }
        }
        firsts.push_back(std::move(first));
    }
    // The --first rules are looked up as well as the main one, so an unregistered rule among them
    // also makes the exit code 2, even when the main rule is registered.
    std::vector<std::string> names;
    for (const TFirstRule& first : firsts)
        names.push_back(first.rule);
    names.push_back(options.rule);
    // A rule that is not registered is answered by the neutral rule: its 0 is printed, and the
    // command ends with 2, as a take-off whose bill holds such a rule does.
    bool unregistered = false;
    for (const std::string& name : names)
        if (!GStrategyList().FindClass(name)) {
            err << "qtkcalc calc: rule \"" << VisibleText(name) << "\" is not registered; the neutral rule answers 0\n";
            unregistered = true;
        }

    // Comes after the last check of the arguments, so a wrong id returns before the model is
    // activated.
    model->Activate();
    TQTKCalculationScopeOptions scopeOptions;
    scopeOptions.session.business = TableSourceRef(model->GetBusiness());
    scopeOptions.session.calculatorSetting = RuleSetOf(*model);
    scopeOptions.session.detailMode = options.details;
    // Holds `err` by reference; the caller's stream outlives the scope that keeps this callback.
    // It must be set before BuildFloorExternalInfos below, which is handed the same callback for
    // its own messages.
    scopeOptions.messages = [&err](std::string_view message) {
        err << "qtkcalc calc: " << VisibleText(message) << '\n';
    };
    scopeOptions.exprMode = options.expr;
    scopeOptions.release = FreeCalcEDOs;
    scopeOptions.session.externalWallInfos = BuildFloorExternalInfos(*model, scopeOptions.messages);
    scopeOptions.session.regions = model->GetRegions();
    // The options are moved from here, so every field has to be set above this line. The scope
    // lasts until Run returns, because its details and expression text are read when the result is
    // printed.
    TQTKCalculationScope scope(std::move(scopeOptions));
    SetExternalWallSides(*model);
    BringInEarthworkSettings(*model);

    // Names the rule to blame in the catch below. It starts as the main rule because the
    // preparation of the subject can throw before any rule has begun.
    std::string running = options.rule;
    try {
        // As the host begins an element: its quantities cleared once, then
        // reset for the quantity; the rules it reads from run first.
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(subject->GetRecord(), true);
        // Done once, ahead of the loop, and not repeated between rules: clearing again would
        // remove quantities the --first rules leave on the subject for the main rule to read.
        if (edo) {
            edo->ClearQtyItems();
            edo->ResetForQty(nullptr);
        }
        // A rule whose boolean the geometry refused fails, as its item fails in the take-off.
        TakeThreadGeometryFailures();
        for (const TFirstRule& first : firsts) {
            running = first.rule;
            // Opens the quantity under this rule's own name, so what it writes is kept apart from
            // the main rule's.
            scope.BeginQuantity(options.subject, first.rule);
            const Ref<IQTKCalcStrategy> rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(first.rule.c_str()));
            rule->Calculate(RecordRef(subject->GetRecord()),
                            RecordRef(first.object ? first.object->GetRecord() : nullptr), GBusiness(),
                            GCalculatorSetting());
            // Checked after each rule, while `running` still names it. A failure here also keeps
            // the later rules from running on what this one left.
            ThrowOnGeometryFailures();
        }
        running = options.rule;
        // Drops the details written by the --first rules, so that --details lists those of the
        // main rule alone.
        scope.Details().Clear();
        scope.BeginQuantity(options.subject, options.rule);
        const Ref<IQTKCalcStrategy> rule = Ref<IQTKCalcStrategy>::Adopt(GetStrategy(options.rule.c_str()));
        const double quantity =
            rule->Calculate(RecordRef(subject->GetRecord()), RecordRef(object ? object->GetRecord() : nullptr),
                            GBusiness(), GCalculatorSetting());
        // Stands before the printing, so a number whose geometry failed never reaches the output
        // as a quantity.
        ThrowOnGeometryFailures();
        const bool written = WriteOutput(out, err, "calc", [&] {
            out << "rule " << options.rule << " on element " << ElementLabel(*subject);
            if (object)
                out << " with element " << ElementLabel(*object);
            // The rule returns a bare number with no word of what it measures, so it is shown
            // under all three readings: 2000000 is 2000 m as a length, 2 m2 as an area and 0.002
            // m3 as a volume.
            out << '\n'
                << "quantity " << FloatToStr(quantity) << '\n'
                << "  as length " << FloatToStr(quantity) << " mm = " << MMToM(quantity) << " m\n"
                << "  as area   " << FloatToStr(quantity) << " mm2 = " << MM2ToM2(quantity) << " m2\n"
                << "  as volume " << FloatToStr(quantity) << " mm3 = " << MM3ToM3(quantity) << " m3\n";
            if (options.expr) {
                // Asks with the same subject and rule name that BeginQuantity was given above;
                // another pair would not name this quantity. The text is optional, and "(none)"
                // stands in when there is none.
                out << "expression " << scope.ExprText(options.subject, options.rule).value_or("(none)") << '\n';
                // The terms some rules write as items (over-height pieces, sides given back).
                const TQTKCalcInternalExprContainer& items = GetEdoGlobalData(options.subject)->GetExprContainer();
                for (int i = 0; i < items.GetCount(); ++i)
                    out << "  item " << items.GetItems(i)->GetExprText() << '\n';
            }
            if (options.details)
                PrintDetails(scope.Details(), out);
        });
        // Output that could not be written outweighs an unregistered rule: the code is 1, not 2.
        if (!written)
            return 1;
    } catch (const std::exception& error) {
        err << "qtkcalc calc: rule " << VisibleText(running) << " on element " << ElementLabel(*subject) << ": "
            << VisibleText(error.what()) << '\n';
        return 1;
    }
    return unregistered ? 2 : 0;
}

}  // namespace

// Catches what Run lets through, such as a model or rule table that cannot be loaded or a scope
// that cannot be set up. No rule is running then, so the message names the model file instead.
int RunCalcCommand(const TCalcCommandOptions& options, std::ostream& out, std::ostream& err)
{
    try {
        return Run(options, out, err);
    } catch (const std::exception& error) {
        err << "qtkcalc calc: " << options.modelPath << ": " << VisibleText(error.what()) << '\n';
        return 1;
    }
}
