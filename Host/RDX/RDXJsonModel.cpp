/*
 * Builds models, databases and tables from JSON held in memory or in files, which may name further
 * files. LoadRDXModel walks the databases; AddTables and AddTableEntry call each other down
 * through the named files, sharing one TFileReads that carries the chain and the count. BuildTable
 * turns an entry into a table and calls itself for detail lists. Cell values are converted to
 * TRDXValue, so the JSON of a file is dropped once its tables are built. Validate runs on a model
 * after its databases are in place.
 */
#include "Host/RDX/RDXJsonModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Host/Runtime/FileText.h"
#include "Host/Runtime/JsonText.h"
#include "Host/Runtime/SharedOut.h"

using nlohmann::json;

namespace {

// Compared with the length of the chain before a file is read: with 7 files on the chain an eighth
// is still read, with 8 on it the next is refused.
constexpr int kMaxFileDepth = 8;

// One reading names at most this many table files in all (a few files that
// each name the next several times would otherwise be read without end).
constexpr int kMaxFileReads = 1000;

// The table files one reading has opened: the chain of files that name one
// another down to the file being read, and how many were read in all.
struct TFileReads {
    // The two paths serve different ends: file appears in messages as the user wrote it, key is
    // what the search for a circle compares.
    struct TLink {
        std::filesystem::path file;  // as named
        std::filesystem::path key;   // the same file however it is named
    };
    std::vector<TLink> chain;
    int count = 0;
};

// Resolves links and dot segments, so that "a/../t.json" and "t.json" give one key when "a" is a
// plain folder. The error_code form does not throw on a file system fault; the key is then
// normalised from the text alone.
std::filesystem::path FileKey(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(file, error);
    return error ? file.lexically_normal() : key;
}

// Values in a table file nest at most this deep.
constexpr int kMaxNesting = 64;

std::string Brief(const json& v)
{
    // A list or an object is named by its size, not written out (it may be huge).
    if (v.is_structured())
        return std::string(v.is_array() ? "a list of " : "an object of ") + std::to_string(v.size()) +
               (v.is_array() ? " items" : " members");
    std::string text = v.dump();
    // The cut text is 40 bytes long, dots included: a dump of 50 bytes keeps its first 37 and
    // gains three dots, while one of exactly 40 is left whole.
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    return text;
}

json ReadJsonFile(const std::filesystem::path& file)
{
    std::string text;
    switch (ReadFileText(file, text)) {
        case TQTKFileRead::CannotOpen:
            throw ERDXError("cannot open the table file \"" + file.string() + "\"");
        case TQTKFileRead::CannotRead:
            throw ERDXError("cannot read the table file \"" + file.string() + "\": " + ReadFaultText(file));
        case TQTKFileRead::TooLarge:
            throw ERDXError("the table file \"" + file.string() + "\" is larger than " +
                            FileSizeText(CQTKMaxInputFileSize));
        case TQTKFileRead::Read:
            break;
    }
    try {
        TQTKJsonTextScan scan;
        const auto [first, last] = TQTKJsonChars::Over(text, scan);
        // The depth is checked while the parser runs, so a file nested too deeply is refused
        // before its whole tree is built. Returning true keeps each value. The ERDXError thrown
        // here is not a json::exception, so the handlers below do not reword it.
        return json::parse(first, last, [&](int depth, json::parse_event_t, json&) {
            if (depth > kMaxNesting)
                throw ERDXError("the table file \"" + file.string() + "\" nests values deeper than " +
                                std::to_string(kMaxNesting) + " levels");
            return true;
        });
    } catch (const EQTKJsonTextTooLong& e) {
        throw ERDXError("the table file \"" + file.string() + "\" holds a text longer than " +
                        std::to_string(CQTKMaxJsonText) + " bytes at offset " + std::to_string(e.offset));
    } catch (const json::exception& e) {
        throw ERDXError("the table file \"" + file.string() + "\" is not valid JSON: " + e.what());
    }
}

// Returns a reference into the object, valid only as long as the object is. For a JSON value that
// is not an object, find gives end(), so that case also ends in the "missing" message.
const json& Member(const json& object, const char* key, const std::string& where)
{
    auto it = object.find(key);
    if (it == object.end())
        throw ERDXError(where + ": the member \"" + key + "\" is missing");
    return *it;
}

std::string TextMember(const json& object, const char* key, const std::string& where)
{
    const json& v = Member(object, key, where);
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        throw ERDXError(where + ": \"" + key + "\" must be a non-empty text");
    return v.get<std::string>();
}

TRDXFieldType ParseFieldType(const json& v, const std::string& table, const std::string& field)
{
    if (v.is_string())
        for (auto type : {TRDXFieldType::Integer, TRDXFieldType::Float, TRDXFieldType::Text, TRDXFieldType::Boolean,
                          TRDXFieldType::Detail})
            if (v.get_ref<const std::string&>() == RDXFieldTypeName(type))
                return type;
    // Row 0 marks a fault in the table's definition; faults in rows count from 1.
    throw ERDXModelError(table, 0, field,
                         "unknown field type " + Brief(v) + " (integer, float, text, boolean or detail)");
}

// Both lists run in step, one entry per column. The pointers lead into the JSON given to
// ParseFields, which must therefore outlive this structure.
struct TTableColumns {
    std::vector<TRDXFieldDef> fields;
    std::vector<const json*> detailFields;  // the "fields" of each detail field, by column (nil otherwise)
};

TTableColumns ParseFields(const json& fields, const std::string& table)
{
    if (!fields.is_array())
        throw ERDXModelError(table, 0, "", "\"fields\" must be a list");
    TTableColumns columns;
    for (const json& f : fields) {
        if (!f.is_object())
            throw ERDXModelError(table, 0, "", "a field definition must be an object, not " + Brief(f));
        TRDXFieldDef def;
        def.name = TextMember(f, "name", "table \"" + table + "\"");
        def.type =
            ParseFieldType(Member(f, "type", "table \"" + table + "\", field \"" + def.name + "\""), table, def.name);
        // "master" is optional, but a foreign key holds a row id, so it is accepted on an integer
        // field only.
        if (auto m = f.find("master"); m != f.end()) {
            if (!m->is_string() || def.type != TRDXFieldType::Integer)
                throw ERDXModelError(table, 0, def.name, "\"master\" must name a table, on an integer field");
            def.master = m->get<std::string>();
        }
        // A detail field must bring its own "fields" list. Only its address is kept here; the list
        // is parsed by BuildTable for each row that holds a detail list.
        const json* detail = nullptr;
        if (def.type == TRDXFieldType::Detail)
            detail = &Member(f, "fields", "table \"" + table + "\", detail field \"" + def.name + "\"");
        columns.fields.push_back(std::move(def));
        columns.detailFields.push_back(detail);
    }
    return columns;
}

TRDXValue ParseValue(const json& v, const TRDXFieldDef& def, const std::string& table, int row)
{
    // Throws and never returns a value; the declared return type lets it stand in a return
    // statement or as a branch of the conditionals below.
    auto wrong = [&]() -> TRDXValue {
        throw ERDXModelError(table, row, def.name,
                             "expected " + std::string(RDXFieldTypeName(def.type)) + ", got " + Brief(v));
    };
    // Null is accepted for a field of each type and becomes an empty variant, so it has to be
    // handled before the type checks.
    if (v.is_null())
        return std::monostate{};
    switch (def.type) {
        case TRDXFieldType::Integer:
            if (v.is_number_integer()) {
                // An unsigned number above INT64_MAX would change its value when read as int64_t,
                // so 9223372036854775808 is refused while 9223372036854775807 passes.
                if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
                    return wrong();
                return v.get<std::int64_t>();
            }
            if (v.is_number_float()) {
                const double d = v.get<double>();
                // A number written as a float passes when it is whole: 3.0 gives 3, 3.5 is
                // refused. The bound lies just under 2^53, below which a double holds whole
                // numbers exactly.
                if (std::trunc(d) == d && std::abs(d) < 9.0e15)
                    return static_cast<std::int64_t>(d);
            }
            return wrong();
        case TRDXFieldType::Float:
            return v.is_number() ? TRDXValue(v.get<double>()) : wrong();
        case TRDXFieldType::Text:
            return v.is_string() ? TRDXValue(v.get<std::string>()) : wrong();
        case TRDXFieldType::Boolean:
            return v.is_boolean() ? TRDXValue(v.get<bool>()) : wrong();
        case TRDXFieldType::Detail:
            break;
    }
    return wrong();
}

// The rows of a table with at least this many are read on several threads, this many at a time.
constexpr size_t kSharedRows = 2048;

// A table of the entry's fields, its rows read from `given` when it is set, else from `rows`.
Ref<TRDXTable> BuildTable(const std::string& name, const std::string& label, const json& fields, const json& rows,
                          std::string_view key, size_t threads = 1, const IRDXRowSource* given = nullptr)
{
    TTableColumns columns = ParseFields(fields, label);
    Ref<TRDXTable> table;
    try {
        // The table is created under its plain name, so an error it raises is rethrown with the
        // label, which for a detail list also tells the parent table, row and field.
        table = Ref<TRDXTable>(new TRDXTable(name, columns.fields, key));
    } catch (const ERDXModelError& e) {
        throw ERDXModelError(label, e.Row(), e.Field(), e.Reason());
    }
    if (!given && !rows.is_array())
        throw ERDXModelError(label, 0, "", "\"rows\" must be a list");
    // Rows given by the caller replace the entry's "rows" entirely; the check for a list above is
    // then skipped, and both kinds are read through the same interface.
    const TRDXJsonRows listed(rows, label);
    const IRDXRowSource& source = given ? *given : listed;
    std::vector<size_t> detailColumns;
    for (size_t c = 0; c < columns.fields.size(); ++c)
        if (columns.detailFields[c])
            detailColumns.push_back(c);
    // The rows of a table mostly name the same fields: the column of each name a row gives, by
    // its place among the row's names, serves the next row that spells the name there alike.
    using TColumnMemo = std::vector<std::pair<const std::string*, int>>;
    // Row i (counted from 0) read and checked, ready to be added.
    const auto prepare = [&](size_t i, TColumnMemo& memo) {
        const int rowNo = static_cast<int>(i) + 1;
        // Each cell starts as null, so a field the row does not name stays null.
        std::vector<TRDXValue> values(columns.fields.size());
        size_t place = 0;
        source.ForEachMember(i, [&](const std::string& fieldName, const json& value) {
            if (place == memo.size())
                memo.emplace_back(nullptr, -1);
            // Places line up between rows because a JSON object yields its names in sorted order,
            // however they were written. After a row naming "ID", "Name", "Size", a row with only
            // "ID" and "Size" finds "Name" remembered at place 1, looks "Size" up afresh and
            // remembers that. The memo holds pointers to names, so a row source must keep its
            // names alive while the memo is in use.
            auto& [known, column] = memo[place++];
            if (!known || *known != fieldName)
                column = table->FieldIndex(fieldName);
            known = &fieldName;
            if (column < 0)
                throw ERDXModelError(label, rowNo, fieldName, "the table has no such field");
            const auto& def = columns.fields[static_cast<size_t>(column)];
            // A detail cell stays null here, since its list becomes a table of its own and can be
            // attached only after the row has been added.
            if (def.type != TRDXFieldType::Detail)
                values[static_cast<size_t>(column)] = ParseValue(value, def, label, rowNo);
        });
        try {
            return table->PrepareRow(std::move(values), rowNo);
        } catch (const ERDXModelError& e) {
            throw ERDXModelError(label, rowNo, e.Field(), e.Reason());
        }
    };
    // A long table's rows are read and checked side by side, a run of rows at a time; the rows are
    // added in order, so that the first fault is that of the first row that has one.
    const size_t count = source.GetRowCount();
    // A run of 1 means the plain loop on the calling thread. With 4 threads and 5000 rows the runs
    // start at 0, 2048 and 4096, the last one holding 904 rows.
    const size_t run = threads > 1 && count >= kSharedRows ? kSharedRows : 1;
    constexpr size_t block = 64;  // rows a thread takes at a time
    std::vector<TRDXPreparedRow> prepared(std::min(run, count));
    // Needs no clearing between runs: the first fault met in a run is rethrown, so a further run
    // starts only when every slot is still empty.
    std::vector<std::exception_ptr> faults(prepared.size());
    TColumnMemo memo;
    for (size_t begin = 0; begin < count; begin += run) {
        const size_t end = std::min(count, begin + run);
        const auto read = [&](size_t k, TColumnMemo& columnsOf) {
            try {
                prepared[k] = prepare(begin + k, columnsOf);
            } catch (...) {
                // The fault is kept in the row's own slot instead of leaving the worker, so that
                // the loop below can raise the faults in row order, whichever thread met one
                // first.
                faults[k] = std::current_exception();
            }
        };
        if (run > 1)
            RunSharedOut(threads, (end - begin + block - 1) / block, 1, [&](size_t b) {
                // The memo is changed by every row read, so each block has its own and no two
                // threads share one.
                TColumnMemo blockMemo;
                for (size_t k = b * block; k < std::min(end - begin, (b + 1) * block); ++k)
                    read(k, blockMemo);
            });
        else
            read(0, memo);
        // Rows enter the table here, one after another on the calling thread. Detail lists are
        // built in the same pass, so a fault in the detail list of row 3 is raised before a read
        // fault of row 5.
        for (size_t i = begin; i < end; ++i) {
            const int rowNo = static_cast<int>(i) + 1;
            if (faults[i - begin])
                std::rethrow_exception(faults[i - begin]);
            TRDXRecord* record = nullptr;
            try {
                record = table->AddRow(std::move(prepared[i - begin]));
            } catch (const ERDXModelError& e) {
                throw ERDXModelError(label, rowNo, e.Field(), e.Reason());
            }
            if (detailColumns.empty())
                continue;
            for (const size_t c : detailColumns) {
                const json* list = nullptr;
                source.ForEachMember(i, [&](const std::string& fieldName, const json& value) {
                    if (fieldName == columns.fields[c].name)
                        list = &value;
                });
                // A missing or null list leaves the row without a detail table, whereas an empty
                // list still builds one with no rows.
                if (!list || list->is_null())
                    continue;
                const std::string detailLabel = RDXDetailLabel(label, rowNo, columns.fields[c].name);
                // Detail tables are built with the default single thread, even inside a long
                // table, and are always keyed by "ID".
                record->SetDetail(static_cast<int>(c), BuildTable(columns.fields[c].name, detailLabel,
                                                                  *columns.detailFields[c], *list, "ID"));
            }
        }
    }
    return table;
}

// Declared ahead because AddTables and AddTableEntry call each other. The default arguments stand
// here, so the definition further down must not repeat them.
void AddTables(TRDXDatabase& db, const json& tables, const std::filesystem::path& baseDir, TFileReads& reads,
               size_t threads = 1, const TRDXGivenRows& given = {});

// Reads a table file named on the chain of reads: refused when it names
// itself through others (the cycle named), when files nest too deeply, or
// past the number of files one reading may read.
json ReadNamedFile(const std::string& where, const std::filesystem::path& path, TFileReads& reads)
{
    const std::filesystem::path key = FileKey(path);
    // The chain holds only the files that led to this one, so naming the same file twice side by
    // side is no circle. If A names B and B names A, the message reads "A" -> "B" -> "A".
    for (size_t i = 0; i < reads.chain.size(); ++i)
        if (reads.chain[i].key == key) {
            std::string cycle;
            for (size_t k = i; k < reads.chain.size(); ++k)
                cycle.append("\"").append(reads.chain[k].file.string()).append("\" -> ");
            throw ERDXError(where + ": table files name one another in a circle: " + cycle + "\"" + path.string() +
                            "\"");
        }
    if (static_cast<int>(reads.chain.size()) >= kMaxFileDepth)
        throw ERDXError(where + ": table files nest too deeply at \"" + path.string() + "\"");
    // The count only grows, unlike the chain, so it also limits files named side by side; the
    // 1000th file is read and the next one refused.
    if (++reads.count > kMaxFileReads)
        throw ERDXError(where + ": more than " + std::to_string(kMaxFileReads) + " table files to read, at \"" +
                        path.string() + "\"");
    return ReadJsonFile(path);
}

// One entry of a "tables" list: a table, or {"file": ...} naming a file that
// holds one table or a "tables" list.
void AddTableEntry(TRDXDatabase& db, const json& entry, const std::filesystem::path& baseDir, TFileReads& reads,
                   size_t threads = 1, const TRDXGivenRows& given = {})
{
    const std::string where = "database \"" + db.GetName() + "\"";
    if (!entry.is_object())
        throw ERDXError(where + ": a table must be an object, not " + Brief(entry));
    if (auto file = entry.find("file"); file != entry.end()) {
        if (!file->is_string())
            throw ERDXError(where + ": \"file\" must be a text");
        // A relative name is taken from the folder of the file that holds the entry, which is why
        // the calls below pass on path.parent_path().
        const std::filesystem::path path = baseDir / file->get<std::string>();
        const json content = ReadNamedFile(where, path, reads);
        // Pushed after the file itself is read and popped once its tables are added, so entries
        // inside it see it as an ancestor and later neighbours do not. A throw skips the pop, but
        // it also ends the whole reading.
        reads.chain.push_back({path, FileKey(path)});
        // Given rows are not passed on: they are matched by the address of an entry in the
        // caller's JSON, and this content is a local copy of a file.
        if (content.is_object() && content.contains("tables"))
            AddTables(db, content["tables"], path.parent_path(), reads, threads);
        else
            AddTableEntry(db, content, path.parent_path(), reads, threads);
        reads.chain.pop_back();
        return;
    }
    const std::string name = TextMember(entry, "name", where + ", a table");
    std::string key = "ID";
    if (auto k = entry.find("key"); k != entry.end()) {
        if (!k->is_string())
            throw ERDXModelError(name, 0, "", "\"key\" must name a field");
        key = k->get<std::string>();
    }
    // Stands in for an absent "rows" member, giving an empty table. It is static so that the
    // reference handed to BuildTable can be chosen without copying either list.
    static const json noRows = json::array();
    auto rows = entry.find("rows");
    // Matches by address, not by name or content: the caller must point at the entry inside the
    // very JSON being loaded, as an equal copy would not be found.
    const auto rowsGiven =
        std::find_if(given.begin(), given.end(), [&entry](const auto& item) { return item.first == &entry; });
    db.AddTable(BuildTable(name, name, Member(entry, "fields", "table \"" + name + "\""),
                           rows == entry.end() ? noRows : *rows, key, threads,
                           rowsGiven == given.end() ? nullptr : rowsGiven->second));
}

void AddTables(TRDXDatabase& db, const json& tables, const std::filesystem::path& baseDir, TFileReads& reads,
               size_t threads, const TRDXGivenRows& given)
{
    if (!tables.is_array())
        throw ERDXError("database \"" + db.GetName() + "\": \"tables\" must be a list");
    for (const json& entry : tables)
        AddTableEntry(db, entry, baseDir, reads, threads, given);
}

// The tables of a database file ({"tables": [...]}), the file first on the chain.
void AddDatabaseFile(TRDXDatabase& db, const std::filesystem::path& file, TFileReads& reads)
{
    const json content = ReadNamedFile("database \"" + db.GetName() + "\"", file, reads);
    reads.chain.push_back({file, FileKey(file)});
    // No thread count is passed, so the tables of a database file are read on the calling thread.
    AddTables(db, Member(content, "tables", file.string()), file.parent_path(), reads);
    reads.chain.pop_back();
}

}  // namespace

