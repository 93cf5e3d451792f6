/*
 * Loads a model, prints a table of its elements by type and storey, and then lists on the error
 * stream what would make its measures fail. The summary is printed before the faults are gathered,
 * so a model that loads with faults still has its table. The exit code is 0 only when the output
 * was written and no refused element, bad solid or lacking property was found.
 */
#include "Tools/qtkcalc/CheckCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iomanip>
#include <map>
#include <mutex>
#include <ostream>
#include <set>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/Runtime/SysUtils.h"
#include "Tools/qtkcalc/CommandOutput.h"
#include "Tools/qtkcalc/TerminalProgress.h"
#include "Tools/qtkcalc/TextColumns.h"

CLI::App* AddCheckCommand(CLI::App& app, std::string& modelPath)
{
    auto* check = app.add_subcommand("check", "Load a building model and print a summary of it");
    check->add_option("MODEL", modelPath, "The model file (JSON)")->required();
    return check;
}

namespace {

// Gives a storey's name, or "floor 7" for id 7 when the table, its record or the Name field is
// absent or the name is null. The heading and the column widths both come from this label, so they
// agree.
std::string FloorLabel(const TQTKElementModel& model, int floor)
{
    if (floor == 0)
        return "no floor";
    const IRDXTable* floors = model.GetRDXModel()->FindTable("Floor");
    const IRDXRecord* record = floors ? floors->GetRecordByID(floor) : nullptr;
    if (record && floors->FindField("Name") && !record->IsNull("Name"))
        return VisibleText(record->GetAsString("Name"));
    return "floor " + std::to_string(floor);
}

void PrintSummary(const std::string& path, const TQTKElementModel& model, std::ostream& out)
{
    // Both maps and the set are ordered, so rows run by type id and columns by floor id. Counting
    // through [] creates a missing entry at 0 before raising it.
    std::map<int, std::map<int, int>> counts;  // type -> floor -> count
    std::set<int> floors;
    for (int i = 0; i < model.GetElementCount(); ++i) {
        const IQTKElementDrawObj* e = model.GetElement(i);
        ++counts[e->GetElementTypeID()][e->GetFloorID()];
        floors.insert(e->GetFloorID());
    }
    out << "model " << path << ": " << model.GetElementCount() << " elements on " << floors.size() << " floors\n";
    // A storey's column is as wide as its name (in terminal cells) and two
    // more, at least 10, so that long names stay apart.
    std::map<int, int> widths;
    // A name of 12 cells gives a column of 14; one of 5 would give 7 and is raised to 10.
    for (int floor : floors)
        widths[floor] = std::max(10, DisplayWidth(FloorLabel(model, floor)) + 2);
    out << std::left << std::setw(6) << "type" << std::setw(26) << "element";
    // The names are padded by PadLeft because setw counts characters of the string, not terminal
    // cells, and would shift the headings of names in wide or multi-byte characters. The counts
    // below are plain digits, so setw serves there.
    for (int floor : floors)
        out << PadLeft(FloorLabel(model, floor), widths[floor]);
    out << std::right << std::setw(8) << "total" << '\n';
    for (const auto& [type, byFloor] : counts) {
        out << std::left << std::setw(6) << type << std::setw(26) << GetElementTypeName(type) << std::right;
        int total = 0;
        for (int floor : floors) {
            // A type need not occur on every storey; the gap is printed as 0 to keep the columns
            // in line.
            auto it = byFloor.find(floor);
            const int n = it == byFloor.end() ? 0 : it->second;
            out << std::setw(widths[floor]) << n;
            total += n;
        }
        out << std::setw(8) << total << '\n';
    }
    const TVRMBox3d box = model.GetTotalBox();
    // Without a valid box its corners mean nothing, so the line is left out.
    if (box.IsValid())
        out << "box (" << FloatToStr(box.min.x) << ", " << FloatToStr(box.min.y) << ", " << FloatToStr(box.min.z)
            << ") - (" << FloatToStr(box.max.x) << ", " << FloatToStr(box.max.y) << ", " << FloatToStr(box.max.z)
            << ") mm\n";
}

}  // namespace

int RunCheckCommand(const std::string& modelPath, std::ostream& out, std::ostream& err, bool showProgress)
{
    // Declared before `shown`, which is given this lock, so that it is destroyed after it.
    std::mutex errLock;
    TTerminalProgress shown(err, "check", errLock);
    try {
        // Without showProgress an empty callback is passed, and the reading reports nothing.
        const Ref<TQTKElementModel> model = TQTKElementModel::LoadFromFile(
            modelPath, CQTKMaxInputFileSize, showProgress ? shown.ModelReading("") : TQTKModelReadProgress());
        // The progress display is ended before anything else is printed, here and in both
        // handlers, so that its line does not mix with the summary or an error.
        shown.Finish();
        const bool written = WriteOutput(out, err, "check", [&] { PrintSummary(modelPath, *model, out); });
        // Notes are for information and do not affect the exit code.
        for (const std::string& note : model->GetNotes())
            err << "qtkcalc check: " << modelPath << ": note: " << VisibleText(note) << '\n';
        // Elements whose data cannot be what they say, solids that bound no volume and properties
        // that measures need and elements lack: the model loads, and what needs them fails. Each
        // is listed, then how many there are.
        std::vector<std::string> refused, bad, lacked;
        for (const EQTKModelError& refusal : model->GetRefusals())
            refused.emplace_back(VisibleText(refusal.what()));
        for (int i = 0; i < model->GetElementCount(); ++i) {
            const IQTKElementDrawObj* element = model->GetElement(i);
            // One element can add several texts to either list, so the totals count solids and
            // properties, not elements.
            for (const std::string& fault : SolidFaultsOf(element))
                bad.push_back(VisibleText(fault));
            for (const std::string& text : LackedPropsOf(element))
                lacked.push_back(VisibleText(text));
        }
        // Prints the texts and then a closing line in the singular or plural, or nothing for an
        // empty list. Two bad solids end with "2 solids bound no volume: the items that need them
        // fail", a single one with "1 solid bounds no volume: the items that need it fail".
        const auto list = [&](const std::vector<std::string>& texts, const char* one, const char* many,
                              const char* rest) {
            for (const std::string& text : texts)
                err << "qtkcalc check: " << modelPath << ": " << text << '\n';
            if (!texts.empty())
                err << "qtkcalc check: " << modelPath << ": " << texts.size() << (texts.size() == 1 ? one : many)
                    << rest << (texts.size() == 1 ? "it" : "them") << " fail\n";
        };
        list(refused, " element is refused", " elements are refused", ": the items that measure ");
        list(bad, " solid bounds", " solids bound", " no volume: the items that need ");
        list(lacked, " property that measures need is", " properties that measures need are",
             " absent or null: the items that need ");
        return written && refused.empty() && bad.empty() && lacked.empty() ? 0 : 1;
    } catch (const EQTKModelError& error) {
        // This error can carry further messages besides its own, and they are printed after it,
        // one to a line; the general handler below has only what() to print.
        shown.Finish();
        err << "qtkcalc check: " << modelPath << ": " << VisibleText(error.what()) << '\n';
        for (const std::string& message : error.Following())
            err << "qtkcalc check: " << modelPath << ": " << VisibleText(message) << '\n';
        return 1;
    } catch (const std::exception& error) {
        shown.Finish();
        err << "qtkcalc check: " << modelPath << ": " << VisibleText(error.what()) << '\n';
        return 1;
    }
}
