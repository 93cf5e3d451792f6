// A compiled expression evaluates without heap allocations once it has seen
// its texts: counted by replacing the global operator new in this program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Host/RDX/RDXRecordExpr.h"
#include "Host/RDX/RDXTable.h"
#include "RDXTestModel.h"

// The count is process-wide: no other thread runs while this test does.
TEST(RDXAllocation, CompiledExpressionAllocatesNothingPerRow)
{
    IRDXTable* edo = BusinessTable("ElementDrawObj");
    TRDXRecordExpression expr(edo,
                              "((Type = 2) and SameText(Material, '混凝土')) or ~ElementID.ElementTypeID in [58] or "
                              "IIF(Thickness > 250, Material, 'x') + 'y' = '素土y'");
    auto pass = [&] {
        int hits = 0;
        for (int i = 0; i < edo->GetRowCount(); ++i)
            hits += expr.Matches(edo->GetRow(i));
        return hits;
    };
    const int first = pass();
    const long before = gAllocationCount.load();
    EXPECT_EQ(pass(), first);
    EXPECT_EQ(gAllocationCount.load() - before, 0);
    EXPECT_EQ(first, 3);  // 105 (kind 58, thick earth), 103 (kind 58), 102 (a concrete beam)
}

// The element records have a field for every property of any element kind,
// and an element sets a handful: a row keeps only the values it has, so a
// building of 100,000 elements does not hold millions of nulls.
TEST(RDXAllocation, ARowOfAWideTableKeepsOnlyItsValues)
{
    std::vector<TRDXFieldDef> fields{{"ID", TRDXFieldType::Integer, ""}};
    for (int i = 0; i < 200; ++i)
        fields.push_back({"Prop" + std::to_string(i), TRDXFieldType::Float, ""});
    const Ref<TRDXTable> table(new TRDXTable("Wide", fields));
    // The first row sets the same fields: the rows of one kind share where their values are.
    std::vector<TRDXValue> first(fields.size());
    first[0] = std::int64_t{1};
    first[121] = 1.0;
    first[200] = 1.0;
    table->AddRow(std::move(first));
    std::vector<TRDXValue> values(fields.size());
    values[0] = std::int64_t{2};
    values[121] = 2.5;              // Prop120
    values[200] = std::int64_t{7};  // Prop199
    const long before = gAllocatedBytes.load();
    const TRDXRecord* row = table->AddRow(std::move(values));
    EXPECT_LT(gAllocatedBytes.load() - before, static_cast<long>(20 * sizeof(TRDXValue)));
    EXPECT_EQ(row->GetID(), 2);
    EXPECT_EQ(row->GetAsFloat("Prop120"), 2.5);
    EXPECT_EQ(row->GetAsFloat("Prop199"), 7.0) << "an integer in a float field reads as the number";
    for (const char* null : {"Prop0", "Prop119", "Prop121", "Prop198"}) {
        EXPECT_TRUE(row->IsNull(null)) << null;
        EXPECT_EQ(row->GetAsFloat(null), 0.0) << null;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(row->GetAsVariant(null))) << null;
    }
    const TRDXValue key[] = {2.5};
    EXPECT_EQ(table->Locate("Prop120", key), row);
    EXPECT_EQ(table->Locate("Prop119", key), nullptr);
}
