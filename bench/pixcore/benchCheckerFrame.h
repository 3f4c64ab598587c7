#pragma once
// A 4K grey frame of 16-pixel checks under a little texture: edges and
// corners everywhere, as the feature and edge station benches need.

#include "pixcore/cImg.h"

namespace benchframes {

inline cImg checkerFrame()
{
    cImg image(cImgType::UInt8, 3840, 2160, 1);
    for (unsigned y = 0; y < 2160; ++y) {
        unsigned char* row = image.getLine<unsigned char>(y);
        for (unsigned x = 0; x < 3840; ++x)
            row[x] = static_cast<unsigned char>(((x / 16 + y / 16) % 2) * 160 + (x * 7 + y * 13) % 31);
    }
    return image;
}

} // namespace benchframes
