/*
 * Reads record fields with a fallback value and builds filtered views. The numeric reads share
 * ReadNumber, and a read that ends in the default is reported to one process-wide observer, held
 * in an atomic pointer. The view functions resolve the table to its base table and row span, test
 * the rows with a TRDXRecordExpression and hand the kept row pointers to a new TRDXView.
 */
#include "Host/RDX/RDXSync.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "Host/RDX/RDXRecordExpr.h"
#include "Host/RDX/RDXTable.h"
#include "Host/Runtime/FastCast.h"

bool FieldExist(const IRDXTable* table, std::string_view field)
{
    return table && table->FindField(field);
}

bool FieldExist(const IRDXRecord* record, std::string_view field)
{
    return record && FieldExist(record->GetTable(), field);
}

namespace {

std::atomic<TRDXFieldDefaultObserver> GFieldDefaultObserver{nullptr};

// A read of the record that gave the default: the observer is told (it asks whether for want of a
// value, once it knows the record is one it looks at).
void NoteDefault(const IRDXRecord* record, std::string_view field)
{
    // The pointer is loaded once, so the test and the call see the same observer even if another
    // thread replaces it in between. A null record is not reported.
    if (const TRDXFieldDefaultObserver observer = GFieldDefaultObserver.load(std::memory_order_relaxed);
        observer && record)
        observer(*record, field);
}

// The field as a number; false when missing, null or not a number.
bool ReadNumber(const IRDXRecord* record, std::string_view field, double& out)
{
    if (const auto* own = FastCast<const TRDXRecord>(record)) {
        // One look-up of the field in place of three.
        if (!own->ReadNumber(field, out))
            return false;
    } else {
        if (!FieldExist(record, field) || record->IsNull(field))
            return false;
        try {
            out = record->GetAsFloat(field);
        } catch (const ERDXError&) {
            // A value that does not convert is treated like a missing one, so the caller falls
            // back to its default.
            return false;
        }
    }
    // NaN and infinity count as no number too. By then out may already be overwritten, so callers
    // must not use it after false.
    return std::isfinite(out);
}

}  // namespace

void SetFieldDefaultObserver(TRDXFieldDefaultObserver observer) noexcept
{
    GFieldDefaultObserver.store(observer, std::memory_order_relaxed);
}

bool FieldValueGiven(const IRDXRecord* record, std::string_view field)
{
    // Tests presence only: a value that FieldValueFloat rejects as no number still counts as
    // given.
    if (FieldExist(record, field) && !record->IsNull(field))
        return true;
    NoteDefault(record, field);
    return false;
}

double FieldValueFloat(const IRDXRecord* record, std::string_view field, double defaultValue)
{
    double v = 0;
    if (ReadNumber(record, field, v))
        return v;
    NoteDefault(record, field);
    return defaultValue;
}

int FieldValueInteger(const IRDXRecord* record, std::string_view field, int defaultValue)
{
    double v = 0;
    // The range is checked before the conversion, which could not represent a larger value as int.
    // The limit is symmetric, so 2147483647.4 and -2147483648 both give the default.
    if (!ReadNumber(record, field, v) || std::abs(v) > std::numeric_limits<int>::max()) {
        NoteDefault(record, field);
        return defaultValue;
    }
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::llround(v));
}

ViewRef SyncCreateRdxStaticView(const IRDXTable* table, std::string_view filter)
{
    std::span<TRDXRecord* const> rows;
    const TRDXTable* base = RDXBaseTable(table, &rows);
    if (!base)
        return nullptr;
    // A blank filter keeps every row without compiling anything.
    if (filter.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return ViewRef(new TRDXView(base, std::vector<TRDXRecord*>(rows.begin(), rows.end())));
    // The expression holds the current row while it evaluates, so each call builds its own and
    // calls on several threads do not disturb each other.
    TRDXRecordExpression expr(base, filter);
    std::vector<TRDXRecord*> kept;
    for (TRDXRecord* row : rows)
        if (expr.Matches(row))
            kept.push_back(row);
    return ViewRef(new TRDXView(base, std::move(kept)));
}

ViewRef SyncCreateRdxStaticView(const IRDXTable* table, std::string_view filter, std::string_view keyField,
                                double keyValue)
{
    std::span<TRDXRecord* const> rows;
    const TRDXTable* base = RDXBaseTable(table, &rows);
    // With no base table or no such field the type stays Text, which leads to the full scan below.
    const int column = base ? base->FieldIndex(keyField) : -1;
    const TRDXFieldType type = column >= 0 ? base->GetField(column).type : TRDXFieldType::Text;
    // A view's rows are a part of its table's: the index is the whole table's.
    const bool wholeTable = base && rows.data() == base->Rows().data() && rows.size() == base->Rows().size();
    // For a view the index could bring in rows the view leaves out, so its own rows are scanned
    // instead.
    if (!wholeTable || (type != TRDXFieldType::Integer && type != TRDXFieldType::Float))
        return SyncCreateRdxStaticView(table, filter);
    TRDXRecordExpression expr(base, filter);
    std::vector<TRDXRecord*> kept;
    // The index only narrows the candidates; each one must still pass the whole filter, including
    // its other conditions.
    for (int position : base->RowsHoldingNumber(column, keyValue))
        if (TRDXRecord* row = base->GetRecord(position); expr.Matches(row))
            kept.push_back(row);
    // No match gives an empty view, while nil is kept for a table without a base.
    return ViewRef(new TRDXView(base, std::move(kept)));
}

ViewRef SyncCreateRdxRecordList(const IRDXTable* table, std::string_view filter)
{
    return SyncCreateRdxStaticView(table, filter);
}
