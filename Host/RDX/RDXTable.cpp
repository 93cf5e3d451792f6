/*
 * Keeps typed tables of records in memory, grouped into databases and a model, and answers lookups
 * by id, by field values and along foreign keys. A row is checked and compacted by PrepareRow,
 * then AddRow gives it an id, a layout shared with like rows and a place in rows_; nested lists
 * are hung on it afterwards through SetDetail. Counted references run downward from model to
 * database to table to record, while the pointers back up are uncounted, so the destructors of the
 * upper levels reset them in what they hold. Lookups by value use hash indexes that a table builds
 * on demand and AddRow drops, so adding rows must not overlap with them. Foreign keys resolve
 * through the upward pointers, which is why Validate belongs after the tables and databases are
 * joined.
 */
#include "Host/RDX/RDXTable.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SysUtils.h"

namespace {

// Row 0 stands for "not in a row" and adds nothing to the message; row 3 adds ", row 3".
std::string RowText(int row)
{
    return row > 0 ? ", row " + std::to_string(row) : std::string();
}

std::string FieldText(const std::string& field)
{
    return field.empty() ? std::string() : ", field \"" + field + "\"";
}

// Nearest integer, halves away from zero.
std::int64_t RoundToInteger(double v) noexcept
{
    return static_cast<std::int64_t>(std::llround(v));
}

// Null fits every type, and a detail field accepts nothing but null, since its list is kept apart
// from the values. An integer also passes for a float field; PrepareRow then converts it, so float
// columns store doubles only.
bool ValueMatchesType(const TRDXValue& v, TRDXFieldType type) noexcept
{
    if (std::holds_alternative<std::monostate>(v))
        return true;
    switch (type) {
        case TRDXFieldType::Integer:
            return std::holds_alternative<std::int64_t>(v);
        case TRDXFieldType::Float:
            return std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v);
        case TRDXFieldType::Text:
            return std::holds_alternative<std::string>(v);
        case TRDXFieldType::Boolean:
            return std::holds_alternative<bool>(v);
        case TRDXFieldType::Detail:
            return false;
    }
    return false;
}

// Numbers compare as doubles, so integer 3 equals float 3.0. Any other pair must hold the same
// alternative: a Boolean never equals a number, nor a text a Boolean. KeyHash must give equal
// hashes wherever this returns true, or the indexed search would miss rows that the plain scan
// finds.
bool SameValue(const TRDXValue& a, const TRDXValue& b)
{
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b))
        return false;  // null equals nothing
    auto number = [](const TRDXValue& v, double& out) {
        if (auto* i = std::get_if<std::int64_t>(&v))
            out = static_cast<double>(*i);
        else if (auto* d = std::get_if<double>(&v))
            out = *d;
        else
            return false;
        return true;
    };
    double x = 0, y = 0;
    // When only one side is a number, the variant comparison below sees two different alternatives
    // and returns false.
    if (number(a, x) && number(b, y))
        return x == y;
    return a == b;
}

// Hash of a value that agrees with SameValue: numbers hash by value whether
// integer or float. False for a value that equals nothing (null, NaN).
bool KeyHash(const TRDXValue& v, std::uint64_t& hash)
{
    // The caller's hash is touched only on success, and it is folded in rather than replaced, so
    // calling this once per column builds one hash for a whole key. The result depends on the
    // order of the columns.
    std::uint64_t h = 0;
    double d = 0;
    if (auto* i = std::get_if<std::int64_t>(&v))
        d = static_cast<double>(*i);
    else if (auto* f = std::get_if<double>(&v))
        d = *f;
    if (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v)) {
        // NaN differs even from itself, so no lookup could match it and it gets no hash.
        if (std::isnan(d))
            return false;
        if (d == 0)
            d = 0;  // -0 equals 0
        // The bit pattern is what gets hashed, which is why the two zeros had to be made one
        // above: they compare equal but differ in the sign bit.
        std::memcpy(&h, &d, sizeof h);
    } else if (auto* s = std::get_if<std::string>(&v))
        h = std::hash<std::string>{}(*s) ^ 0x5555555555555555ull;
    else if (auto* b = std::get_if<bool>(&v))
        h = *b ? 0x3333333333333333ull : 0x7777777777777777ull;
    else
        return false;
    hash = (hash ^ h) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 29;
    return true;
}

}  // namespace

// One index for one exact sequence of columns; the same columns in another order get an index of
// their own, because the hash depends on the order. A row with a null or NaN in one of the columns
// is left out, as it can match no key. Sorting by hash and then position puts rows of equal hash
// in table order.
struct TRDXTable::TKeyIndex {
    std::vector<int> columns;
    std::vector<std::pair<std::uint64_t, int>> keys;  // (hash of the row's values, row position), sorted
};

