// Reading the two-floor model: databases, tables, records, master records,
// detail lists, locate and the thread-safe field reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Host/RDX/RDXDataUtils.h"
#include "Host/RDX/RDXNameIndex.h"
#include "Host/RDX/RDXSync.h"
#include "Host/RDX/RDXTable.h"
#include "RDXTestModel.h"

TEST(RDXModel, DatabasesAndTablesByName)
{
    // The model comes by reference and its tables as plain pointers, so the tests read it and
    // leave its records as they are.
    TRDXModel& model = TwoFloorModel();
    ASSERT_EQ(model.GetDatabaseCount(), 2);
    EXPECT_EQ(model.GetDatabase()->GetName(), "Business");  // the model as a table source
    // Database names match in any letter case. A name that is not there gives null instead of an
    // exception, as the last lines check, and the same holds for tables asked for with GetTable.
    IRDXDatabase* rules = model.GetDatabaseByName("normcalcrule");
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->GetModel(), &model);
    EXPECT_TRUE(rules->GetTable("InternalQtyCalcRule"));
    EXPECT_TRUE(rules->GetTable("QTKWallCalcSettings")) << "a settings table read from a file of its own";
    EXPECT_EQ(rules->GetTable("QTKBeamCalcSettings"), nullptr);
    EXPECT_EQ(model.GetDatabaseByName("BQCalcRule"), nullptr);
}

TEST(RDXModel, RowsIdsAndOwners)
{
    IRDXTable* edo = BusinessTable("ElementDrawObj");
    // Table order is the order of the rows, not of the ids: id 105 is at index 0 and id 101 at
    // index 1. Indexes run from 0 to 6, and 7 and -1 both give null.
    ASSERT_EQ(edo->GetRowCount(), 7);
    EXPECT_EQ(edo->GetRow(0)->GetID(), 105);
    EXPECT_EQ(edo->GetRow(7), nullptr);
    EXPECT_EQ(edo->GetRow(-1), nullptr);
    IRDXRecord* wall = edo->GetRecordByID(101);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->GetRecordIndex(), 1);
    EXPECT_EQ(edo->GetRecordByID(999), nullptr);
    // record -> table -> owner -> database -> "ProjInfo", as the ground elevation is read
    IRDXTable* proj = wall->GetTable()->GetOwner()->GetDatabase()->GetTable("ProjInfo");
    ASSERT_TRUE(proj);
    // The stored value is -0.45, which has no exact binary form, so the product is compared with a
    // tolerance of a few units in the last place.
    EXPECT_DOUBLE_EQ(proj->GetRow(0)->GetAsFloat("GroundElev") * 1000, -450.0);
    EXPECT_EQ(proj->GetRow(0)->GetID(), 1) << "a table without an ID field numbers its rows";
}

TEST(RDXModel, FieldReadsAndNulls)
{
    IRDXRecord* beam = BusinessTable("ElementDrawObj")->GetRecordByID(104);
    EXPECT_EQ(beam->GetAsString("Material"), "砖");
    EXPECT_EQ(beam->GetAsInteger("Type"), 2);
    EXPECT_FALSE(beam->GetAsBoolean("UnitFlag"));
    // A null reads as 0.0 or as an empty text, the same as a real zero or empty value. Only IsNull
    // and the variant tell them apart.
    EXPECT_TRUE(beam->IsNull("Thickness"));
    EXPECT_EQ(beam->GetAsFloat("Thickness"), 0.0);
    EXPECT_EQ(beam->GetAsString("Thickness"), "");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(beam->GetAsVariant("Thickness")));
    // A std::variant equals another only if both hold the same alternative, so this also checks
    // that an integer field is kept as a 64-bit integer and not as a double.
    EXPECT_EQ(beam->GetAsVariant("EDOPID"), TRDXValue(std::int64_t{101}));
    // field names are not case-sensitive
    EXPECT_EQ(beam->GetAsInteger("type"), 2);
    // a float read as integer rounds to the nearest integer
    EXPECT_EQ(BusinessTable("ElementDrawObj")->GetRecordByID(103)->GetAsInteger("Thickness"), 201);
    // A whole number in a float field is written without a decimal part.
    EXPECT_EQ(BusinessTable("Floor")->GetRecordByID(2)->GetAsString("Height"), "3");
    // A null field gives a default, but a name that the table lacks throws, so a misspelled field
    // does not pass for an empty one.
    EXPECT_THROW(beam->GetAsFloat("NoSuchField"), ERDXError);
}

