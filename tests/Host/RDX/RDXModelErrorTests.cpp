// Bad model tables: a clear error naming the table, the row and the field.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "RDXTestModel.h"

namespace {

// A model of one "Business" database with the given tables (JSON text).
nlohmann::json ModelOf(const std::string& tables)
{
    // The text is spliced inside the brackets of the "tables" array, so it may hold several table
    // objects with commas between them. Text that is not valid JSON throws here, before the loader
    // is reached.
    return nlohmann::json::parse(R"({"databases": [{"name": "Business", "tables": [)" + tables + "]}]}");
}

// The floors have the ids 1 and 2 only, so a foreign key of 3 has no row to name. There is no
// comma at the end: a case that adds a second table starts its own text with one.
const char* kFloor =
    R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}, {"name": "Height", "type": "float"}],
  "rows": [{"ID": 1, "Height": 3.0}, {"ID": 2, "Height": 3.3}]})";

}  // namespace

TEST(RDXModelError, BadTablesNameTableRowAndField)
{
    // Rows count from 1. A row of 0 means that the fault lies in the field definitions, before a
    // row is looked at, as with a field defined twice or a missing master table.
    struct Case {
        std::string tables;
        std::string table;
        int row;
        std::string field;
        std::string reason;  // a part of the message
    };
    // This is a fragment of a table object, not a whole one. One case uses it beside kFloor, where
    // only the key 3 is at fault, and one without a Floor table, where the definition itself fails
    // even though there are no rows.
    const std::string edoFields =
        R"("fields": [{"name": "ID", "type": "integer"}, {"name": "FloorID", "type": "integer", "master": "Floor"}])";
    // In the last case the fault sits in a detail list: the table name carries the path, with [1]
    // for the outer row, and the row number 2 counts within the list, where the second entry holds
    // "x" instead of an integer.
    const Case cases[] = {
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}, {"name": "Height", "type": "float"}],
             "rows": [{"ID": 1, "Height": 3.0}, {"ID": 2, "Height": "high"}]})",
         "Floor", 2, "Height", "expected float, got \"high\""},
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}], "rows": [{"ID": 1.5}]})", "Floor", 1, "ID",
         "expected integer"},
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}, {"name": "F", "type": "boolean"}],
             "rows": [{"ID": 1, "F": 1}]})",
         "Floor", 1, "F", "expected boolean"},
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}], "rows": [{"ID": 1}, {"ID": 1}]})", "Floor",
         2, "ID", "duplicate record id 1"},
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}], "rows": [{"ID": null}]})", "Floor", 1,
         "ID", "the record id is null"},
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}], "rows": [{"ID": 1, "Height": 2}]})",
         "Floor", 1, "Height", "no such field"},
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"}, {"name": "id", "type": "float"}]})",
         "Floor", 0, "id", "defined twice"},
        {R"({"name": "Floor", "fields": [{"name": "ID", "type": "date"}]})", "Floor", 0, "ID", "unknown field type"},
        {std::string(kFloor) + R"(, {"name": "ElementDrawObj", )" + edoFields +
             R"(, "rows": [{"ID": 10, "FloorID": 1}, {"ID": 11, "FloorID": 3}]})",
         "ElementDrawObj", 2, "FloorID", "no row 3 in the master table \"Floor\""},
        {R"({"name": "ElementDrawObj", )" + edoFields + R"(, "rows": []})", "ElementDrawObj", 0, "FloorID",
         "the master table \"Floor\" does not exist"},
        {R"({"name": "QTKOtherCalcSetting", "fields": [{"name": "FormboardPriority", "type": "detail",
             "fields": [{"name": "ElementFormboardPriority", "type": "integer"}]}],
             "rows": [{"FormboardPriority": [{"ElementFormboardPriority": 25}, {"ElementFormboardPriority": "x"}]}]})",
         "QTKOtherCalcSetting[1].FormboardPriority", 2, "ElementFormboardPriority", "expected integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tables);
        try {
            // Reaching the next line means that the bad table was accepted. An exception of
            // another type is not caught below and fails the test as well.
            LoadRDXModel(ModelOf(c.tables), ".");
            ADD_FAILURE() << "loaded";
        } catch (const ERDXModelError& e) {
            // The parts of the error are checked one by one and then again in the message, since
            // callers may use either. The reason is compared as a substring, so the rest of the
            // wording is free to change.
            EXPECT_EQ(e.Table(), c.table);
            EXPECT_EQ(e.Row(), c.row);
            EXPECT_EQ(e.Field(), c.field);
            const std::string what = e.what();
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
            EXPECT_NE(what.find("table \"" + c.table + "\""), std::string::npos) << what;
        }
    }
}