// The base class is initialized first, so the message is built while table and field still hold
// their text; only then are they moved into the members. Row 3 and field F of table T give: table
// "T", row 3, field "F": followed by the reason.
ERDXModelError::ERDXModelError(std::string table, int row, std::string field, const std::string& reason)
    : ERDXError("table \"" + table + "\"" + RowText(row) + FieldText(field) + ": " + reason),
      table_(std::move(table)),
      reason_(reason),
      row_(row),
      field_(std::move(field))
{
}

std::string RDXDetailLabel(const std::string& table, int row, const std::string& field)
{
    return table + "[" + std::to_string(row) + "]." + field;
}

std::string_view RDXFieldTypeName(TRDXFieldType type) noexcept
{
    switch (type) {
        case TRDXFieldType::Integer:
            return "integer";
        case TRDXFieldType::Float:
            return "float";
        case TRDXFieldType::Text:
            return "text";
        case TRDXFieldType::Boolean:
            return "boolean";
        case TRDXFieldType::Detail:
            return "detail";
    }
    return "";
}

// ---------------------------------------------------------------- TRDXRecord

TRDXRecord::TRDXRecord(TRDXTable* table, int index, int id, std::shared_ptr<const TRDXRowLayout> layout,
                       std::vector<TRDXValue> values)
    : table_(table), index_(index), id_(id), layout_(std::move(layout)), values_(std::move(values))
{
}

// Looks the column up in the shared layout. With places {0, -1, 1}, column 2 reads values_[1], and
// column 1 yields the static null, which outlives the record and so can be returned by reference.
// The column is not range-checked; callers pass one that came from FieldIndex or a loop over the
// fields.
const TRDXValue& TRDXRecord::GetValue(int column) const
{
    static const TRDXValue null;
    const int place = layout_->places[static_cast<size_t>(column)];
    return place < 0 ? null : values_[static_cast<size_t>(place)];
}

// The gate for access by name: it raises for a record that has outlived its table and for an
// unknown field, so the code after it may use table_ and the column unchecked.
int TRDXRecord::Column(std::string_view field) const
{
    if (!table_)
        throw ERDXError("record " + std::to_string(id_) + ": its table no longer exists");
    const int column = table_->FieldIndex(field);
    if (column < 0)
        throw ERDXModelError(table_->name_, index_ + 1, std::string(field), "the table has no such field");
    return column;
}

// Callable only when the column holds a text, because std::get throws on any other alternative.
// Both callers meet this: NumberAt fails for texts alone, and GetAsBoolean calls it from its text
// branch.
void TRDXRecord::ConversionError(int column, std::string_view wanted) const
{
    const auto& def = table_->fields_[static_cast<size_t>(column)];
    throw ERDXModelError(table_->name_, index_ + 1, def.name,
                         "the value \"" + std::get<std::string>(GetValue(column)) + "\" is not " + std::string(wanted));
}

std::string TRDXRecord::GetAsString(std::string_view field) const
{
    const auto& v = GetValue(Column(field));
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    if (auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v))
        return FloatToStr(*d);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? "True" : "False";
    // Null reads as an empty text, so callers who must tell the two apart need IsNull.
    return {};
}

// Null counts as 0 and a Boolean as 1 or 0, so only a text can fail. On failure out keeps its
// earlier value.
bool TRDXRecord::NumberAt(int column, double& out) const
{
    const auto& v = GetValue(column);
    if (auto* d = std::get_if<double>(&v))
        out = *d;
    else if (auto* i = std::get_if<std::int64_t>(&v))
        out = static_cast<double>(*i);
    else if (auto* b = std::get_if<bool>(&v))
        out = *b ? 1.0 : 0.0;
    else if (auto* s = std::get_if<std::string>(&v)) {
        const char* begin = s->c_str();
        char* end = nullptr;
        // strtod reports a range error through errno but never clears it, so an error left by an
        // earlier call would otherwise reject a good number.
        errno = 0;
        const double d = std::strtod(begin, &end);
        // The whole text must be a number: "12abc" stops at the "a" and fails, and an empty text
        // fails because nothing was consumed.
        if (end == begin || *end != '\0' || errno == ERANGE)
            return false;
        out = d;
    } else
        out = 0.0;
    return true;
}

double TRDXRecord::GetAsFloat(std::string_view field) const
{
    const int column = Column(field);
    double d = 0.0;
    if (!NumberAt(column, d))
        ConversionError(column, "a number");
    return d;
}