Ref<TRDXModel> LoadRDXModel(const json& root, const std::filesystem::path& baseDir, size_t threads,
                            const TRDXGivenRows& given)
{
    Ref<TRDXModel> model(new TRDXModel);
    if (!root.is_object())
        throw ERDXError("the model file must hold a JSON object");
    // A model without "databases" is valid and comes back empty, before Validate is reached.
    auto databases = root.find("databases");
    if (databases == root.end())
        return model;
    if (!databases->is_array())
        throw ERDXError("\"databases\" must be a list");
    for (const json& d : *databases) {
        if (!d.is_object())
            throw ERDXError("a database must be an object, not " + Brief(d));
        Ref<TRDXDatabase> db(new TRDXDatabase(TextMember(d, "name", "a database")));
        // A database may have both members: the tables of the file are added first, then those
        // listed in place. Each part starts its own TFileReads, so the limits count anew for each.
        if (auto file = d.find("file"); file != d.end()) {
            if (!file->is_string())
                throw ERDXError("database \"" + db->GetName() + "\": \"file\" must be a text");
            TFileReads reads;
            AddDatabaseFile(*db, baseDir / file->get<std::string>(), reads);
        }
        if (auto tables = d.find("tables"); tables != d.end()) {
            TFileReads reads;
            AddTables(*db, *tables, baseDir, reads, threads, given);
        }
        // Checked before adding, so the model never receives the second of two databases with one
        // name from this loop.
        if (model->FindDatabase(db->GetName()))
            throw ERDXError("the model holds two databases named \"" + db->GetName() + "\"");
        model->AddDatabase(db);
    }
    // Runs once at the end, when every database of the list is present, rather than after each
    // one.
    model->Validate();
    return model;
}

