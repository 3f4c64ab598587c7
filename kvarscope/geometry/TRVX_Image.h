#pragma once
// The geometry library's image descriptor: a view of caller-owned pixels,
// rows packed, with a pixel type code. Nothing here allocates.

#include "kvarscope/kvarscope_export.h"

#include <cstddef>
#include <cstdint>

enum TRVX_ImageType : int32_t
{
    TRVX_U8 = 1,
    TRVX_S8 = 2,
    TRVX_U16 = 4,
    TRVX_S16 = 8,
    TRVX_U32 = 16,
    TRVX_S32 = 32,
    TRVX_F32 = 64
};

struct TRVX_Image
{
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t bytesPerPixel = 0;
    int32_t type = 0;
    void* data = nullptr;
};

// 0 for a code that names no pixel type.
KVARSCOPE_EXPORT int TRVX_BytesPerPixel(int32_t type);
// False for a null descriptor or a side outside 0..65535.
KVARSCOPE_EXPORT bool TRVX_InitImage(TRVX_Image* image, int width, int height, int32_t type, void* data);
// The form that takes the pixels' address as a number.
KVARSCOPE_EXPORT bool TRVX_InitImage(TRVX_Image* image, uint16_t width, uint16_t height, int32_t type,
                                     uintptr_t address);
KVARSCOPE_EXPORT size_t TRVX_PixelCount(const TRVX_Image* image);
KVARSCOPE_EXPORT void* TRVX_RowAddress(const TRVX_Image* image, int y);
KVARSCOPE_EXPORT void* TRVX_PixelAddress(const TRVX_Image* image, int x, int y);
KVARSCOPE_EXPORT bool TRVX_ClearImage(TRVX_Image* image);
// The value converted to the pixel type (truncated for the integer types);
// 0 clears the whole buffer.
KVARSCOPE_EXPORT bool TRVX_FillImage(TRVX_Image* image, float value);
// Between images of one size: equal pixel sizes copy the bytes, wider
// integer destinations take the value extended by the source's signedness;
// narrower destinations and float destinations of another size fail.
KVARSCOPE_EXPORT bool TRVX_ConvertImage(const TRVX_Image* src, TRVX_Image* dst);
// A signed 16-bit image becomes unsigned in place, negatives 0; type must
// be TRVX_U16.
KVARSCOPE_EXPORT bool TRVX_ClampNegative(TRVX_Image* image, int32_t type);
