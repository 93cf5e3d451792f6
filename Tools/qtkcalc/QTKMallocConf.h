// What the programs that link qtkmalloc tell their allocator (QTKMallocConf.cpp).
#pragma once

// From now on the allocator keeps the pages freed to it instead of giving them
// back to the system after a while: for a process that is about to end, whose
// pages the system takes back at once at its end. Nothing without jemalloc.
void KeepFreedPagesToExit();
