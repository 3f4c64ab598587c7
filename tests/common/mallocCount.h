#pragma once
// Counts the calling thread's malloc, calloc, realloc and free calls while a
// MallocCount lives. Qt's containers call malloc directly, so counting
// operator new alone would miss them. The header replaces the C allocator
// entry points for the whole program: include it in exactly one source file
// of a program of its own. Sanitizers bring their own allocator; under them
// nothing is replaced and the count stays 0.

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace orvtest {
namespace {

// Only the thread that asks is counted; the executable's own thread-local
// lives in its static block and allocates nothing itself.
thread_local bool t_counting = false;
thread_local long t_allocations = 0;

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

} // namespace orvtest

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {

void* malloc(size_t i_size)
{
    orvtest::t_allocations += orvtest::t_counting;
    return __libc_malloc(i_size);
}

void* calloc(size_t i_count, size_t i_size)
{
    orvtest::t_allocations += orvtest::t_counting;
    return __libc_calloc(i_count, i_size);
}

void* realloc(void* i_pointer, size_t i_size)
{
    orvtest::t_allocations += orvtest::t_counting;
    return __libc_realloc(i_pointer, i_size);
}

void free(void* i_pointer)
{
    orvtest::t_allocations += orvtest::t_counting && i_pointer;
    __libc_free(i_pointer);
}

} // extern "C"
#endif
