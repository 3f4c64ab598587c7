#ifndef IPP_SRC_BYTEWORDS_H
#define IPP_SRC_BYTEWORDS_H
// Looks over runs of bytes eight at a time, for the passes that skip what
// holds nothing.

#include <cstdint>
#include <cstring>

namespace ippkit {

// The n bytes from p or-ed together in the lanes of a word: a bit is set
// in some lane when it is set in one of the bytes.
inline std::uint64_t orOfBytes(const unsigned char* p, int n)
{
    std::uint64_t any = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i)
        any |= p[i];
    return any;
}

} // namespace ippkit

#endif
