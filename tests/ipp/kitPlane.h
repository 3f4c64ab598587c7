#pragma once
// The padded test image of the kit's image tests.

#include <ipp/ippi.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace kitplane {

// A padded image of bytes: width × height pixels of `channels` elements of
// T, each row followed by pad bytes that must never change, the first row
// lead bytes into the buffer (lead bytes that must never change either). A
// pad or lead that is no whole number of elements puts rows off the element
// grid: read and write those through get and set, not at.
template <typename T>
struct Plane
{
    int width, height, channels, step, lead;
    std::vector<unsigned char> bytes;
    Plane(int w, int h, int c, int pad = 8, int leadBytes = 0)
        : width(w), height(h), channels(c), step(int(w * c * sizeof(T)) + pad), lead(leadBytes),
          bytes(static_cast<size_t>(leadBytes) + static_cast<size_t>(step) * h, 0xA5)
    {
    }
    T* row(int y) { return reinterpret_cast<T*>(bytes.data() + lead + static_cast<size_t>(step) * y); }
    T& at(int x, int y, int c) { return row(y)[x * channels + c]; }
    T get(int x, int y, int c) const
    {
        T v;
        std::memcpy(&v, bytes.data() + offset(x, y, c), sizeof(T));
        return v;
    }
    void set(int x, int y, int c, T v) { std::memcpy(bytes.data() + offset(x, y, c), &v, sizeof(T)); }
    T* data() { return row(0); }
    IppiSize roi() const { return {width, height}; }
    std::size_t offset(int x, int y, int c) const
    {
        return lead + static_cast<std::size_t>(step) * y + (static_cast<std::size_t>(x) * channels + c) * sizeof(T);
    }
    bool padIntact() const
    {
        const size_t used = width * channels * sizeof(T);
        for (int i = 0; i < lead; ++i)
            if (bytes[static_cast<size_t>(i)] != 0xA5)
                return false;
        for (int y = 0; y < height; ++y)
            for (size_t i = used; i < static_cast<size_t>(step); ++i)
                if (bytes[lead + static_cast<size_t>(step) * y + i] != 0xA5)
                    return false;
        return true;
    }
};

} // namespace kitplane