TEST(RDXModel, MasterRecords)
{
    IRDXTable* edo = BusinessTable("ElementDrawObj");
    IRDXRecord* beam = edo->GetRecordByID(102);
    // The free function accepts a null record and then gives null, as checked below. Calls can
    // therefore be chained along foreign keys without a test at each step.
    IRDXRecord* floor = GetMasterRecord(beam, "FloorID");
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->GetID(), 2);
    EXPECT_EQ(floor->GetAsString("Name"), "第2层");
    EXPECT_DOUBLE_EQ(floor->GetAsFloat("StructuralElevation") * 1000, 3550.0);
    // EDOPID refers to the table that holds it, so the master record is another row of the same
    // table, and it is the same object that GetRecordByID gives.
    EXPECT_EQ(beam->GetMasterRecord("EDOPID"), edo->GetRecordByID(101));
    EXPECT_EQ(beam->GetMasterRecord("ElementID")->GetAsInteger("ElementTypeID"), 15);
    EXPECT_EQ(edo->GetRecordByID(101)->GetMasterRecord("EDOPID"), nullptr) << "null foreign key";
    EXPECT_EQ(beam->GetMasterRecord("Material"), nullptr) << "not a foreign key";
    EXPECT_EQ(GetMasterRecord(nullptr, "FloorID"), nullptr);
    // a rule table refers to a dictionary of the business database
    IRDXRecord* rule = RuleTable("InternalQtyCalcRule")->GetRecordByID(31);
    // The key leads from the rule database into the business database. It resolves only because
    // both are in one model; the same field has no master record when the rule database is loaded
    // alone.
    ASSERT_TRUE(rule->GetMasterRecord("InternalQtyID"));
    EXPECT_EQ(rule->GetMasterRecord("InternalQtyID")->GetAsInteger("SubjectElementTypeID"), 0);
}

TEST(RDXModel, DetailLists)
{
    IRDXRecord* other = RuleTable("QTKOtherCalcSetting")->GetRow(0);
    // The detail list is a table of its own held by one record, so it is counted and searched like
    // any other table.
    IRDXTable* priority = other->GetDetail("FormboardPriority");
    ASSERT_TRUE(priority);
    ASSERT_EQ(priority->GetRowCount(), 3);
    // the position of the first row holding a type is its priority
    const TRDXValue beamType[] = {std::int64_t{15}};
    IRDXRecord* row = priority->Locate("ElementFormboardPriority", beamType);
    ASSERT_TRUE(row);
    // Record indexes start at 0 and count within the detail list, so type 15 in the second row has
    // priority 1.
    EXPECT_EQ(row->GetRecordIndex(), 1);
    // A detail table reaches its database through the record's table, so lookups that start from a
    // detail row end in the same place.
    EXPECT_EQ(priority->GetDatabase(), RuleTable("QTKOtherCalcSetting")->GetDatabase());
    EXPECT_FALSE(other->IsNull("FormboardPriority"));

    IRDXTable* modulus = RuleTable("QTKWallCalcSettings")->GetRow(0)->GetDetail("ThicknessModulus");
    ASSERT_TRUE(modulus);
    const TRDXValue t240[] = {std::int64_t{240}};
    // The list maps one thickness to another: the row found by 240 holds 200. The key is an
    // integer variant, and the result of Locate is used without a null test because the fixture
    // has this row.
    EXPECT_EQ(modulus->Locate("DefinedThickness", t240)->GetAsInteger("ActualThickness"), 200);
}

