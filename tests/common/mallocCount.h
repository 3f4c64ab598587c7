#pragma once
// Counts the calling thread's malloc, calloc, realloc and free calls (and
// the aligned allocations) while a MallocCount lives. Qt's containers call
// malloc directly, so counting operator new alone would miss them. An
// AllThreadsCount counts the calls of every thread instead, apart from
// those made by named libraries. The header replaces the C allocator entry
// points for the whole program: include it in exactly one source file of a
// program of its own. Sanitizers bring their own allocator; under them
// nothing is replaced and the counts stay 0.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include <link.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace orvtest {
namespace {

// Only the thread that asks is counted; the executable's own thread-local
// lives in its static block and allocates nothing itself.
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
// A thread whose calls an AllThreadsCount sets apart, whatever code makes them.
thread_local bool t_apart = false;

// The code ranges of the libraries whose calls an AllThreadsCount sets apart.
struct CodeRange
{
    std::uintptr_t begin, end;
};
constexpr int MaxRanges = 64;
CodeRange g_excludedCode[MaxRanges];
int g_excludedRanges = 0;
std::atomic<bool> g_allThreads{false};
std::atomic<long> g_counted{0};
std::atomic<long> g_excluded{0};
std::atomic<long> g_apart{0};

bool isExcludedCode(const void* i_address)
{
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(i_address);
    for (int i = 0; i < g_excludedRanges; ++i)
        if (a >= g_excludedCode[i].begin && a < g_excludedCode[i].end)
            return true;
    return false;
}

// One call of an allocator entry point made from i_caller.
inline void countCall(const void* i_caller)
{
    t_allocations += t_counting;
    if (g_allThreads.load(std::memory_order_relaxed))
        (t_apart ? g_apart : isExcludedCode(i_caller) ? g_excluded : g_counted).fetch_add(1, std::memory_order_relaxed);
}

} // namespace

class MallocCount
{
public:
    MallocCount()
    {
        t_allocations = 0;
        t_counting = true;
    }
    ~MallocCount() { t_counting = false; }
    MallocCount(const MallocCount&) = delete;
    MallocCount& operator=(const MallocCount&) = delete;

    long stop()
    {
        t_counting = false;
        return t_allocations;
    }
};

// Counts the allocator calls of every thread between start() and stop().
// Calls made directly by the code of a loaded library whose file name
// contains one of the words are counted apart, as excluded(). The libraries
// are looked up at construction; make it once they are loaded. The calls
// of threads that set themselves apart are counted as apart().
class AllThreadsCount
{
public:
    explicit AllThreadsCount(std::initializer_list<const char*> i_libraries)
    {
        g_excludedRanges = 0;
        struct Words
        {
            std::initializer_list<const char*> words;
        } words{i_libraries};
        dl_iterate_phdr(
            [](dl_phdr_info* i_info, size_t, void* i_words) {
                bool match = false;
                for (const char* word : static_cast<Words*>(i_words)->words)
                    match = match || (i_info->dlpi_name && std::strstr(i_info->dlpi_name, word));
                for (int i = 0; match && i < i_info->dlpi_phnum && g_excludedRanges < MaxRanges; ++i) {
                    const ElfW(Phdr)& segment = i_info->dlpi_phdr[i];
                    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
                        const std::uintptr_t begin = i_info->dlpi_addr + segment.p_vaddr;
                        g_excludedCode[g_excludedRanges++] = CodeRange{begin, begin + segment.p_memsz};
                    }
                }
                return 0;
            },
            &words);
    }
    ~AllThreadsCount() { stop(); }
    AllThreadsCount(const AllThreadsCount&) = delete;
    AllThreadsCount& operator=(const AllThreadsCount&) = delete;

    // The number of code ranges set apart.
    int excludedRanges() const { return g_excludedRanges; }
    void start()
    {
        g_counted = 0;
        g_excluded = 0;
        g_apart = 0;
        g_allThreads = true;
    }
    void stop() { g_allThreads = false; }
    long counted() const { return g_counted.load(); }
    long excluded() const { return g_excluded.load(); }
    long apart() const { return g_apart.load(); }
    // The calling thread's calls from now on count as apart() (or again as
    // any other thread's).
    static void setThisThreadApart(bool i_apart) { t_apart = i_apart; }
};

} // namespace orvtest

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {

void* malloc(size_t i_size)
{
    orvtest::countCall(__builtin_return_address(0));
    return __libc_malloc(i_size);
}

void* calloc(size_t i_count, size_t i_size)
{
    orvtest::countCall(__builtin_return_address(0));
    return __libc_calloc(i_count, i_size);
}

void* realloc(void* i_pointer, size_t i_size)
{
    orvtest::countCall(__builtin_return_address(0));
    return __libc_realloc(i_pointer, i_size);
}

void* aligned_alloc(size_t i_alignment, size_t i_size)
{
    orvtest::countCall(__builtin_return_address(0));
    return __libc_memalign(i_alignment, i_size);
}

void* memalign(size_t i_alignment, size_t i_size)
{
    orvtest::countCall(__builtin_return_address(0));
    return __libc_memalign(i_alignment, i_size);
}

int posix_memalign(void** o_pointer, size_t i_alignment, size_t i_size)
{
    orvtest::countCall(__builtin_return_address(0));
    if (i_alignment % sizeof(void*) != 0 || (i_alignment & (i_alignment - 1)) != 0 || i_alignment == 0)
        return EINVAL;
    void* p = __libc_memalign(i_alignment, i_size);
    if (!p)
        return ENOMEM;
    *o_pointer = p;
    return 0;
}

void free(void* i_pointer)
{
    if (i_pointer)
        orvtest::countCall(__builtin_return_address(0));
    __libc_free(i_pointer);
}

} // extern "C"
#endif
