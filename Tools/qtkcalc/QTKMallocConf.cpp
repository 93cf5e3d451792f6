// Options of jemalloc, read by it before the first allocation. The take-off's
// workers touch fresh memory on every thread; at one fault per 4 KiB page the
// faults of eight threads queue on the process's page tables. Huge pages for
// the allocator's extents make them few.
extern "C" {
// NOLINTNEXTLINE: the name and type are jemalloc's.
extern const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:auto";
}
