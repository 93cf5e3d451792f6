#include "Host/Runtime/FastCast.h"

#include <new>

namespace QTKFastCastDetail {

TEntry GNoTable[CSlots];

namespace {

// A thread's tables, each with its owner pointer, in a list through the tables.
struct TTable {
    TEntry slots[CSlots];
    TEntry** owner;
    TTable* next;
};

thread_local TTable* tables = nullptr;

// Frees the thread's tables when the thread ends. A cast made after that (by
// another object's end on the same thread) makes a new table, which is kept.
struct TTables {
    ~TTables()
    {
        while (TTable* table = tables) {
            tables = table->next;
            *table->owner = GNoTable;
            delete table;
        }
    }
};

thread_local TTables freeAtEnd;

}  // namespace

TEntry* NewTable(TEntry** owner)
{
    static_cast<void>(&freeAtEnd);  // registers the thread's end
    auto* table = new TTable{{}, owner, tables};
    tables = table;
    *owner = table->slots;
    return table->slots;
}

}  // namespace QTKFastCastDetail
