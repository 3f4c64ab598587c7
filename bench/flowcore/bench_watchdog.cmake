# The runtime's private header: the bench drives the workers directly.
orv_use_own_internals(bench_watchdog flowcore)
