# The port search is an inline helper of the engine, tested on its own.
orv_use_own_internals(${suite} arrangecore)
