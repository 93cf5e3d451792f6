/*
 * Finds what a rule set or a model holds that the rules would pass over, by comparing its tables,
 * fields and rows with a fixed list of settings tables built once. FindUnreadRuleTables drives it:
 * the rule set's check comes first, then the same check on a separate "BQCalcRule" database, then
 * the check of the database names. Names match without regard to case, and an unknown one is
 * compared by SpellingDistance with the known ones to tell which was meant. A finding is an error
 * when what was meant is then empty or missing, and otherwise a warning. All findings are gathered
 * before the first error is thrown, so their order decides which message the user sees.
 */
#include "Calculator/Common/QTKSettingTables.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <stdexcept>

#include "Host/RDX/RDXIntf.h"

namespace {

// The over-height settings every over-height rule reads from its kind's table.
const std::vector<TQTKSettingField>& OverHighFields()
{
    // Built on the first call and shared from then on. The empty braces mark a plain field, one
    // that holds no nested list of rows to check.
    static const std::vector<TQTKSettingField> fields = {
        {"OverHighCriticalHeight", {}},       {"OverHighPartitionHeight", {}},     {"OverHighStartCalcHeight", {}},
        {"OverHighPartitionMethod", {}},      {"OverHighRoundMethod", {}},         {"OverHighTopElevCalcMethod", {}},
        {"OverHighBottomElevCalcMethod", {}}, {"OverHighFloorElevCalcMethod", {}},
    };
    return fields;
}

// Puts the shared over-height fields first and the table's own after them. An empty `more` is
// allowed: "QTKColumnCapCalcSetting" then has just the eight shared fields.
TQTKSettingTable OverHighTable(std::string_view name, std::vector<TQTKSettingField> more)
{
    // The shared list is copied into the table, so the insert below leaves the static one as it
    // was.
    TQTKSettingTable table{name, true, OverHighFields()};
    table.fields.insert(table.fields.end(), more.begin(), more.end());
    return table;
}

// The tables the rules and the element objects read, as the code reads them
// (GetSettingRow and the field names after it). The tests check the list
// against the sources both ways.
std::vector<TQTKSettingTable> MakeSettingTables()
{
    // The names are keys and must stay letter for letter as the rules read them, odd spellings
    // included: with one altered here, the field the rules do read would be reported as unknown. A
    // field with names in its second braces, such as "ThicknessModulus", holds a nested list, and
    // those names are the fields known inside it.
    return {
        OverHighTable("QTKWallCalcSettings", {{"AreaCalcMethod", {}},
                                              {"ThicknessModulus", {"DefinedThickness", "ActualThickness"}},
                                              {"ScaffoldFloorElevCalcMethod", {}},
                                              {"ExternalWallInternalScaffoldAreaCalcCondition", {}},
                                              {"InternalWallScaffoldAreaCalcCondition", {}},
                                              {"InsideLenScaffoldCalcCondition", {}},
                                              {"InsideScaffoldOverhighLenCalcCondition", {}}}),
        OverHighTable(
            "QTKBeamCalcSettings",
            {{"BeamSacffoldAreaCalcCondition", {}}, {"BeamFormboardAngle", {}}, {"ArchBeamFormboardMethod", {}}}),
        OverHighTable("QTKSlabCalcSettings", {{"DoubleFormboardAngle", {}}, {"ArchSlabFormboardMethod", {}}}),
        OverHighTable("QTKColumnCalcSettings",
                      {{"ScaffoldFloorElevCalcMethod", {}}, {"ConcreteColumnSacffoldAreaCalcCondition", {}}}),
        OverHighTable("QTKColumnCapCalcSetting", {}),
        {"EarthworkCalcSetting",
         true,
         {{"PitEarthWorkWorkingFaceCalcMethod", {}},
          {"PitEarthSlopeCalcMethod", {}},
          {"ExcavatedEarthWorkWorkingFaceCalcMethod", {}},
          {"ExcavateEarthSlopeCalcMethod", {}},
          {"DitchEarthWorkWorkingFaceCalcMethod", {}},
          {"DitchEarthSlopeCalcMethod", {}}}},
        {"QTKEarthworkBackfillCalcSetting",
         true,
         {{"PitEarthBackfillWorkingFaceCalcMethod", {}},
          {"PitEarthBackfillSlopeCalcMethod", {}},
          {"ExcavatedEarthBackfillWorkingFaceCalcMethod", {}},
          {"ExcavateEarthBackfillSlopeCalcMethod", {}},
          {"DitchEarthBackfillWorkingFaceCalcMethod", {}},
          {"DitchEarthBackfillSlopeCalcMethod", {}}}},
        {"QTKFDCalcSettings",
         true,
         {{"StripFDFormboardAngle", {}},
          {"IsolateFDFormboardAngle", {}},
          {"RaftFDFormboardAngle", {}},
          {"PileCapFormboardAngle", {}},
          {"IsolateFDScaffoldCaclCondition", {}},
          {"IsolateFDScaffoldCalcMethord", {}},
          {"RaftFDScaffoldCaclCondition", {}},
          {"RaftFDScaffoldCalcMethord", {}},
          {"PostCastStripAutoExtendLength", {}}}},
        // The finish builder reads the top methods from the table of its
        // finish's kind, a wall-face finish's or a dado's.
        {"QTKWallFaceFinishSettings",
         true,
         {{"WallFaceFinishPlasteringBottomElevCalcMethod", {}},
          {"WallFaceFinishBlockBottomElevCalcMethod", {}},
          {"WallFaceFinishPlasteringTopElevCalcMethod", {}},
          {"WallFaceFinishBlockTopElevCalcMethod", {}},
          {"OutWallFaceFinishPlasteringCalcMethod", {}},
          {"OutWallFaceFinishBlockCalcMethod", {}},
          {"WallFaceFinishParallelBeamCalcMethod", {}},
          {"WallFaceFinishParallelColumnCalcMethod", {}},
          {"InnerWallFaceFinishBlockConsiderInsulatingLayerCalcMethod", {}},
          {"InnerWallFaceFinishPlasteringConsiderInsulatingLayerCalcMethod", {}},
          {"OutWallFaceFinishBlockConsiderInsulatingLayerCalcMethod", {}},
          {"OutWallFaceFinishPlasteringConsiderInsulatingLayerCalcMethod", {}}}},
        {"QTKDadoFinishSettings",
         true,
         {{"InnerDadoPlateringBottomElevCalcMethod", {}},
          {"InnerDadoBlockBottomElevCalcMethod", {}},
          {"OutDadoBlockBottomElevCalcMethod", {}},
          {"WallFaceFinishPlasteringTopElevCalcMethod", {}},
          {"WallFaceFinishBlockTopElevCalcMethod", {}},
          {"DadoFaceFinishParallelBeamCalcMethod", {}},
          {"DadoFaceFinishParallelColumnCalcMethod", {}},
          {"InnerDadoBlockConsiderInsulatingLayerCalcMethod", {}},
          {"InnerDadoPlasteringConsiderInsulatingLayerCalcMethod", {}},
          {"OutDadoFinishBlockOConsiderInsulatingLayerCalcMethod", {}},
          {"OutDadoPlasteringConsiderInsulatingLayerCalcMethod", {}}}},
        {"QTKSkirtCalcSettings",
         true,
         {{"SkirtPlasteringConsiderInsulatingLayerCalcMethod", {}},
          {"SkirtBlockConsiderInsulatingLayerCalcMethod", {}}}},
        {"QTKIsolatedColumnFinsishCalcSettings",
         true,
         {{"InnerICFPlasteringTopElevCalcMethod", {}},
          {"InnerICFBlockTopElevCalcMethod", {}},
          {"InnerICFPlasteringBottomElevCalcMethod", {}},
          {"InnerICFBlockBottomElevCalcMethod", {}},
          {"OutICFBottomElevPlasteringCalcMethod", {}},
          {"OutICFBottomElevBlockCalcMethod", {}}}},
        {"QTKFloorFinishCalcSetting",
         true,
         {{"VerticalWaterProofHeight", {}}, {"HorizonWaterProofOffsetLenOnHole", {}}}},
        {"QTKHungCeilingFinishCalcSettings",
         true,
         {{"HungCeilingScaffoldCalcCondition", {}},
          {"HungCeilingScaffoldTopElevCalcMethod", {}},
          {"HungCeilingScaffoldBottomElevCalcMethod", {}},
          {"HungCeilingScaffoldFloorElevCalcMethod", {}}}},
        {"QTKCeilingFinishCalcSettings",
         true,
         {{"CelingScaffoldJudgeHeight", {}},
          {"CeilingScaffoldTopElevCalcMethod", {}},
          {"CeilingScaffoldFloorElevCalcMethod", {}},
          {"CeilingScaffoldBottomCalcMethod", {}},
          {"CeilingScaffoldOverHighJudgeHeight", {}},
          {"CeilingScaffoldOverHighCalcHeight", {}},
          {"CeilingScaffoldOverHighTopElevCalcMethod", {}},
          {"CeilingScaffoldOverHighBottomElevCalcMethod", {}}}},
        {"QTKOtherCalcSetting",
         true,
         {{"IntervalWallAndFinishPriority", {}}, {"FormboardPriority", {"ElementFormboardPriority"}}}},
        {"QTKInsulatingLayerCalcSettings", true, {{"InsulatingLayerBottomElevCalcMethod", {}}}},
        {"QTKLintelCalcSettings", true, {{"ArchLintelFormboardMethod", {}}, {"HangOutLintelCalcMethod", {}}}},
        {"QTKEaveCalcSettings", true, {{"EaveFormboardAngle", {}}}},
        {"QTKParapetCalcSetting", true, {{"ParapetFormboardAngle", {}}}},
        {"QTKFloorAreaCalcSettings",
         true,
         {{"UnTopFloorAreaGetFloorCalcSetting", {}}, {"TopFloorAreaGetFloorCalcSetting", {}}}},
    };
}

// The rule set's tables besides the settings: the bill, the rules and the
// types' field definitions.
constexpr std::string_view CRuleTables[] = {"ElementTypeDict",     "Element", "ElementQtyDict", "InternalQtyDict",
                                            "InternalQtyCalcRule", "CalcRule"};
// The databases a rule reads: the business data and the two rule sets.
constexpr std::string_view CDatabases[] = {"Business", "NormCalcRule", "BQCalcRule"};

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, and where char is signed the bytes of non-ASCII text are negative.
char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// The sizes are compared first, since std::equal is given no end for `b` and would run past a
// shorter one.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Near enough to be a slip of the typist: a letter or two for a long name.
bool IsClose(std::string_view given, std::string_view known)
{
    // The allowance grows with the known name, not the given one: one edit for every eight
    // letters, at least 1 and at most 3. "Business" (8 letters) allows 1, "QTKWallCalcSettings"
    // (19) allows 2, and names of 24 letters or more allow 3.
    const int allowed = std::clamp(static_cast<int>(known.size()) / 8, 1, 3);
    return SpellingDistance(given, known) <= allowed;
}

// The nearest of `names` to `given` within IsClose; the first of equals.
template <class Names, class NameOf>
std::optional<std::string_view> Nearest(std::string_view given, const Names& names, NameOf nameOf)
{
    // The result is a view of one of the names passed in, not a copy, so the text behind `names`
    // must outlive it.
    std::optional<std::string_view> best;
    int bestDistance = 0;
    for (const auto& item : names) {
        const std::string_view name = nameOf(item);
        if (!IsClose(given, name))
            continue;
        const int distance = SpellingDistance(given, name);
        // `bestDistance` means something only once `best` is set, so the first close name is taken
        // whatever its distance. The strict comparison then keeps the earlier name on a tie, which
        // makes the order of the list count.
        if (!best || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// A missing row, a field the table does not define and a null all count as no value. The field is
// looked up before IsNull, so a row is asked only about fields its table has.
bool HasValue(const IRDXRecord* row, std::string_view field)
{
    return row && row->GetTable()->FindField(field) && !row->IsNull(field);
}

// The fields of `table` that no rule reads, `known` being the fields the rules
// read there; `label` names the table ("settings table "T"" or a detail list).
void CheckFields(const IRDXTable& table, const std::vector<std::string_view>& known, const std::string& label,
                 std::vector<TQTKRuleSetFinding>& findings)
{
    // Goes by the table's field definitions rather than its rows, so an unknown field is reported
    // once however many rows there are, and even when there are none.
    for (int i = 0; i < table.GetFieldCount(); ++i) {
        const std::string& name = table.GetField(i).name;
        // "ID" is passed over in settings tables and detail lists alike, though the lists of known
        // fields do not name it.
        if (SameName(name, "ID") ||
            std::any_of(known.begin(), known.end(), [&](std::string_view k) { return SameName(k, name); }))
            continue;
        // `known` need not be searched for an exact match here, as such fields were skipped above;
        // what is found differs from `name` by at least one edit.
        const std::optional<std::string_view> meant = Nearest(name, known, [](std::string_view k) { return k; });
        // The first row that gives the unknown field a value while the field
        // it stands for has none: a rule runs on its default there.
        int lostRow = 0;
        // Testing `meant` first keeps it from being read when no known name is close. The row is
        // kept counted from 1, so 0 can stand for "none": if row 1 fills both fields and row 2
        // only the misspelt one, `lostRow` becomes 2.
        for (int r = 0; meant && r < table.GetRowCount() && lostRow == 0; ++r)
            if (HasValue(table.GetRow(r), name) && !HasValue(table.GetRow(r), *meant))
                lostRow = r + 1;
        // A close name is not enough for an error; some row must lose a value by it.
        if (lostRow > 0) {
            findings.push_back({true, label + ", row " + std::to_string(lostRow) + ", field " + Quoted(name) +
                                          ": no rule reads it; the rules read " + Quoted(*meant) +
                                          ", which the row leaves empty, and would use their default for it"});
        } else {
            // Three cases end here: no known name is close, the misspelt field has no value in any
            // row, or each row that fills it fills the right field as well.
            findings.push_back({false, label + ", field " + Quoted(name) + ": no rule reads it" +
                                           (meant ? " (the rules read " + Quoted(*meant) + ")" : std::string())});
        }
    }
}

// Reduces the fields to bare names, the form a detail list already has, so that CheckFields can
// serve both.
std::vector<std::string_view> FieldNames(const std::vector<TQTKSettingField>& fields)
{
    std::vector<std::string_view> names;
    for (const TQTKSettingField& field : fields)
        names.push_back(field.name);
    return names;
}

// Checks one settings table in four steps: its field names, whether it sets anything, its nested
// lists, and last the rows past the first. The last step returns early, so a new check belongs
// before it.
void CheckSettingTable(const IRDXTable& table, const TQTKSettingTable& known, std::vector<TQTKRuleSetFinding>& findings)
{
    // The label takes the name from the list, so messages show the known spelling even when the
    // rule set writes it in another case.
    const std::string label = "settings table " + Quoted(known.name);
    CheckFields(table, FieldNames(known.fields), label, findings);
    // A table without a row, or whose rows give no field a value, leaves every rule on its defaults,
    // as a missing table does: named the same way.
    bool setsSomething = false;
    // Walks the table's own fields, so a value in an unknown field counts as setting something
    // too; only "ID" does not. Both loops stop at the first value found.
    for (int r = 0; r < table.GetRowCount() && !setsSomething; ++r)
        for (int i = 0; i < table.GetFieldCount() && !setsSomething; ++i)
            setsSomething =
                !SameName(table.GetField(i).name, "ID") && HasValue(table.GetRow(r), table.GetField(i).name);
    // The row count is tested first because a table without rows also leaves `setsSomething` false
    // and would otherwise get the message meant for empty rows.
    if (table.GetRowCount() == 0)
        findings.push_back({false, label + " has no row; the rules use their defaults"});
    else if (!setsSomething)
        findings.push_back({false, label + ": no row gives a field a value; the rules use their defaults"});
    // The detail lists' own fields, as the first row holding each list defines them.
    for (const TQTKSettingField& field : known.fields) {
        // Plain fields have no names to check against, and GetDetail is asked only for fields this
        // table defines.
        if (field.detail.empty() || !table.FindField(field.name))
            continue;
        // Rows without the list are skipped until one holds it. Stopping there keeps an unknown
        // field of the list from being reported again for each further row.
        for (int r = 0; r < table.GetRowCount(); ++r)
            if (const IRDXTable* detail = table.GetRow(r)->GetDetail(field.name)) {
                CheckFields(*detail, field.detail, label + ", list " + Quoted(field.name), findings);
                break;
            }
    }
    // With fewer than two rows there is no later row to lose, and row 0 is read below only after
    // this test.
    if (!known.oneRow || table.GetRowCount() < 2)
        return;
    // The rules read the first row: a value only a later row gives is lost.
    const IRDXRecord* first = table.GetRow(0);
    // Only the known fields are compared, since unknown ones were reported by CheckFields. If row
    // 1 leaves "AreaCalcMethod" empty and row 3 gives it, the error names row 3.
    for (int r = 1; r < table.GetRowCount(); ++r)
        for (const TQTKSettingField& field : known.fields)
            if (HasValue(table.GetRow(r), field.name) && !HasValue(first, field.name)) {
                findings.push_back({true, label + ", row " + std::to_string(r + 1) + ", field " + Quoted(field.name) +
                                              ": the rules read the first row only, which leaves it empty"});
                // One lost value settles the matter, so the search ends here and the warning about
                // the later rows is not added to the error.
                return;
            }
    // Reached when the first row already fills each known field that a later row fills. The later
    // value may differ from the first row's, which is still only a warning.
    findings.push_back({false, label + ": rows 2 to " + std::to_string(table.GetRowCount()) +
                                   " are read by no rule (the rules read the first row)"});
}

}  // namespace

const std::vector<TQTKSettingTable>& GetSettingTables()
{
    // A function-local static is built on the first call, once even when threads arrive together,
    // so the reference returned stays valid for later callers.
    static const std::vector<TQTKSettingTable> tables = MakeSettingTables();
    return tables;
}

// Fills a table where d[i][j] is the fewest edits that turn the first i letters of `a` into the
// first j of `b`; the last cell is the answer. "Buisness" against "Business" gives 1, a single
// swap, which is just within what IsClose allows for that name; without the swap step it would be
// 2 and go unmatched.
int SpellingDistance(std::string_view a, std::string_view b)
{
    const size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
    // Against an empty text the distance is the other's length. These edges also make empty names
    // work: the loops below do not run and the answer is the longer length.
    for (size_t i = 0; i <= n; ++i)
        d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j)
        d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i)
        for (size_t j = 1; j <= m; ++j) {
            const int cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            // The three candidates are, in order, a letter of `a` left out, a letter of `b` put
            // in, and a letter changed or, at cost 0, kept.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The tests on i and j protect both the letters before and d[i - 2][j - 2]. A swapped
            // pair is not edited again afterwards, so "CA" to "ABC" costs 3, not 2.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

// Sorts each table into one of three groups: a settings table, which is checked inside; another
// table the rules know, which is skipped; or an unknown one, which is reported.
std::vector<TQTKRuleSetFinding> CheckRuleSetTables(const IRDXDatabase& ruleSet)
{
    std::vector<TQTKRuleSetFinding> findings;
    const std::vector<TQTKSettingTable>& settings = GetSettingTables();
    // "<Code>_GEO" and "<Code>_QTK" type the match expressions' fields of the types listed.
    std::set<std::string> typeTables;
    // Without "ElementTypeDict" or its "Code" field the set stays empty, and tables named by type
    // are then treated as unknown.
    if (const IRDXTable* types = ruleSet.GetTable("ElementTypeDict"); types && types->FindField("Code"))
        for (int r = 0; r < types->GetRowCount(); ++r)
            if (!types->GetRow(r)->IsNull("Code"))
                for (const char* suffix : {"_GEO", "_QTK"}) {
                    // Names are stored in lower case because the set compares exactly: a code
                    // "Wall" is stored as "wall_geo" and "wall_qtk", and the lookup below lowers
                    // the table's name in the same way.
                    std::string name = types->GetRow(r)->GetAsString("Code") + suffix;
                    std::transform(name.begin(), name.end(), name.begin(), Lower);
                    typeTables.insert(std::move(name));
                }
    for (int t = 0; t < ruleSet.GetTableCount(); ++t) {
        const IRDXTable& table = *ruleSet.GetTableByIndex(t);
        const std::string name = table.GetName();
        const auto known = std::find_if(settings.begin(), settings.end(),
                                        [&](const TQTKSettingTable& s) { return SameName(s.name, name); });
        if (known != settings.end()) {
            CheckSettingTable(table, *known, findings);
            continue;
        }
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
        if (typeTables.count(lower) || std::any_of(std::begin(CRuleTables), std::end(CRuleTables),
                                                   [&](std::string_view k) { return SameName(k, name); }))
            continue;
        // Near names are sought among the settings tables only, so the hint in the messages below
        // is always a settings table.
        const std::optional<std::string_view> meant =
            Nearest(name, settings, [](const TQTKSettingTable& s) { return s.name; });
        // An error only while the table meant is missing. If the rule set holds both spellings,
        // the rules find the right one and the other is a warning with a hint.
        if (meant && !ruleSet.GetTable(*meant)) {
            findings.push_back({true, "table " + Quoted(name) +
                                          ": no rule reads it; the rules read the settings table " + Quoted(*meant) +
                                          ", which the rule set lacks, and would use their defaults for it"});
            continue;
        }
        findings.push_back({false, "table " + Quoted(name) + ": no rule reads it" +
                                       (meant ? " (the rules read " + Quoted(*meant) + ")" : std::string())});
    }
    return findings;
}

// Looks at names alone; the tables inside the databases are CheckRuleSetTables' concern.
std::vector<TQTKRuleSetFinding> CheckModelDatabases(const IRDXModel& model)
{
    std::vector<TQTKRuleSetFinding> findings;
    // The first database is the business data, whatever its name.
    for (int i = 1; i < model.GetDatabaseCount(); ++i) {
        const std::string name = model.GetDatabaseByIndex(i)->GetName();
        if (std::any_of(std::begin(CDatabases), std::end(CDatabases),
                        [&](std::string_view k) { return SameName(k, name); }))
            continue;
        const std::optional<std::string_view> meant = Nearest(name, CDatabases, [](std::string_view k) { return k; });
        // The same test as for tables: "BQCalcRul" is one letter short of "BQCalcRule", so it is
        // an error in a model without that database and a warning in a model with both.
        if (meant && !model.GetDatabaseByName(*meant)) {
            findings.push_back({true, "database " + Quoted(name) + ": no rule reads it; the rules read " +
                                          Quoted(*meant) + ", which the model lacks"});
            continue;
        }
        findings.push_back({false, "database " + Quoted(name) + ": no rule reads it" +
                                       (meant ? " (the rules read " + Quoted(*meant) + ")" : std::string())});
    }
    return findings;
}

std::vector<std::string> FindUnreadRuleTables(const IRDXModel& model, const IRDXDatabase& ruleSet)
{
    std::vector<TQTKRuleSetFinding> findings = CheckRuleSetTables(ruleSet);
    // The addresses are compared because the rule set passed in may itself be the model's
    // "BQCalcRule", whose findings would then be listed twice. The prefix tells the findings of
    // the two rule sets apart.
    if (const IRDXDatabase* bid = model.GetDatabaseByName("BQCalcRule"); bid && bid != &ruleSet)
        for (TQTKRuleSetFinding& finding : CheckRuleSetTables(*bid))
            findings.push_back({finding.error, "database \"BQCalcRule\", " + finding.message});
    for (TQTKRuleSetFinding& finding : CheckModelDatabases(model))
        findings.push_back(std::move(finding));
    std::vector<std::string> warnings;
    // An error found late still wins over warnings found earlier: the throw drops the warnings
    // gathered so far, so a caller gets either one error or the whole list.
    for (TQTKRuleSetFinding& finding : findings) {
        if (finding.error)
            throw std::runtime_error(finding.message);
        warnings.push_back(std::move(finding.message));
    }
    return warnings;
}