// A long table's rows are read on several threads: the same records as on one, and for bad rows
// the fault of the first of them, whether a value or the adding of the record is at fault.
TEST(RDXModelError, LongTablesReadOnSeveralThreadsAsOnOne)
{
    // Row n is {"ID": n, "Height": n.5} unless the map holds a text for n, which then replaces the
    // whole row. An odd row {"ID": 7} at 2500 therefore repeats the id of row 7 and leaves out the
    // height.
    const auto table = [](const std::map<int, std::string>& odd) {
        std::string rows;
        for (int row = 1; row <= 5000; ++row) {
            const auto found = odd.find(row);
            rows += (row > 1 ? ", " : "") + (found != odd.end() ? found->second
                                                                : R"({"ID": )" + std::to_string(row) +
                                                                      R"(, "Height": )" + std::to_string(row) + ".5}");
        }
        return ModelOf(R"({"name": "Floor", "fields": [{"name": "ID", "type": "integer"},
                           {"name": "Height", "type": "float"}], "rows": [)" +
                       rows + "]}");
    };
    // What a reading gives: the last record's values, or the fault.
    const auto reading = [](const nlohmann::json& model, size_t threads) {
        // Success and fault both become one string, so readings with different thread counts can
        // be compared as a whole. Good rows give the row count, the last id and the last height:
        // "5000 5000 5000.5".
        try {
            // The Ref keeps the model alive while the plain pointers to its table and last row are
            // in use below.
            const Ref<TRDXModel> loaded = LoadRDXModel(model, ".", threads);
            const IRDXTable* floors = loaded->FindTable("Floor");
            const IRDXRecord* last = floors->GetRow(floors->GetRowCount() - 1);
            return std::to_string(floors->GetRowCount()) + " " + std::to_string(last->GetAsInteger("ID")) + " " +
                   last->GetAsString("Height");
        } catch (const ERDXModelError& e) {
            return std::string(e.what());
        }
    };
    // The pairs of faults are placed so that the earlier row must win whichever kind of fault it
    // has. With a repeated id in row 2500 and a bad value in row 2600, the value could be noticed
    // first by another thread, yet row 2500 has to be reported.
    const struct {
        const char* name;
        std::map<int, std::string> odd;
        std::string says;
    } cases[] = {
        {"good rows", {}, "5000 5000 5000.5"},
        {"a bad value, then an unknown field",
         {{3000, R"({"ID": 3000, "Height": "high"})"}, {4000, R"({"ID": 4000, "Depth": 1})"}},
         "row 3000"},
        {"an id given twice, then a bad value",
         {{2500, R"({"ID": 7})"}, {2600, R"({"ID": 2600, "Height": "x"})"}},
         "row 2500"},
        {"a bad value, then an id given twice",
         {{2100, R"({"ID": 2100, "Height": true})"}, {2200, R"({"ID": 8})"}},
         "row 2100"},
        {"an id given twice, then a row without an id",
         {{2200, R"({"ID": 5})"}, {2300, R"({"Height": 1})"}},
         "row 2200"},
        {"a row without an id, then an id given twice",
         {{2200, R"({"Height": 1})"}, {2300, R"({"ID": 5})"}},
         "row 2200"},
        {"an id given twice, then an id out of range",
         {{2200, R"({"ID": 5})"}, {2300, R"({"ID": 99999999999})"}},
         "row 2200"},
        // Rows that name their fields otherwise than the row before them.
        {"names spelled otherwise, in another order",
         {{2100, R"({"HEIGHT": 1, "ID": 2100})"}, {5000, R"({"ID": 5000, "height": 9.75})"}},
         "5000 5000 9.75"},
        {"a name spelled otherwise, then an unknown field in its place",
         {{2100, R"({"ID": 2100, "height": 2})"}, {2101, R"({"ID": 2101, "Depth": 1})"}},
         "row 2101"},
        {"a row with fewer fields, then a bad value",
         {{2100, R"({"ID": 2100})"}, {2101, R"({"ID": 2101, "Height": "x"})"}},
         "row 2101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json model = table(c.odd);
        // The reading on one thread is the reference. It is checked against the expected text
        // first, because otherwise the readings on 2 and 4 threads could agree with a wrong
        // result. They must then equal it in full, message included.
        const std::string one = reading(model, 1);
        EXPECT_NE(one.find(c.says), std::string::npos) << one;
        for (const size_t threads : {2, 4})
            EXPECT_EQ(reading(model, threads), one) << threads << " threads";
    }
}