// The variant that does not raise. Unlike GetAsFloat it reports null as false instead of reading
// it as 0, and a record without its table gives false too. The order of the tests matters, since
// IsNullAt needs a valid column and a live table.
bool TRDXRecord::ReadNumber(std::string_view field, double& out) const
{
    const int column = table_ ? table_->FieldIndex(field) : -1;
    return column >= 0 && !IsNullAt(column) && NumberAt(column, out);
}

int TRDXRecord::GetAsInteger(std::string_view field) const
{
    const double d = GetAsFloat(field);
    // Written as a negated "less or equal" so that NaN, for which every comparison is false, is
    // rejected as well. The check has to come before the rounding, which is undefined for values
    // that do not fit. 2.5 passes and becomes 3, -2.5 becomes -3.
    if (!(std::abs(d) <= std::numeric_limits<int>::max()))
        throw ERDXModelError(table_->name_, index_ + 1, std::string(field), "the value is out of the integer range");
    return static_cast<int>(RoundToInteger(d));
}

// Texts are limited to "True", "False" and the empty text, which is false; "1" raises, although
// the number 1 is true. Null falls through to the numeric path, reads as 0 and gives false.
bool TRDXRecord::GetAsBoolean(std::string_view field) const
{
    const int column = Column(field);
    const auto& v = GetValue(column);
    if (auto* b = std::get_if<bool>(&v))
        return *b;
    if (auto* s = std::get_if<std::string>(&v)) {
        if (SameText(*s, "True"))
            return true;
        if (SameText(*s, "False") || s->empty())
            return false;
        ConversionError(column, "a Boolean");
    }
    double d = 0.0;
    NumberAt(column, d);  // not a text: always a number
    return d != 0.0;
}

TRDXValue TRDXRecord::GetAsVariant(std::string_view field) const
{
    return GetValue(Column(field));
}

bool TRDXRecord::IsNull(std::string_view field) const
{
    return IsNullAt(Column(field));
}

// A detail field has no entry among the values, so its null state is whether a list was attached.
// Needs a live table and a valid column.
bool TRDXRecord::IsNullAt(int column) const
{
    if (table_->fields_[static_cast<size_t>(column)].type == TRDXFieldType::Detail)
        return !GetDetailAt(column);
    return std::holds_alternative<std::monostate>(GetValue(column));
}

IInterface* TRDXRecord::GetObject() const
{
    return object_.Peek();  // borrowed: the record keeps its reference
}

void TRDXRecord::SetObject(IInterface* object)
{
    object_.Set(Ref<IInterface>(object));
}

IRDXRecord* TRDXRecord::GetMasterRecord(std::string_view field) const
{
    return GetMasterRecordAt(Column(field));
}

// Follows a foreign key. Gives nil when the field names no master table, when that table cannot be
// found, when the value is not stored as an integer, or when no row has the id.
IRDXRecord* TRDXRecord::GetMasterRecordAt(int column) const
{
    const TRDXTable* master = table_ ? table_->GetMasterTable(column) : nullptr;
    if (!master)
        return nullptr;
    const auto* id = std::get_if<std::int64_t>(&GetValue(column));
    return id ? master->GetRecordByID(static_cast<int>(*id)) : nullptr;
}

IRDXTable* TRDXRecord::GetDetail(std::string_view field) const
{
    return GetDetailAt(Column(field));
}

TRDXTable* TRDXRecord::GetDetailAt(int column) const
{
    // details_ reaches only as far as the highest detail column set so far, and is empty for a
    // record without lists, so a column beyond its end simply has no list. A negative column turns
    // into a huge unsigned number and gives nil as well.
    return static_cast<size_t>(column) < details_.size() ? details_[static_cast<size_t>(column)].get() : nullptr;
}

void TRDXRecord::SetDetail(int column, Ref<TRDXTable> detail)
{
    if (!table_ || column < 0 || column >= table_->GetFieldCount() ||
        table_->fields_[static_cast<size_t>(column)].type != TRDXFieldType::Detail)
        throw ERDXError("SetDetail: column " + std::to_string(column) + " is not a detail field");
    if (details_.size() <= static_cast<size_t>(column))
        details_.resize(static_cast<size_t>(column) + 1);
    // The list needs the database to resolve the master tables of its own fields. If the table
    // joins a database later, TRDXTable::Attach passes it on to the lists already set.
    if (detail)
        detail->Attach(table_->database_);
    details_[static_cast<size_t>(column)] = std::move(detail);
}

IRDXTable* TRDXRecord::GetTable() const
{
    return table_;
}

// ----------------------------------------------------------------- TRDXTable

