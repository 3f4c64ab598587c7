/*
 * Sets up, addresses, clears, fills and converts pixel buffers through a descriptor that points at
 * them without owning them. The whole-image operations size their work from width, height and the
 * stored bytesPerPixel, which TRVX_InitImage derives from the type code, so the two have to agree
 * before pixels are touched. Filling and widening go pixel by pixel through two type-switched
 * helpers that carry integers as int64_t. An unusable descriptor is reported by false, or by null
 * where an address is asked for.
 */
#include "kvarscope/geometry/TRVX_Image.h"

#include <cstring>

namespace {

// Sources narrower than 32 bits, extended by their signedness.
int64_t readInteger(const uint8_t* p, int32_t type)
{
    switch (type) {
    case TRVX_U8: return *p;
    case TRVX_S8: return int8_t(*p);
    // memcpy reads the 16-bit pixel without asking for an aligned p.
    case TRVX_U16: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case TRVX_S16: { int16_t v; std::memcpy(&v, p, 2); return v; }
    default: return 0;
    }
}

// Signed and unsigned types of one width share a case because narrowing keeps the low bits: -1 is
// stored as 0xFF in either 8-bit type. TRVX_F32 takes real and the other types take integer, so a
// caller supplies both.
void writeValue(uint8_t* p, int32_t type, int64_t integer, float real)
{
    switch (type) {
    case TRVX_U8:
    case TRVX_S8: *p = uint8_t(integer); break;
    case TRVX_U16:
    case TRVX_S16: { const uint16_t v = uint16_t(integer); std::memcpy(p, &v, 2); break; }
    case TRVX_U32:
    case TRVX_S32: { const uint32_t v = uint32_t(integer); std::memcpy(p, &v, 4); break; }
    case TRVX_F32: std::memcpy(p, &real, 4); break;
    default: break;
    }
}

size_t byteCount(const TRVX_Image* image)
{
    return TRVX_PixelCount(image) * image->bytesPerPixel;
}

} // namespace

int TRVX_BytesPerPixel(int32_t type)
{
    switch (type) {
    case TRVX_U8:
    case TRVX_S8: return 1;
    case TRVX_U16:
    case TRVX_S16: return 2;
    case TRVX_U32:
    case TRVX_S32:
    case TRVX_F32: return 4;
    default: return 0;
    }
}

bool TRVX_InitImage(TRVX_Image* image, int width, int height, int32_t type, void* data)
{
    // Checked as int, before the casts to uint16_t could wrap 65536 to 0. A side of 0 is accepted,
    // and a refused call leaves the descriptor as it was.
    if (!image || width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    image->bytesPerPixel = uint16_t(TRVX_BytesPerPixel(type));
    image->type = type;
    image->data = data;
    return true;
}

bool TRVX_InitImage(TRVX_Image* image, uint16_t width, uint16_t height, int32_t type, uintptr_t address)
{
    // The void* argument selects the other overload, so this does not call itself.
    return TRVX_InitImage(image, int(width), int(height), type, reinterpret_cast<void*>(address));
}

size_t TRVX_PixelCount(const TRVX_Image* image)
{
    // Widened before multiplying: 65535 x 65535 is 4294836225, too large for int.
    return image ? size_t(image->width) * image->height : 0;
}

void* TRVX_RowAddress(const TRVX_Image* image, int y)
{
    return TRVX_PixelAddress(image, 0, y);
}

void* TRVX_PixelAddress(const TRVX_Image* image, int x, int y)
{
    if (!image || !image->data)
        return nullptr;
    // The caller keeps x and y inside the image. At width 640 with 2 bytes per pixel, (3, 2) lies
    // (2 * 640 + 3) * 2 = 2566 bytes in.
    return static_cast<uint8_t*>(image->data) + (size_t(y) * image->width + size_t(x)) * image->bytesPerPixel;
}

bool TRVX_ClearImage(TRVX_Image* image)
{
    if (!image || !image->data)
        return false;
    std::memset(image->data, 0, byteCount(image));
    return true;
}

bool TRVX_FillImage(TRVX_Image* image, float value)
{
    if (!image || !image->data)
        return false;
    if (value == 0.0f)
        return TRVX_ClearImage(image);
    if (image->bytesPerPixel == 0)
        return false;
    // Truncates towards zero, then writeValue keeps the low bits: 2.9 fills with 2, and 300 in an
    // 8-bit image with 44.
    const int64_t integer = int64_t(value);
    auto* p = static_cast<uint8_t*>(image->data);
    const size_t count = TRVX_PixelCount(image);
    for (size_t i = 0; i < count; ++i, p += image->bytesPerPixel)
        writeValue(p, image->type, integer, value);
    return true;
}

bool TRVX_ConvertImage(const TRVX_Image* src, TRVX_Image* dst)
{
    if (!src || !dst || !src->data || !dst->data || src->width != dst->width || src->height != dst->height)
        return false;
    if (src->bytesPerPixel == 0 || dst->bytesPerPixel < src->bytesPerPixel)
        return false;
    // Equal sizes keep the bit pattern, so an S16 -1 reads as 65535 in a U16 destination. memmove
    // allows the two buffers to overlap.
    if (dst->bytesPerPixel == src->bytesPerPixel) {
        std::memmove(dst->data, src->data, byteCount(src));
        return true;
    }
    // The loop below hands writeValue 0.0f as its real argument, so a float destination would come
    // out all zero.
    if (dst->type == TRVX_F32)
        return false;
    const auto* s = static_cast<const uint8_t*>(src->data);
    auto* d = static_cast<uint8_t*>(dst->data);
    const size_t count = TRVX_PixelCount(src);
    for (size_t i = 0; i < count; ++i, s += src->bytesPerPixel, d += dst->bytesPerPixel) {
        const int64_t v = readInteger(s, src->type);
        writeValue(d, dst->type, v, 0.0f);
    }
    return true;
}

bool TRVX_ClampNegative(TRVX_Image* image, int32_t type)
{
    if (!image || !image->data || image->type != TRVX_S16 || type != TRVX_U16)
        return false;
    auto* p = static_cast<int16_t*>(image->data);
    const size_t count = TRVX_PixelCount(image);
    for (size_t i = 0; i < count; ++i)
        if (p[i] < 0)
            p[i] = 0;
    // Relabelled after the loop, once no pixel has its sign bit set. The values then read the same
    // under both types, and a second call fails on the type check.
    image->type = TRVX_U16;
    return true;
}
