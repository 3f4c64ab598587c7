#pragma once
// The padded test image of the kit's image tests.

#include <ipp/ippi.h>

#include <cstddef>
#include <vector>

namespace kitplane {

// A padded image of bytes: width × height pixels of `channels` elements of
// T, each row followed by pad bytes that must never change.
template <typename T>
struct Plane
{
    int width, height, channels, step;
    std::vector<unsigned char> bytes;
    Plane(int w, int h, int c, int pad = 8)
        : width(w), height(h), channels(c), step(int(w * c * sizeof(T)) + pad),
          bytes(static_cast<size_t>(step) * h, 0xA5)
    {
    }
    T* row(int y) { return reinterpret_cast<T*>(bytes.data() + static_cast<size_t>(step) * y); }
    T& at(int x, int y, int c) { return row(y)[x * channels + c]; }
    T* data() { return row(0); }
    IppiSize roi() const { return {width, height}; }
    bool padIntact() const
    {
        const size_t used = width * channels * sizeof(T);
        for (int y = 0; y < height; ++y)
            for (size_t i = used; i < static_cast<size_t>(step); ++i)
                if (bytes[static_cast<size_t>(step) * y + i] != 0xA5)
                    return false;
        return true;
    }
};

} // namespace kitplane
