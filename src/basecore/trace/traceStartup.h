#pragma once
// Registration of the trace records with Qt's meta-type system; safe to call
// more than once, so the library's start-up may call it in its own order.
void registerTraceMetaTypes();