TEST(RDXModel, LocateOnSeveralFields)
{
    IRDXTable* typeDict = RuleTable("TypeDict");
    // The values stand in the order of the field names between the semicolons: ElementTypeID 0,
    // Index 1, TypeIndex 1.
    const std::array<TRDXValue, 3> key = {0, 1, 1};
    IRDXRecord* row = typeDict->Locate("ElementTypeID;Index;TypeIndex", key);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetAsInteger("Level"), 6);
    const std::array<TRDXValue, 3> asFloat = {0, 1, 1.0};  // numbers compare by value
    EXPECT_EQ(typeDict->Locate("ElementTypeID;Index;TypeIndex", asFloat), row);
    const std::array<TRDXValue, 3> none = {15, 1, 1};
    EXPECT_EQ(typeDict->Locate("ElementTypeID;Index;TypeIndex", none), nullptr);
    // Row 101 does have a null EDOPID, so this would find a row if null were taken as equal to
    // null.
    const std::array<TRDXValue, 1> nullKey = {std::monostate{}};
    EXPECT_EQ(BusinessTable("ElementDrawObj")->Locate("EDOPID", nullKey), nullptr) << "null matches nothing";
    EXPECT_THROW(typeDict->Locate("ElementTypeID;Nope", key), ERDXError);
    // Two names with three values throw: the number of values must equal the number of fields, and
    // a spare value is not ignored.
    EXPECT_THROW(typeDict->Locate("ElementTypeID;Index", key), ERDXError);
}

