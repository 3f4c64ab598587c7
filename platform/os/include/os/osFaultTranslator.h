#pragma once
// Hardware faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL) turned into C++
// exceptions in the threads that ask for it. One process-wide handler runs on
// a per-thread alternate stack; in a covered thread it calls the thrower,
// which throws out of the handler through the faulting frame (all our code is
// built with -fnon-call-exceptions). Other threads keep what was there
// before: an earlier handler, or the default action.
//
// The handler takes no lock and looks up no symbols: a fault while a lock is
// held would deadlock, so the fault's file and line are never known here.

#include "os/os_export.h"

#include <csignal>
#include <cstddef>
#include <pthread.h>

namespace orvos {

// Called in the faulting thread with the fault's code; it must throw.
typedef void (*FaultThrower)(unsigned int code);

// The Windows-style code of a fault: 0xc0000005 for SIGSEGV and SIGBUS,
// 0xc0000094 for an integer division by zero, 0xc000008e for a float
// division by zero, 0xc000001d for SIGILL; the other SIGFPE codes as the
// system reports them; 0 for any other signal.
OS_EXPORT unsigned int faultCode(int signal, int signalCode);

// Gives the four signals back to what was installed before the first
// scope and forgets the thrower; the library whose thrower it is calls it
// before it is unloaded. A later scope installs the handler again.
OS_EXPORT void restoreFaultHandlers();

// Covers the calling thread while it lives: installs the process-wide handler
// (once per process, however many libraries make scopes; the thrower is
// taken from the scope that installs it), gives the thread an
// alternate signal stack of its own and switches translation on. The
// destructor gives back the earlier switch and alternate stack, so scopes
// nest. A scope destroyed in another thread than the one it covers (a
// library made in one thread and unloaded by another) touches neither
// thread: its stack may still be in use, so it is left alone.
class OS_EXPORT FaultTranslationScope
{
public:
    explicit FaultTranslationScope(FaultThrower thrower);
    ~FaultTranslationScope();

    FaultTranslationScope(const FaultTranslationScope&) = delete;
    FaultTranslationScope& operator=(const FaultTranslationScope&) = delete;

    // Whether faults of the calling thread are translated now.
    static bool isTranslating();

private:
    pthread_t m_thread;
    bool m_previousOn;
    stack_t m_previousStack;
    bool m_stackSet;
    void* m_stack;
    size_t m_stackSize;
};

} // namespace orvos
