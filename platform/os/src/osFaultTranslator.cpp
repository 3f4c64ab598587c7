#include "os/osFaultTranslator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace orvos {

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
const int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// What was installed before us, per signal, for the threads we do not cover.
struct sigaction g_previous[kSignalCount];
std::atomic<FaultThrower> g_thrower{nullptr};
// Guards installing and restoring; the handler never takes it.
std::mutex g_installMutex;
bool g_isInstalled = false;

// Plain data, so the handler reads it without running any constructor.
thread_local bool t_translating = false;

int slotOf(int signal)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

// Hands a fault of an uncovered thread on, as if we were not there.
void passOn(int signal, siginfo_t* info, void* context)
{
    const int slot = slotOf(signal);
    if (slot >= 0) {
        const struct sigaction& previous = g_previous[slot];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) {
                previous.sa_sigaction(signal, info, context);
                return;
            }
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
    }
    // Default action: the faulting instruction runs again on return and the
    // process ends as it would have without us. A signal sent by kill()
    // does not come back by itself, so it is raised again.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof(fallback));
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    if (info->si_code <= 0)
        raise(signal);
}

void faultHandler(int signal, siginfo_t* info, void* context)
{
    FaultThrower thrower = g_thrower.load(std::memory_order_acquire);
    if (t_translating && thrower && info->si_code > 0) {
        // Translation lasts for one fault at a time: the thrower leaves the
        // handler, and SA_NODEFER keeps the signal unblocked for the next one.
        thrower(faultCode(signal, info->si_code));
    }
    passOn(signal, info, context);
}

void installLocked(FaultThrower thrower)
{
    if (g_isInstalled)
        return;
    g_thrower.store(thrower, std::memory_order_release);
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &faultHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    g_isInstalled = true;
}

size_t alternateStackSize()
{
    // The unwinder runs on this stack until it leaves the handler's frame.
    const long minimum = sysconf(_SC_SIGSTKSZ);
    return std::max<size_t>(minimum > 0 ? size_t(minimum) : 0, 256 * 1024);
}

} // namespace

void restoreFaultHandlers()
{
    std::lock_guard<std::mutex> lock(g_installMutex);
    if (!g_isInstalled)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    // The thrower belongs to the library that is going away; a scope made
    // after this installs the handler again with its own.
    g_thrower.store(nullptr, std::memory_order_release);
    g_isInstalled = false;
}

unsigned int faultCode(int signal, int signalCode)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
        return 0xc0000005u;
    case SIGILL:
        return 0xc000001du;
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV: return 0xc0000094u;
        case FPE_INTOVF: return 0xc0000095u;
        case FPE_FLTDIV: return 0xc000008eu;
        case FPE_FLTOVF: return 0xc0000091u;
        case FPE_FLTUND: return 0xc0000093u;
        case FPE_FLTRES: return 0xc000008fu;
        case FPE_FLTINV: return 0xc0000090u;
        case FPE_FLTSUB: return 0xc000008cu;
        default: return 0xc0000090u;
        }
    default:
        return 0;
    }
}

FaultTranslationScope::FaultTranslationScope(FaultThrower thrower)
    : m_thread(pthread_self()), m_previousOn(t_translating), m_stackSet(false), m_stack(nullptr), m_stackSize(0)
{
    {
        std::lock_guard<std::mutex> lock(g_installMutex);
        installLocked(thrower);
    }

    std::memset(&m_previousStack, 0, sizeof(m_previousStack));
    const size_t size = alternateStackSize();
    // Mapped, not taken from the heap: a thread that ends with this stack
    // still installed (its scope ended elsewhere) may have it unmapped by
    // whoever cleans up its signal stack, which must not hit the heap.
    m_stack = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (m_stack == MAP_FAILED)
        m_stack = nullptr;
    m_stackSize = size;
    if (m_stack) {
        stack_t stack;
        std::memset(&stack, 0, sizeof(stack));
        stack.ss_sp = m_stack;
        stack.ss_size = size;
        stack.ss_flags = 0;
        m_stackSet = sigaltstack(&stack, &m_previousStack) == 0;
        if (!m_stackSet) {
            munmap(m_stack, m_stackSize);
            m_stack = nullptr;
        }
    }
    t_translating = true;
}

FaultTranslationScope::~FaultTranslationScope()
{
    if (!pthread_equal(m_thread, pthread_self()))
        return;
    t_translating = m_previousOn;
    if (m_stackSet) {
        // An earlier "no stack" is given back as disabled.
        stack_t previous = m_previousStack;
        if (previous.ss_flags & SS_DISABLE || !previous.ss_sp) {
            std::memset(&previous, 0, sizeof(previous));
            previous.ss_flags = SS_DISABLE;
        } else {
            previous.ss_flags = 0;
        }
        sigaltstack(&previous, nullptr);
    }
    if (m_stack)
        munmap(m_stack, m_stackSize);
}

bool FaultTranslationScope::isTranslating()
{
    return t_translating;
}

} // namespace orvos
