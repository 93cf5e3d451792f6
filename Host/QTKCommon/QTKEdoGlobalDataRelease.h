// Freeing a session's per-record data on the threads that calculated.
//
// StartCalculationSession forgets the per-record data (GetEdoGlobalData) of
// the session it ends on the calling thread: on a large model a good part of
// ending a calculation that ran on several threads. A host whose workers are
// done with the session's records (every item computed, every element object
// freed, no thread reading a record's data any more) can let each of its n
// workers free part i of n side by side before they end; what no worker
// freed, StartCalculationSession frees as before. A block asked for after
// its part was freed is made afresh, empty.
#pragma once

#include <cstddef>

void ReleaseEdoGlobalData(size_t part, size_t parts);