TRDXTable::TRDXTable(std::string name, std::vector<TRDXFieldDef> fields, std::string_view keyField)
    : name_(std::move(name)), fields_(std::move(fields))
{
    // The first fault in field order: a field without a name or one that repeats an earlier name.
    const int twice = fieldIndex_.Build(GetFieldCount(), FieldName());
    // Only the fields ahead of the repeated one are searched for a missing name, so the fault that
    // comes first is the one reported. With names A, "", B, A the repeat is at position 3, yet the
    // error says that field 2 has no name.
    const auto end = twice < 0 ? fields_.size() : static_cast<size_t>(twice);
    for (size_t i = 0; i < end; ++i)
        if (fields_[i].name.empty())
            throw ERDXModelError(name_, 0, "", "field " + std::to_string(i + 1) + " has no name");
    if (twice >= 0)
        throw ERDXModelError(name_, 0, fields_[static_cast<size_t>(twice)].name, "the field is defined twice");
    // Stays -1 when the table lacks the key field; AddRow then numbers the rows by position.
    keyColumn_ = FieldIndex(keyField);
    if (keyColumn_ >= 0 && fields_[static_cast<size_t>(keyColumn_)].type != TRDXFieldType::Integer)
        throw ERDXModelError(name_, 0, std::string(keyField), "the key field must be an integer");
}

TRDXTable::~TRDXTable()
{
    // Records are counted and may outlive the table in other hands. The back pointer is cleared
    // before the release, because the record may be gone after it; a survivor then raises from
    // Column instead of reaching into a destroyed table.
    for (TRDXRecord* row : rows_) {
        row->table_ = nullptr;
        row->Release();
    }
}

int TRDXTable::FieldIndex(std::string_view name) const
{
    return fieldIndex_.Find(name, FieldName());
}

const TRDXFieldDef* TRDXTable::FindField(std::string_view name) const
{
    const int i = FieldIndex(name);
    return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)];
}

IRDXRecord* TRDXTable::GetRow(int index) const
{
    return index >= 0 && index < GetRowCount() ? rows_[static_cast<size_t>(index)] : nullptr;
}

IRDXRecord* TRDXTable::GetRecordByID(int id) const
{
    return FindById(id);
}