TEST(RDXModel, LocateInLargeTablesAndViews)
{
    Ref<TRDXTable> table(new TRDXTable("T", {{"ID", TRDXFieldType::Integer, ""},
                                             {"Kind", TRDXFieldType::Integer, ""},
                                             {"Size", TRDXFieldType::Float, ""},
                                             {"Name", TRDXFieldType::Text, ""},
                                             {"On", TRDXFieldType::Boolean, ""}}));
    // Row i has Kind i % 10, Size (i % 20) * 0.5 or null where Kind is 3, Name "a" for odd and "A"
    // for even i, and On for multiples of 3. The pattern repeats every 60 rows, so row 7 comes
    // again as 67, 127 and 187, and Locate has to give the first.
    for (int i = 1; i <= 200; ++i)
        table->AddRow({std::int64_t{i}, std::int64_t{i % 10}, i % 10 == 3 ? TRDXValue{} : TRDXValue{i % 20 * 0.5},
                       std::string(i % 2 ? "a" : "A"), i % 3 == 0});
    const std::string fields = "kind;SIZE;Name;On";
    // A result of 0 means that no row was found, which is clear because the ids start at 1. The
    // field names are spelled in another letter case than in the table.
    auto locate = [&](const IRDXTable* t, std::int64_t kind, double size, const char* name, bool on) {
        const std::array<TRDXValue, 4> key = {kind, size, std::string(name), on};
        const IRDXRecord* row = t->Locate(fields, key);
        return row ? row->GetID() : 0;
    };
    // Several threads at once, the first of them building the index.
    std::vector<std::thread> threads;
    // The workers only count their wrong answers in this atomic; the check is made once, after
    // they have ended.
    std::atomic<int> wrong{0};
    // No Locate has run on this table yet, so the first calls of the four threads compete to build
    // the index. The two keys belong to rows 7 and 39; row 19 has the same Kind, Size and Name as
    // 39 but is no multiple of 3.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                if (locate(table.get(), 7, 3.5, "a", false) != 7 || locate(table.get(), 9, 9.5, "a", true) != 39)
                    ++wrong;
        });
    // The threads use the table and the counter by reference, so they must end before the counter
    // is read and before a row is added further down.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(locate(table.get(), 2, 1, "A", false), 2);   // 1.0 and 1 are the same number
    EXPECT_EQ(locate(table.get(), 0, 0, "A", false), 20);  // -0 equals 0 below
    EXPECT_EQ(locate(table.get(), 2, 1, "a", false), 0);   // texts compare exactly
    // All rows of Kind 3 have a null Size, which reads as 0.0, yet the key 0 must not find them.
    EXPECT_EQ(locate(table.get(), 3, 0, "a", false), 0);   // null equals nothing
    // -0.0 and 0.0 are equal but differ in their bits, so an index that hashed the bits as they
    // are would miss row 20.
    const std::array<TRDXValue, 4> negativeZero = {std::int64_t{0}, -0.0, std::string("A"), false};
    EXPECT_EQ(table->Locate(fields, negativeZero)->GetID(), 20);
    const std::array<TRDXValue, 4> nullKey = {std::int64_t{2}, TRDXValue{}, std::string("A"), false};
    EXPECT_EQ(table->Locate(fields, nullKey), nullptr);
    // Every row's own values find the first row holding them.
    for (const TRDXRecord* row : table->Rows()) {
        // A row with a null Size cannot be found by its own values, as null matches nothing.
        if (row->IsNull("Size"))
            continue;
        // This compares field by field without the index and so gives an independent answer. The
        // null test on Size is there because a null would otherwise read as 0.0 and pass for a
        // zero.
        auto same = [&](const TRDXRecord* r) {
            return r->GetAsInteger("Kind") == row->GetAsInteger("Kind") && !r->IsNull("Size") &&
                   r->GetAsFloat("Size") == row->GetAsFloat("Size") &&
                   r->GetAsString("Name") == row->GetAsString("Name") &&
                   r->GetAsBoolean("On") == row->GetAsBoolean("On");
        };
        // The search cannot run to the end, since the row itself fulfils the condition. For row 67
        // it stops at row 7.
        const auto first = *std::find_if(table->Rows().begin(), table->Rows().end(), same);
        EXPECT_EQ(locate(table.get(), row->GetAsInteger("Kind"), row->GetAsFloat("Size"),
                         row->GetAsString("Name").c_str(), row->GetAsBoolean("On")),
                  first->GetID());
    }
    // A view finds its own first row.
    std::vector<TRDXRecord*> rows(table->Rows().begin() + 100, table->Rows().end());
    // The view holds the ids 101 to 200. The table's own answers, 7 and 2, lie outside it, so the
    // view has to find 107 and 122. Row 102 is passed over because it is a multiple of 3 and has
    // On set.
    Ref<TRDXView> view(new TRDXView(table.get(), rows));
    EXPECT_EQ(locate(view.get(), 7, 3.5, "a", false), 107);
    EXPECT_EQ(locate(view.get(), 2, 1, "A", false), 122);
    // A row added later is found.
    table->AddRow({std::int64_t{201}, std::int64_t{11}, 1.0, std::string("b"), true});
    // The index was built by the calls above, before this row existed. Kind 11 occurs in no other
    // row, so a stale index would give 0.
    EXPECT_EQ(locate(table.get(), 11, 1, "b", true), 201);
}

