// Options of jemalloc, read by it before the first allocation.
// - Huge pages for the allocator's extents: the take-off's workers touch
//   fresh memory on every thread, and at one fault per 4 KiB page the faults
//   of eight threads queue on the process's page tables.
// - One arena for all threads (the thread caches stay per thread): with an
//   arena per worker, the memory a worker frees serves only that worker, the
//   solids one worker builds and another frees cross between arenas, and
//   every arena purges its pages when its worker ends, each purge stopping
//   the other threads to flush their address translations. On the take-off
//   bench one arena costs less CPU time on 2 and 8 threads and frees the
//   calculation's objects several times faster. Measured again on generated
//   buildings of 10,000 elements (square, round and sloped members) on 1, 2,
//   4 and 8 threads once the floor areas no longer ran a boolean per column
//   pair: 4 or 8 arenas moved the CPU time by no more than the run-to-run
//   spread of one setting, and each took 5 to 20 MB more.
// - Freed pages that stay unused for about five seconds are given back to the
//   system by the allocator's own background thread; pages freed and asked for
//   again sooner are reused as they are, and the workers never purge. A
//   take-off's peak comes with its last kinds, when the pages that the earlier
//   kinds freed and no later one took again would otherwise still be resident:
//   on the 100,000-element building (4 threads) a peak of 992,000 KB when no
//   page is given back, 955,000 to 959,200 KB with this setting. A second was
//   too short for a large building on few threads: its kinds take seconds
//   each, the pages one kind frees are given back before the next asks for
//   them, and they come back as small pages, faulted in and zeroed again,
//   their address translations missed. The 100,000-element take-off on one
//   thread faulted pages in 15,000 to 19,000 times instead of 5,800 to 6,000
//   and took 19.5 to 33 s instead of 15.7 to 28 s (alternating runs, load 1 to
//   7); on 4 threads the two settings stayed within one spread (7.2 to 11.2
//   s), with the same peak, and so did the 10,000-element take-offs (square,
//   round and sloped members, 1 and 4 threads). Without huge pages the
//   100,000-element take-off took a fifth more CPU time (address translations
//   missed over a gigabyte), so they stay.
// - A kept run of free pages serves a request of any size: freed runs are
//   not merged while they are kept, and with the default limit (a run at
//   most 64 times the request) a take-off after another one in the same
//   process finds few runs it may cut and takes fresh pages from the system
//   instead, each faulted in and zeroed (the bench's process grew by some
//   50 MB with every take-off, and the 4- and 8-thread take-offs spent that
//   much more time in page faults).
#ifdef QTK_JEMALLOC
extern "C" {
// NOLINTNEXTLINE: the name and type are jemalloc's.
const char* malloc_conf =
    "thp:always,metadata_thp:auto,narenas:1,dirty_decay_ms:5000,background_thread:true,lg_extent_max_active_fit:16";
}
#endif
