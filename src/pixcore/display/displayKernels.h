#pragma once
// One pass per row for the displays of one-channel images: the kit's
// subtract, scaled multiply and narrowing fused for UInt8, UInt16 and
// Float32, with the same rounding and saturation at each step, so the bytes
// are those of the separate steps; for the 16-bit signed values a checked
// fixed-point or single-precision form in vector lanes, or for spans of at
// most 256 values the table looked up in byte lanes; the 8-bit signed values
// by a table of all 256, the 32-bit ones by a checked double-precision form.
// Internal to pixcore.

namespace pixdisplay {

// v = max(s - lower, 0); v * m * 2^-k rounded to nearest, ties to even;
// saturated to 255. 0 <= k <= 31; m <= 255 for the bytes.
// stream (here and below): the row's vector stores may bypass the cache, for
// a frame too large for it (see pixrows::streamsFrame); the caller fences
// after its last row.
void displayRowUInt8(const unsigned char* src, unsigned char* dst, int count, unsigned int lower, unsigned int m, int k);
void displayRowUInt16(const unsigned short* src, unsigned char* dst, int count, unsigned int lower, unsigned int m,
                      int k, bool stream = false);

// The conversion's form: min(s, hi) first (hi <= 65535), then as above, then
// add (at most 65535) with the saturation to 255: the kit's threshold,
// subtract, scaled multiply, add and narrowing in one pass, for a threshold
// whose lower bound is the subtracted value (the subtraction's saturation at
// 0 is then that bound). m <= 65535.
void rowUInt16ToBytes(const unsigned short* src, unsigned char* dst, int count, unsigned int hi, unsigned int lower,
                      unsigned int m, int k, unsigned int add, bool stream = false);

// (s - lower) * factor in single precision, then nearest with ties to even,
// NaN giving 0, saturated to [0, 255].
void displayRowFloat32(const float* src, unsigned char* dst, int count, float lower, float factor, bool stream = false);

// c = min(v, mx) then max(c, mn) (NaN becomes mx); q = (c * a - base) * s;
// 0 unless q > 0, at most 255; then + 0.5 truncated (qRound of q).
void displayRowFloat64(const double* src, unsigned char* dst, int count, double mn, double mx, double a, double base,
                       double s, bool stream = false);

// The display of 16-bit signed values in vector lanes: v clamped to
// [lo, hi] (hi >= lo + 2), then one of two forms. Fixed: u = (c - lo) << p,
// plus a saturated at 65535, then the high half of u * m shifted right by s,
// saturated to 255, all in 16-bit lanes; it serves only where it gives
// every clamped value its exact byte. Otherwise trunc(fma(c, r, d)) in
// single precision, saturated to [0, 255], and the few values where it
// differs from the exact byte are patched. Either is checked once against
// the exact bytes of every clamped value (lo shows 0, hi 255, the table
// between them).
struct SInt16Rows
{
    static constexpr int kPatches = 10;
    short lo = 0, hi = 0;
    bool fixed = false;
    int p = 0, s = 0;
    unsigned short a = 0, m = 0;
    float r = 0, d = 0;
    int patches = 0;
    short patchAt[kPatches] = {};
    unsigned char patchTo[kPatches] = {};
};

// table[v - lo] is the exact byte of v for lo < v < hi. False without AVX2,
// or when no fixed form is exact and, for the single-precision one, more
// than kPatches values differ or FMA is missing (the table then serves).
bool planSInt16(const unsigned char* table, short lo, short hi, double mn, double div, bool round, SInt16Rows& plan);
void rowSInt16(const SInt16Rows& plan, const short* src, unsigned char* dst, int count, bool stream = false);

// The tabled display of 16-bit signed values in byte lanes, for at most 256
// entries: dst = table[min(max(s, lo), last) - lo], 0 <= last - lo <= 255;
// table holds 256 bytes (those past last - lo are read, never used). Only
// where hasSInt16TableRows() (AVX-512 with byte permutes).
bool hasSInt16TableRows();
void rowSInt16Table(const unsigned char* table, short lo, short last, const short* src, unsigned char* dst, int count,
                    bool stream = false);

// The display of 32-bit values, signed or not, in vector lanes: v clamped to
// [lo, hi] (in the values' own order), u = c - lo as an unsigned 32-bit
// value, then trunc(fma(u, r, d)) in double precision saturated to [0, 255],
// the few values where that misses the exact byte patched. Both the exact
// display and this form are non-decreasing steps over the values, so they
// agree on every value where their 255 steps start at the same values; the
// plan compares those starts and patches the values between any that differ.
struct Int32Rows
{
    static constexpr int kPatches = 10;
    bool isSigned = false;
    unsigned int lo = 0, hi = 0; // the bounds' bits
    double r = 0, d = 0;
    int patches = 0;
    unsigned int patchAt[kPatches] = {};
    unsigned char patchTo[kPatches] = {};
};

// first[b - 1], b = 1..255: the least value in [lo, hi] whose exact byte is
// at least b (lo shows 0 and hi 255). False without AVX2 and FMA, for a
// span of fewer than three values or a scale that is no finite positive
// number, or when no form is found with at most kPatches values patched
// (the per-pixel rule then serves).
bool planInt32(const long long* first, long long lo, long long hi, double mn, double div, bool round, bool isSigned,
               Int32Rows& plan);
// src holds count 32-bit values of the plan's signedness.
void rowInt32(const Int32Rows& plan, const void* src, unsigned char* dst, int count, bool stream = false);

// The display of 8-bit signed values: dst = table[(unsigned char)s], the
// byte of every value in a 256-entry table (exact by construction), looked
// up in byte lanes where hasSInt16TableRows(), else one by one.
void rowSInt8Table(const unsigned char* table, const signed char* src, unsigned char* dst, int count,
                   bool stream = false);

} // namespace pixdisplay