// Rows are found by id whatever order and spread the ids come in: numbered
// 1, 2, 3 ..., with gaps, below the first row's, far apart, at the ends of
// the integer range, or turning from close to far after many rows.
TEST(RDXModel, RowsByIdInAnyOrderAndSpread)
{
    std::vector<int> longRun(300);
    for (int i = 0; i < 300; ++i)
        longRun[static_cast<size_t>(i)] = i + 1;
    // After 300 ids without a gap come one far above, the next in line and one below zero, so a
    // lookup laid out for close ids has to change over without losing the rows it already has.
    std::vector<int> longThenFar = longRun;
    longThenFar.insert(longThenFar.end(), {100000, 301, -7});
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int and so
    // cannot be negated as one.
    const std::vector<std::vector<int>> cases = {
        {1, 2, 3, 4, 5},
        {10, 12, 11, 15, 14},
        {5, 3, 9, 4},
        {1, 1000000, 2},
        {2147483647, -2147483647 - 1, 0},
        {-3, -1, -2},
        longRun,
        longThenFar,
    };
    for (const std::vector<int>& ids : cases) {
        Ref<TRDXTable> table(new TRDXTable("T", {{"ID", TRDXFieldType::Integer, ""}}));
        for (int id : ids)
            table->AddRow({std::int64_t{id}});
        for (size_t i = 0; i < ids.size(); ++i) {
            const IRDXRecord* row = table->GetRecordByID(ids[i]);
            ASSERT_NE(row, nullptr) << ids[i];
            // The index is the place in the order of adding, whatever the id: in the case 5, 3, 9,
            // 4 the id 9 has index 2.
            EXPECT_EQ(row->GetRecordIndex(), static_cast<int>(i)) << ids[i];
        }
        // These ids lie in gaps, just outside the runs or next to the extremes. One that a case
        // does contain is skipped, such as 6 in the long run.
        for (int absent : {0, 6, 13, 8, 999999, 302, 100001, -4, 2147483646})
            if (std::find(ids.begin(), ids.end(), absent) == ids.end()) {
                EXPECT_EQ(table->GetRecordByID(absent), nullptr) << absent;
            }
        // A second row of an id names the first.
        const size_t last = ids.size() - 1;
        // The first and the last id are both repeated, as they may have been stored in different
        // ways. The message counts rows from 1, so -7 at index 302 of the last case is named as
        // row 303.
        for (size_t i : {size_t{0}, last}) {
            try {
                table->AddRow({std::int64_t{ids[i]}});
                ADD_FAILURE() << "duplicate id " << ids[i] << " accepted";
            } catch (const ERDXModelError& error) {
                EXPECT_NE(error.Reason().find("(first in row " + std::to_string(i + 1) + ")"), std::string::npos)
                    << error.Reason();
            }
        }
        // A rejected row must leave no trace, or the table would hold a record that cannot be
        // reached by its id.
        EXPECT_EQ(table->GetRowCount(), static_cast<int>(ids.size()));
    }
}

TEST(RDXModel, ThreadSafeFieldReads)
{
    IRDXRecord* settings = RuleTable("QTKWallCalcSettings")->GetRow(0);
    struct Case {
        const char* field;
        bool exists;
        double value;  // FieldValueFloat with default -1
    };
    // A null field exists but has no value, a missing field does not exist; both give the caller's
    // default of -1. FieldExist is what tells the two apart.
    const Case cases[] = {
        {"WallFormboardAngle", true, 30.0},
        {"OverHighStartCalcHeight", true, -1.0},  // null: the default
        {"OverHighCriticalHeight", false, -1.0},  // missing: the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(FieldExist(settings, c.field), c.exists);
        EXPECT_EQ(FieldExist(settings->GetTable(), c.field), c.exists);
        EXPECT_DOUBLE_EQ(FieldValueFloat(settings, c.field, -1.0), c.value);
        EXPECT_EQ(FieldValueInteger(settings, c.field, -1), static_cast<int>(c.value));
    }
    // The cast is needed because FieldExist takes a record or a table, and a bare nullptr would
    // fit both.
    EXPECT_FALSE(FieldExist(static_cast<IRDXRecord*>(nullptr), "X"));
    EXPECT_EQ(FieldValueInteger(nullptr, "X", 7), 7);
    EXPECT_EQ(FieldValueInteger(BusinessTable("ElementDrawObj")->GetRecordByID(105), "Material", 3), 3)
        << "a text that is no number gives the default";
}

