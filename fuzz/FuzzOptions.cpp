// Sanitizer settings built into every fuzz target. The targets allocate
// and free much per run; with the default 256 MB quarantine each run
// faulted in fresh pages, and a small one reuses freed memory sooner
// while still catching a use right after a free. Freed pages are kept
// rather than handed back to the system every few seconds, which cost
// a tenth of a run's time in madvise calls.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1";
}
