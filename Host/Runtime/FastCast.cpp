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
thread_local bool ended = false;

// Frees the thread's tables when the thread ends. A cast made after that (by
// another object's end on the same thread) is answered without a table: one
// made then would never be freed.
struct TTables {
    ~TTables()
    {
        ended = true;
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
    if (ended)
        return nullptr;
    static_cast<void>(&freeAtEnd);  // registers the thread's end
    auto* table = new TTable{{}, owner, tables};
    tables = table;
    *owner = table->slots;
    return table->slots;
}

}  // namespace QTKFastCastDetail