TEST(RDXModel, NumberReadsOfEveryKindOfValue)
{
    Ref<TRDXTable> table(new TRDXTable("T", {{"ID", TRDXFieldType::Integer, ""},
                                             {"Count", TRDXFieldType::Integer, ""},
                                             {"Width", TRDXFieldType::Float, ""},
                                             {"Code", TRDXFieldType::Text, ""},
                                             {"Flag", TRDXFieldType::Boolean, ""},
                                             {"Parts", TRDXFieldType::Detail, ""}}));
    TRDXRecord* full = table->AddRow({std::int64_t{1}, std::int64_t{-3}, 2.5, std::string("  4.5"), true, {}});
    // The list is attached after the row is added, by the field's index: Parts is the sixth field,
    // so 5. The row itself was given an empty value there.
    full->SetDetail(5, Ref<TRDXTable>(new TRDXTable("P", {{"ID", TRDXFieldType::Integer, ""}})));
    TRDXRecord* empty = table->AddRow({std::int64_t{2}, {}, {}, {}, {}, {}});
    TRDXRecord* texts = table->AddRow({std::int64_t{3}, {}, 1e308, std::string("inf"), false, {}});
    TRDXRecord* words = table->AddRow({std::int64_t{4}, {}, -0.5, std::string("4.5x"), {}, {}});
    struct Case {
        TRDXRecord* row;
        const char* field;
        double value;  // FieldValueFloat with default -7
        int integer;   // FieldValueInteger with default -7
    };
    // Integer reads round halves away from zero: 2.5 gives 3, 4.5 gives 5 and -0.5 gives -1. A
    // value of 1e308 is fine as a float but too large for an int, so the integer read gives the
    // default. Leading spaces in a text are accepted, but "inf" and "4.5x" are not numbers. "Widt"
    // checks that the start of a name is not enough.
    const Case cases[] = {
        {full, "count", -3.0, -3},  {full, "WIDTH", 2.5, 3},     {full, "Code", 4.5, 5},    {full, "Flag", 1.0, 1},
        {full, "Parts", 0.0, 0},    {full, "Missing", -7.0, -7}, {full, "Widt", -7.0, -7},  {empty, "Count", -7.0, -7},
        {empty, "Width", -7.0, -7}, {empty, "Code", -7.0, -7},   {empty, "Flag", -7.0, -7}, {empty, "Parts", -7.0, -7},
        {texts, "Code", -7.0, -7},  {texts, "Width", 1e308, -7}, {texts, "Flag", 0.0, 0},   {words, "Code", -7.0, -7},
        {words, "Width", -0.5, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row->GetID()) + "." + c.field);
        EXPECT_EQ(FieldValueFloat(c.row, c.field, -7.0), c.value);
        EXPECT_EQ(FieldValueInteger(c.row, c.field, -7), c.integer);
        // The reads by name agree.
        if (FieldExist(c.row, c.field) && !c.row->IsNull(c.field) && c.value != -7.0) {
            // Cases with the value -7 are left out because they fell back on the default, where a
            // read by name would give 0 for a null or throw.
            EXPECT_EQ(c.row->GetAsFloat(c.field), c.value);
        }
    }
    // The same text gives the default through FieldValueFloat and throws when read by name, so the
    // choice of function decides how bad text is handled.
    EXPECT_THROW(words->GetAsFloat("Code"), ERDXError);
    EXPECT_TRUE(full->GetAsBoolean("Count"));
    EXPECT_FALSE(empty->GetAsBoolean("Width"));
    // A row that outlives its table reads no field.
    Ref<IRDXRecord> kept(full);
    // This gives up the test's hold on the table while kept still holds the row. Without its table
    // the row cannot look up a field, and the default comes back instead of the stored 2.5.
    table = nullptr;
    EXPECT_EQ(FieldValueFloat(kept.get(), "Width", -7.0), -7.0);
}

