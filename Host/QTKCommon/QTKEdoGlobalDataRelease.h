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
#include <memory>
#include <span>
#include <vector>

class TQTKEdoGlobalData;

void ReleaseEdoGlobalData(size_t part, size_t parts);

// Takes the blocks of some records out of the session before it ends, for a
// host done with those records (every item of theirs computed) while no thread
// reads per-record data: a block asked for afterwards is made afresh, empty,
// also on a thread whose last answer was a taken one. Records without a block
// are passed over. The caller frees what it gets, on any thread.
std::vector<std::unique_ptr<TQTKEdoGlobalData>> TakeEdoGlobalData(std::span<const int> recordIds);