TRDXRecord* TRDXTable::FindById(int id) const
{
    if (dense_) {
        // firstId_ is 64-bit, so the subtraction cannot overflow even for ids at opposite ends of
        // the int range.
        const std::int64_t place = id - firstId_;
        return place >= 0 && place < static_cast<std::int64_t>(denseById_.size())
                   ? denseById_[static_cast<size_t>(place)]
                   : nullptr;
    }
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

// Called after the record is in rows_, which both the size limit and the rebuild below rely on.
// The first id becomes the base of the dense list.
void TRDXTable::KeepById(int id, TRDXRecord* record)
{
    if (dense_) {
        if (denseById_.empty())
            firstId_ = id;
        // The limit grows with the table: at the second row it is 2 * 2 + 64 = 68. With a first id
        // of 1, a second id of 60 has place 59 and stays dense, while an id of 100 has place 99
        // and moves the table to the map. An id below the first gives a negative place and does
        // the same.
        const std::int64_t place = id - firstId_;
        // rows_ holds the record already.
        if (place >= 0 && place < 2 * static_cast<std::int64_t>(rows_.size()) + 64) {
            if (place >= static_cast<std::int64_t>(denseById_.size()))
                denseById_.resize(static_cast<size_t>(place) + 1, nullptr);
            denseById_[static_cast<size_t>(place)] = record;
            return;
        }
        // One-way change: the table never returns to the dense list. The loop over rows_ covers
        // the new record too, so nothing is left to insert before returning.
        dense_ = false;
        byId_.reserve(rows_.size());
        for (TRDXRecord* row : rows_)
            byId_.emplace(row->id_, row);
        std::vector<TRDXRecord*>().swap(denseById_);
        return;
    }
    byId_.emplace(id, record);
}

IRDXDatabase* TRDXTable::GetDatabase() const
{
    return database_;
}

IRDXModel* TRDXTable::GetOwner() const
{
    return database_ ? database_->GetModel() : nullptr;
}

IRDXRecord* TRDXTable::Locate(std::string_view fields, std::span<const TRDXValue> values) const
{
    // Passing rows_ itself lets LocateIn see that the whole table is searched and skip its
    // membership test.
    return LocateIn(rows_, fields, values);
}

IRDXRecord* TRDXTable::LocateIn(std::span<TRDXRecord* const> rows, std::string_view fields,
                                std::span<const TRDXValue> values) const
{
    std::vector<int> columns;
    // Splits the names at semicolons: "A;B" gives A and B. The loop runs while start is at most
    // the size, so an empty list or a trailing semicolon yields an empty name, which no table
    // defines, and raises.
    for (size_t start = 0; start <= fields.size();) {
        size_t end = fields.find(';', start);
        if (end == std::string_view::npos)
            end = fields.size();
        const auto name = fields.substr(start, end - start);
        const int column = FieldIndex(name);
        if (column < 0)
            throw ERDXModelError(name_, 0, std::string(name), "the table has no such field");
        columns.push_back(column);
        start = end + 1;
    }
    if (columns.size() != values.size())
        throw ERDXError("Locate in table \"" + name_ + "\": " + std::to_string(columns.size()) + " fields but " +
                        std::to_string(values.size()) + " values");
    auto matches = [&](const TRDXRecord* row) {
        for (size_t k = 0; k < columns.size(); ++k)
            if (!SameValue(row->GetValue(columns[k]), values[k]))
                return false;
        return true;
    };
    // For a handful of rows a plain scan is enough and builds no index. Both paths give the same
    // answer: the first matching row in table order.
    if (rows.size() < 16) {
        for (TRDXRecord* row : rows)
            if (matches(row))
                return row;
        return nullptr;
    }
    std::uint64_t hash = 0;
    // The values are folded in the order of the columns, as KeyIndex does for the rows. A null or
    // NaN among them equals nothing, so no row can match.
    for (const auto& v : values)
        if (!KeyHash(v, hash))
            return nullptr;
    // Candidates come in table order; the rows of a view are a subset of the
    // table's in table order.
    const bool allRows = rows.data() == rows_.data() && rows.size() == rows_.size();
    const auto& keys = KeyIndex(columns).keys;
    // Position -1 sorts before every real one, so the search lands on the first entry with this
    // hash. The loop then visits all rows sharing it, and matches weeds out those that merely
    // collide.
    for (auto it = std::lower_bound(keys.begin(), keys.end(), std::pair<std::uint64_t, int>(hash, -1));
         it != keys.end() && it->first == hash; ++it) {
        TRDXRecord* row = rows_[static_cast<size_t>(it->second)];
        if (!matches(row))
            continue;
        // The index covers the whole table, so for a view each hit must also be found among the
        // view's rows. They are ordered by index_, which makes a binary search possible.
        if (allRows || std::binary_search(rows.begin(), rows.end(), row, [](const TRDXRecord* a, const TRDXRecord* b) {
                return a->index_ < b->index_;
            }))
            return row;
    }
    return nullptr;
}

// A column out of range throws from at(), and NaN gives an empty list. The positions ascend
// because entries of equal hash are sorted by position.
std::vector<int> TRDXTable::RowsHoldingNumber(int column, double value) const
{
    std::vector<int> found;
    const TRDXFieldType type = fields_.at(static_cast<size_t>(column)).type;
    std::uint64_t hash = 0;
    if ((type != TRDXFieldType::Integer && type != TRDXFieldType::Float) || !KeyHash(TRDXValue(value), hash))
        return found;
    const auto& keys = KeyIndex({column}).keys;
    for (auto it = std::lower_bound(keys.begin(), keys.end(), std::pair<std::uint64_t, int>(hash, -1));
         it != keys.end() && it->first == hash; ++it)
        found.push_back(it->second);
    return found;
}

const TRDXTable::TKeyIndex& TRDXTable::KeyIndex(const std::vector<int>& columns) const
{
    // Held while the index is built, so threads that ask for the same columns at once share one.
    // The returned reference outlives the lock: each index sits in its own allocation and does not
    // move when keyIndexes_ grows. It stays valid until AddRow clears the list.
    std::lock_guard guard(keyIndexLock_);
    for (const auto& index : keyIndexes_)
        if (index->columns == columns)
            return *index;
    auto index = std::make_unique<TKeyIndex>();
    index->columns = columns;
    index->keys.reserve(rows_.size());
    for (size_t p = 0; p < rows_.size(); ++p) {
        std::uint64_t hash = 0;
        bool comparable = true;
        // Once one column fails, the rest are skipped and the row is left out of the index.
        for (int c : columns)
            comparable = comparable && KeyHash(rows_[p]->GetValue(c), hash);
        if (comparable)
            index->keys.emplace_back(hash, static_cast<int>(p));
    }
    std::sort(index->keys.begin(), index->keys.end());
    keyIndexes_.push_back(std::move(index));
    return *keyIndexes_.back();
}

TRDXRecord* TRDXTable::AddRow(std::vector<TRDXValue> values)
{
    return AddRow(PrepareRow(std::move(values), GetRowCount() + 1));
}

// Turns one value per field into the compact form. For four fields and the values 7, null, "a",
// null the result has columns {0, 2} and values {7, "a"}. It changes nothing in the table, and the
// duplicate id check is left to AddRow because it depends on the rows already added.
TRDXPreparedRow TRDXTable::PrepareRow(std::vector<TRDXValue> values, int row) const
{
    if (values.size() != fields_.size())
        throw ERDXModelError(
            name_, row, "",
            std::to_string(values.size()) + " values for " + std::to_string(fields_.size()) + " fields");
    // A wide table's row is mostly null: one pass skips the nulls and notes the columns set.
    TRDXPreparedRow prepared;
    for (size_t i = 0; i < fields_.size(); ++i) {
        auto& v = values[i];
        if (std::holds_alternative<std::monostate>(v))
            continue;
        if (!ValueMatchesType(v, fields_[i].type))
            throw ERDXModelError(name_, row, fields_[i].name,
                                 "expected a value of type " + std::string(RDXFieldTypeName(fields_[i].type)));
        if (fields_[i].type == TRDXFieldType::Float)
            if (auto* n = std::get_if<std::int64_t>(&v))
                v = static_cast<double>(*n);
        prepared.columns.push_back(static_cast<int>(i));
    }
    if (keyColumn_ >= 0) {
        // The key has to be read before the values are moved out below. Ids are int throughout, so
        // a 64-bit key outside that range is refused rather than cut down.
        const auto* key = std::get_if<std::int64_t>(&values[static_cast<size_t>(keyColumn_)]);
        if (!key)
            throw ERDXModelError(name_, row, fields_[static_cast<size_t>(keyColumn_)].name, "the record id is null");
        if (*key < std::numeric_limits<int>::min() || *key > std::numeric_limits<int>::max())
            throw ERDXModelError(name_, row, fields_[static_cast<size_t>(keyColumn_)].name,
                                 "the record id is out of the integer range");
        prepared.id = static_cast<int>(*key);
    }
    prepared.values.reserve(prepared.columns.size());
    for (int c : prepared.columns)
        prepared.values.push_back(std::move(values[static_cast<size_t>(c)]));
    return prepared;
}

// The prepared columns and values must come from PrepareRow of this same table, since they are not
// checked again here. The duplicate test runs before anything is changed, so a refused row leaves
// the table as it was.
TRDXRecord* TRDXTable::AddRow(TRDXPreparedRow prepared)
{
    const int row = GetRowCount() + 1;
    const int id = keyColumn_ >= 0 ? prepared.id : row;
    if (const TRDXRecord* first = FindById(id))
        throw ERDXModelError(
            name_, row, keyColumn_ >= 0 ? fields_[static_cast<size_t>(keyColumn_)].name : "",
            "duplicate record id " + std::to_string(id) + " (first in row " + std::to_string(first->index_ + 1) + ")");
    // Room is made before the record is created, so the push_back below cannot fail and lose it.
    // Doubling plus 16 asks for 16 places at first, then 48, which keeps reallocation rare.
    if (rows_.size() == rows_.capacity())
        rows_.reserve(rows_.size() * 2 + 16);
    {
        std::lock_guard guard(keyIndexLock_);
        // The indexes list row positions and would miss the new row; the next Locate that needs
        // one builds it afresh.
        keyIndexes_.clear();
    }
    // Rows that set the same columns share one layout, and the lookup creates an empty entry for a
    // new combination. Columns {0, 2} of a four-field table give places {0, -1, 1, -1}.
    std::shared_ptr<const TRDXRowLayout>& layout = layouts_[prepared.columns];
    if (!layout) {
        auto made = std::make_shared<TRDXRowLayout>();
        made->places.assign(fields_.size(), -1);
        for (size_t k = 0; k < prepared.columns.size(); ++k)
            made->places[static_cast<size_t>(prepared.columns[k])] = static_cast<int>(k);
        layout = std::move(made);
    }
    auto* record = new TRDXRecord(this, GetRowCount(), id, layout, std::move(prepared.values));
    // This is the table's own reference, which the destructor releases. The pointer returned to
    // the caller is borrowed.
    record->AddRef();
    rows_.push_back(record);
    KeepById(id, record);
    return record;
}

TRDXTable* TRDXTable::GetMasterTable(int column) const
{
    if (column < 0 || column >= GetFieldCount() || !database_)
        return nullptr;
    const auto& master = fields_[static_cast<size_t>(column)].master;
    if (master.empty())
        return nullptr;
    // The table's own database comes first, so a table there wins over one of the same name
    // elsewhere in the model. A table not attached to a database finds no master at all.
    if (TRDXTable* t = database_->FindTable(master))
        return t;
    return database_->model_ ? database_->model_->FindTable(master) : nullptr;
}

// Recurses through the lists of its rows at every depth, so nested tables resolve their foreign
// keys against the same database. A null database detaches the whole tree.
void TRDXTable::Attach(TRDXDatabase* database)
{
    database_ = database;
    for (TRDXRecord* row : rows_)
        for (const auto& detail : row->details_)
            if (detail)
                detail->Attach(database);
}

// ------------------------------------------------------------------ TRDXView

TRDXView::TRDXView(const TRDXTable* table, std::vector<TRDXRecord*> rows) : table_(table), rows_(std::move(rows)) {}

IRDXRecord* TRDXView::GetRow(int index) const
{
    return index >= 0 && index < GetRowCount() ? rows_[static_cast<size_t>(index)] : nullptr;
}

// The id is looked up in the whole table, then the hit is checked for membership, so a row that
// the view filters out gives nil.
IRDXRecord* TRDXView::GetRecordByID(int id) const
{
    IRDXRecord* record = table_->GetRecordByID(id);
    return IndexOf(record) >= 0 ? record : nullptr;
}

IRDXRecord* TRDXView::Locate(std::string_view fields, std::span<const TRDXValue> values) const
{
    return table_->LocateIn(rows_, fields, values);
}

// A row position means something only within one table, so a record of another table is refused
// first. With rows at positions 2, 5 and 9, the record at 5 gives 1; for the one at 6 the search
// stops at 9, which is a different record, and the result is -1.
int TRDXView::IndexOf(const IRDXRecord* record) const
{
    // The rows are in table order: a binary search on the row position.
    if (!record || record->GetTable() != static_cast<const IRDXTable*>(table_.get()))
        return -1;
    const int index = record->GetRecordIndex();
    auto it = std::lower_bound(rows_.begin(), rows_.end(), index,
                               [](const TRDXRecord* r, int i) { return r->GetRecordIndex() < i; });
    return it != rows_.end() && *it == record ? static_cast<int>(it - rows_.begin()) : -1;
}

// The rows handed out are borrowed from the table or view: the span holds only while that object
// lives and, for a table, until a row is added. When the result is nil, rows is left untouched.
const TRDXTable* RDXBaseTable(const IRDXTable* table, std::span<TRDXRecord* const>* rows)
{
    if (auto* t = FastCast<const TRDXTable>(table)) {
        if (rows)
            *rows = t->Rows();
        return t;
    }
    if (auto* v = FastCast<const TRDXView>(table)) {
        if (rows)
            *rows = v->Rows();
        return v->GetBaseTable();
    }
    return nullptr;
}

// -------------------------------------------------------------- TRDXDatabase

TRDXDatabase::TRDXDatabase(std::string name) : name_(std::move(name)) {}

// Tables may be held elsewhere and live on; detaching keeps them and their nested lists from
// pointing at a destroyed database.
TRDXDatabase::~TRDXDatabase()
{
    for (auto& table : tables_)
        table->Attach(nullptr);
}

IRDXTable* TRDXDatabase::GetTable(std::string_view name) const
{
    return FindTable(name);
}

TRDXTable* TRDXDatabase::FindTable(std::string_view name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

IRDXTable* TRDXDatabase::GetTableByIndex(int index) const
{
    return index >= 0 && index < GetTableCount() ? tables_[static_cast<size_t>(index)].get() : nullptr;
}

IRDXModel* TRDXDatabase::GetModel() const
{
    return model_;
}

// tables_ holds the reference and the order, byName_ a plain pointer for the lookup, so both must
// change together. A replacement takes over the old table's position, which leaves the indexes of
// the other tables as they were.
void TRDXDatabase::AddTable(Ref<TRDXTable> table)
{
    if (!table)
        return;
    table->Attach(this);
    if (auto it = byName_.find(table->GetName()); it != byName_.end()) {
        for (auto& t : tables_)
            if (t.get() == it->second) {
                t->Attach(nullptr);
                t = table;
            }
        it->second = table.get();
        return;
    }
    byName_.emplace(table->GetName(), table.get());
    tables_.push_back(std::move(table));
}

Ref<TRDXTable> TRDXDatabase::RemoveTable(std::string_view name)
{
    const auto it = byName_.find(std::string(name));
    if (it == byName_.end())
        return {};
    Ref<TRDXTable> table;
    for (auto t = tables_.begin(); t != tables_.end(); ++t)
        if (t->get() == it->second) {
            // The reference is moved out before the slot is erased, so the table survives for the
            // caller. The name entry is erased after the loop, which still compares against it.
            table = std::move(*t);
            tables_.erase(t);
            break;
        }
    byName_.erase(it);
    if (table)
        table->Attach(nullptr);
    return table;
}

namespace {

// The label names the list in errors, because a nested table's own name does not tell which row it
// hangs on. The list of field F in row 1 of table T is reported as T[1].F, and deeper lists extend
// that label.
void ValidateTable(const TRDXTable& table, const std::string& label)
{
    for (int c = 0; c < table.GetFieldCount(); ++c) {
        const auto& def = table.GetField(c);
        if (def.type == TRDXFieldType::Detail) {
            for (int r = 0; r < table.GetRowCount(); ++r)
                if (const TRDXTable* detail = table.GetRecord(r)->GetDetailAt(c))
                    ValidateTable(*detail, RDXDetailLabel(label, r + 1, def.name));
            continue;
        }
        if (def.master.empty())
            continue;
        // Checked once per field and before the rows, so a missing master table is an error,
        // reported with row 0, even when the table is empty.
        const TRDXTable* master = table.GetMasterTable(c);
        if (!master)
            throw ERDXModelError(label, 0, def.name, "the master table \"" + def.master + "\" does not exist");
        for (int r = 0; r < table.GetRowCount(); ++r) {
            const auto* id = std::get_if<std::int64_t>(&table.GetRecord(r)->GetValue(c));
            if (id && !master->GetRecordByID(static_cast<int>(*id)))
                throw ERDXModelError(label, r + 1, def.name,
                                     "no row " + std::to_string(*id) + " in the master table \"" + def.master + "\"");
        }
    }
}

}  // namespace

// Stops at the first fault, as the error is thrown. Master tables in other databases are found
// only once this database has been added to the model.
void TRDXDatabase::Validate() const
{
    for (const auto& table : tables_)
        ValidateTable(*table, table->GetName());
}

// ----------------------------------------------------------------- TRDXModel

TRDXModel::~TRDXModel()
{
    for (auto& db : databases_)
        db->model_ = nullptr;
}

// The first database acts as the default one, so the position given to InsertDatabase decides
// which it is.
IRDXDatabase* TRDXModel::GetDatabase() const
{
    return databases_.empty() ? nullptr : databases_.front().get();
}

IRDXDatabase* TRDXModel::GetDatabaseByName(std::string_view name) const
{
    return FindDatabase(name);
}

IRDXDatabase* TRDXModel::GetDatabaseByIndex(int index) const
{
    return index >= 0 && index < GetDatabaseCount() ? databases_[static_cast<size_t>(index)].get() : nullptr;
}

TRDXDatabase* TRDXModel::FindDatabase(std::string_view name) const
{
    for (const auto& db : databases_)
        if (SameText(db->GetName(), name))
            return db.get();
    return nullptr;
}

// The order of the databases settles name clashes: a table in an earlier database hides those of
// the same name in later ones.
TRDXTable* TRDXModel::FindTable(std::string_view name) const
{
    for (const auto& db : databases_)
        if (TRDXTable* t = db->FindTable(name))
            return t;
    return nullptr;
}

void TRDXModel::AddDatabase(Ref<TRDXDatabase> database)
{
    if (!database)
        return;
    // Refused before anything is changed, so the model stays as it was. Names are compared through
    // SameText, the same test that FindDatabase and RemoveDatabase use.
    if (FindDatabase(database->GetName()))
        throw ERDXError("the model holds two databases named \"" + database->GetName() + "\"");
    database->model_ = this;
    databases_.push_back(std::move(database));
}

void TRDXModel::InsertDatabase(int index, Ref<TRDXDatabase> database)
{
    if (!database)
        return;
    if (FindDatabase(database->GetName()))
        throw ERDXError("the model holds two databases named \"" + database->GetName() + "\"");
    database->model_ = this;
    // Clamps the index at both ends: with three databases, -2 inserts at the front and 9 appends
    // at position 3.
    const auto at = std::min(static_cast<size_t>(std::max(index, 0)), databases_.size());
    databases_.insert(databases_.begin() + static_cast<std::ptrdiff_t>(at), std::move(database));
}

Ref<TRDXDatabase> TRDXModel::RemoveDatabase(std::string_view name)
{
    for (auto it = databases_.begin(); it != databases_.end(); ++it)
        if (SameText((*it)->GetName(), name)) {
            Ref<TRDXDatabase> database = std::move(*it);
            databases_.erase(it);
            // Without the model, foreign keys of this database resolve among its own tables only.
            database->model_ = nullptr;
            return database;
        }
    return {};
}

// Run it after the last database is added, since a foreign key may refer to a table in any of
// them.
void TRDXModel::Validate() const
{
    for (const auto& db : databases_)
        db->Validate();
}