TEST(RDXModel, NameIndexOfNamesOfEveryLength)
{
    // Names of 1 to 24 bytes: a name matches itself in any letter case and no
    // name that differs in one byte, wherever that byte is.
    std::vector<std::string> names;
    // There is one name of each length. The step of 7 has no factor in common with 26, so no
    // letter comes twice within a name: length 1 gives "B" and length 2 gives "cJ".
    for (size_t n = 1; n <= 24; ++n) {
        std::string name;
        for (size_t k = 0; k < n; ++k)
            name += static_cast<char>("aBcDeFgHiJkLmNoPqRsTuVwXyZ"[(k * 7 + n) % 26]);
        names.push_back(name);
    }
    TRDXNameIndex index;
    // Build and Find both get the names through this function, which returns views into the
    // vector, so the vector must stay as it is while the index is in use.
    auto nameAt = [&](int i) -> std::string_view { return names[static_cast<size_t>(i)]; };
    ASSERT_EQ(index.Build(static_cast<int>(names.size()), nameAt), -1);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        for (size_t k = 0; k < name.size(); ++k) {
            std::string flipped = name, changed = name;
            // Flipping the bit 0x20 changes the case of an ASCII letter, and flipping 0x01 gives
            // another character: "B" becomes "b" and "C". As each length occurs once, the changed
            // name cannot match a different entry.
            flipped[k] = static_cast<char>(flipped[k] ^ 0x20);
            changed[k] = static_cast<char>(changed[k] ^ 0x01);
            EXPECT_EQ(index.Find(flipped, nameAt), i) << flipped;
            EXPECT_TRUE(TRDXNameIndex::Same(flipped, name)) << flipped;
            // Names that count as the same must also hash the same, or a lookup in another letter
            // case would search in the wrong place.
            EXPECT_EQ(TRDXNameIndex::Hash(flipped), TRDXNameIndex::Hash(name)) << flipped;
            EXPECT_EQ(index.Find(changed, nameAt), -1) << changed;
            EXPECT_FALSE(TRDXNameIndex::Same(changed, name)) << changed;
        }
    }
}

TEST(RDXModel, DataTypesOfFields)
{
    // The numbers are written out, not taken from the named constants, so a change to the values
    // of those constants shows up here.
    EXPECT_EQ(RDXDataTypeToPXEDataType(TRDXFieldType::Integer), 10);
    EXPECT_EQ(RDXDataTypeToPXEDataType(TRDXFieldType::Float), 11);
    EXPECT_EQ(RDXDataTypeToPXEDataType(TRDXFieldType::Text), 12);
    EXPECT_EQ(RDXDataTypeToPXEDataType(TRDXFieldType::Boolean), 13);
}

TEST(RDXModel, IntegerReadOutOfRange)
{
    Ref<TRDXTable> table(new TRDXTable("T", {{"ID", TRDXFieldType::Integer, ""}, {"Big", TRDXFieldType::Integer, ""}}));
    // 3000000000 fits the stored 64-bit integer but is above 2147483647, the largest int. The read
    // by name throws instead of cutting it off, the float read is exact, and FieldValueInteger
    // gives its default.
    IRDXRecord* row = table->AddRow({std::int64_t{1}, std::int64_t{3000000000}});
    EXPECT_THROW(row->GetAsInteger("Big"), ERDXError);
    EXPECT_DOUBLE_EQ(row->GetAsFloat("Big"), 3e9);
    EXPECT_EQ(FieldValueInteger(row, "Big", -1), -1);
}