size_t TRDXJsonRows::GetRowCount() const
{
    return rows_.size();
}

void TRDXJsonRows::ForEachMember(size_t row, const TMember& member) const
{
    const json& r = rows_[row];
    // The check is made per row as it is read, so the message can give the row's number, counted
    // from 1.
    if (!r.is_object())
        throw ERDXModelError(label_, static_cast<int>(row) + 1, "",
                             "a row must be an object of field values, not " + Brief(r));
    for (const auto& [name, value] : r.items())
        member(name, value);
}

Ref<TRDXModel> LoadRDXModelFile(const std::filesystem::path& file)
{
    return LoadRDXModel(ReadJsonFile(file), file.parent_path());
}

// The database stands alone and is not validated here; AttachRDXDatabase validates the model that
// takes it in.
Ref<TRDXDatabase> LoadRDXDatabaseFile(const std::filesystem::path& file, std::string_view name)
{
    Ref<TRDXDatabase> db(new TRDXDatabase(std::string(name)));
    TFileReads reads;
    AddDatabaseFile(*db, file, reads);
    return db;
}

TRDXDatabase* AttachRDXDatabase(TRDXModel& model, Ref<TRDXDatabase> database, int position)
{
    // A database of the same name is removed first, so position counts among the databases that
    // remain.
    model.RemoveDatabase(database->GetName());
    // Taken before the move empties the reference. The caller gets a plain pointer and no share in
    // the ownership, so it must not outlive the model's hold on the database.
    TRDXDatabase* attached = database.get();
    model.InsertDatabase(position, std::move(database));
    model.Validate();
    return attached;
}

TRDXDatabase* AttachRDXDatabaseFile(TRDXModel& model, const std::filesystem::path& file, std::string_view name,
                                    int position)
{
    return AttachRDXDatabase(model, LoadRDXDatabaseFile(file, name), position);
}
