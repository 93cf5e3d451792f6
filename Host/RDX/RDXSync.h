// Thread-safe reads of the property-table engine. The calculation-common
// layer re-exports them under its own unit; any number of threads may call
// them at once on a loaded model.
#pragma once

#include <string_view>

#include "Host/RDX/RDXIntf.h"

// Whether the table (the record's table) defines the field. Nil: False.
bool FieldExist(const IRDXTable* table, std::string_view field);
bool FieldExist(const IRDXRecord* record, std::string_view field);

// The field's value, or the default when the record is nil or the field is
// missing, null or not a number.
double FieldValueFloat(const IRDXRecord* record, std::string_view field, double defaultValue);
int FieldValueInteger(const IRDXRecord* record, std::string_view field, int defaultValue);

// Whether the field has a value (the record is not nil, its table has the field and it is not
// null): a caller that takes a default of its own without one asks so.
bool FieldValueGiven(const IRDXRecord* record, std::string_view field);

// Told of each of those reads of a record that gives the default, and of each of the questions
// above answered no (with the record and the field), on the reading thread; none until one is set.
using TRDXFieldDefaultObserver = void (*)(const IRDXRecord& record, std::string_view field);
void SetFieldDefaultObserver(TRDXFieldDefaultObserver observer) noexcept;

// The rows of the table that satisfy the filter, in table order (an empty
// filter keeps every row). The filter is an expression of the engine's
// language over the table's fields and foreign-key paths (~ElementID.ElementTypeID).
// Raises EPXESyntaxError for a filter that does not compile and ERDXError
// for a name the table does not define. A nil table gives nil.
ViewRef SyncCreateRdxRecordList(const IRDXTable* table, std::string_view filter);
ViewRef SyncCreateRdxStaticView(const IRDXTable* table, std::string_view filter);
// The same for a filter that holds only where a number field equals a value
// ("(ElementPID = 12) and (UnitFlag = True)", field "ElementPID", value 12):
// the filter is tested on the rows that hold the value, found through the
// table's index of the field, not on every row. What a filter over the
// element table costs then depends on the rows it keeps, not on the model's
// size. A field the table lacks or that holds no numbers: every row is tested.
ViewRef SyncCreateRdxStaticView(const IRDXTable* table, std::string_view filter, std::string_view keyField,
                                double keyValue);