TEST(RDXModel, FieldNamesOfManyLengthsAndCases)
{
    // Names of 1 to 40 bytes, some sharing long prefixes, some with bytes
    // outside ASCII (compared exactly: only ASCII letters fold).
    std::vector<TRDXFieldDef> fields;
    // The number of x's at the end depends on i % 7, so the names differ in length as well as in
    // the digits after their long common start.
    for (int i = 0; i < 40; ++i)
        fields.push_back({"Top_Elevation_Of_Layer_" + std::to_string(i) + std::string(static_cast<size_t>(i % 7), 'x'),
                          TRDXFieldType::Integer, ""});
    fields.push_back({"T", TRDXFieldType::Integer, ""});
    fields.push_back({"材料Ä", TRDXFieldType::Text, ""});
    Ref<TRDXTable> table(new TRDXTable("T", fields));
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        // Both spellings are made by hand for ASCII letters only, so the bytes of the Chinese and
        // accented characters stay as they are and must match exactly.
        std::string upper = fields[static_cast<size_t>(i)].name, lower = upper;
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        EXPECT_EQ(table->FieldIndex(upper), i) << upper;
        EXPECT_EQ(table->FieldIndex(lower), i) << lower;
        EXPECT_EQ(table->FieldIndex(lower + "x"), -1) << lower;
        // A name cut by one byte must not match either. Number 14 has no x, so cutting it leaves
        // the number 1, but the field of that number ends in an x and is a different name.
        EXPECT_EQ(table->FieldIndex(lower.substr(0, lower.size() - 1)), -1) << lower;
    }
    EXPECT_EQ(table->FieldIndex("材料ä"), -1);
    EXPECT_EQ(table->FieldIndex(""), -1);
    EXPECT_EQ(table->FieldIndex("Top_Elevation_Of_Layer_"), -1);
    // The first fault in field order is the one reported.
    auto fault = [](std::vector<std::string> names) {
        // The field list is built from the names alone; the fault comes from the constructor of
        // the table, and its reason is returned without the table's name around it.
        std::vector<TRDXFieldDef> defs;
        for (auto& name : names)
            defs.push_back({std::move(name), TRDXFieldType::Integer, ""});
        try {
            TRDXTable bad("B", std::move(defs));
        } catch (const ERDXModelError& e) {
            return e.Reason();
        }
        return std::string("no error");
    };
    // Both lists have a repeated name and an empty one, in different order. Here the second field
    // repeats the first before the empty third is reached; in the next list field 2, counted from
    // 1, is empty before the repeat in field 3.
    EXPECT_EQ(fault({"A", "a", ""}), "the field is defined twice");
    EXPECT_EQ(fault({"A", "", "a"}), "field 2 has no name");
}

TEST(RDXModel, ObjectBehindRow)
{
    Ref<TRDXTable> table(new TRDXTable("ElementDrawObj", {{"ID", TRDXFieldType::Integer, ""}}));
    IRDXRecord* row = table->AddRow({std::int64_t{1}});
    EXPECT_EQ(row->GetObject(), nullptr);
    struct TObj : TInterfacedObject {};
    Ref<TObj> obj(new TObj);
    // The row takes a share in the object, which makes the count 2 with the test's own Ref.
    // Setting null gives that share back.
    row->SetObject(obj.get());
    EXPECT_EQ(row->GetObject(), obj.get());
    EXPECT_EQ(obj->RefCount(), 2);
    row->SetObject(nullptr);
    EXPECT_EQ(obj->RefCount(), 1);
}

TEST(RDXModel, RecordOutlivingItsTable)
{
    RecordRef kept;
    {
        // The table lives only in this block, while the reference declared outside keeps the
        // record beyond it.
        Ref<TRDXTable> table(new TRDXTable("T", {{"ID", TRDXFieldType::Integer, ""}}));
        kept = table->AddRow({std::int64_t{4}});
    }
    // The record's way back to its table is cleared when the table goes, so it does not dangle.
    // The id can still be read, but a read by field name needs the table's definitions and throws,
    // even for ID.
    EXPECT_EQ(kept->GetTable(), nullptr);
    EXPECT_EQ(kept->GetID(), 4);
    EXPECT_THROW(kept->GetAsInteger("ID"), ERDXError);
}