TEST(RDXModelError, BadFilesAndShapes)
{
    // Each text breaks one rule of the shape: the root and "databases" have the wrong JSON type, a
    // name or the field list is missing, a row is an array, two database names differ only in
    // letter case, or a named file does not exist.
    const std::string cases[] = {
        R"([1, 2])",
        R"({"databases": {"name": "Business"}})",
        R"({"databases": [{"tables": []}]})",
        R"({"databases": [{"name": "B", "tables": [{"fields": []}]}]})",
        R"({"databases": [{"name": "B", "tables": [{"name": "T"}]}]})",
        R"({"databases": [{"name": "B", "tables": [{"name": "T", "fields": [], "rows": [[1]]}]}]})",
        R"({"databases": [{"name": "B", "tables": []}, {"name": "b", "tables": []}]})",
        R"({"databases": [{"name": "B", "tables": [{"file": "no-such-file.json"}]}]})",
        R"({"databases": [{"name": "B", "file": "no-such-file.json"}]})",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        // The texts themselves parse, so what is thrown comes from the loader. Only the general
        // ERDXError is asked for, as not all of these faults belong to a table, a row and a field.
        EXPECT_THROW(LoadRDXModel(nlohmann::json::parse(text), RdxFixture("")), ERDXError);
    }
    EXPECT_THROW(LoadRDXModelFile(RdxFixture("missing.json")), ERDXError);
    // a table file that includes itself stops at the nesting limit
    EXPECT_THROW(LoadRDXDatabaseFile(RdxFixture("self-include.json"), "B"), ERDXError);
}

TEST(RDXModelError, ModelWithoutTables)
{
    // A missing "databases" key is no fault and gives an empty model, unlike a key of the wrong
    // type, which the test above expects to be rejected. With no database to fall back on,
    // GetDatabase gives null.
    Ref<TRDXModel> model = LoadRDXModel(nlohmann::json::parse(R"({"elements": []})"), ".");
    EXPECT_EQ(model->GetDatabaseCount(), 0);
    EXPECT_EQ(model->GetDatabase(), nullptr);
}

TEST(RDXModelError, SettingsFileOfItsOwn)
{
    // The database is read without a model around it. A foreign key into a table of another
    // database then stays unresolved: it reads as a null master record, and loading does not fail.
    Ref<TRDXDatabase> db = LoadRDXDatabaseFile(RdxFixture("rules/norm-rules.json"), "NormCalcRule");
    EXPECT_EQ(db->GetName(), "NormCalcRule");
    EXPECT_TRUE(db->GetTable("QTKWallCalcSettings"));
    EXPECT_EQ(db->GetDatabase(), db.get()) << "a database is a table source";
    // its rule rows refer to a business dictionary, which a database alone lacks
    EXPECT_EQ(db->GetTable("InternalQtyCalcRule")->GetRow(0)->GetMasterRecord("InternalQtyID"), nullptr);
    // The same database passes once it stands alone and fails once it is in a model that is
    // validated, because Validate requires the master table that the business database would have
    // brought. AddDatabase by itself does not check this.
    Ref<TRDXModel> model(new TRDXModel);
    model->AddDatabase(db);
    try {
        model->Validate();
        ADD_FAILURE() << "validated";
    } catch (const ERDXModelError& e) {
        EXPECT_EQ(e.Table(), "InternalQtyCalcRule");
        EXPECT_EQ(e.Field(), "InternalQtyID");
    }
}
