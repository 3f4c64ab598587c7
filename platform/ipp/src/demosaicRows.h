// The steps of the adaptive demosaicing over W lanes, for demosaic.h to
// include once per instruction set inside a namespace of its own (and a
// target pragma): GCC lowers vector operations for the instruction set of
// the function that holds them, so every function here, the small helpers
// too, must be built for the set it runs in. No include guard, on purpose.

#define AHD_INLINE __attribute__((always_inline)) inline

template <int W>
struct Lanes
{
    typedef float F __attribute__((vector_size(4 * W)));
    typedef std::int32_t I __attribute__((vector_size(4 * W)));
    typedef std::uint32_t U __attribute__((vector_size(4 * W)));
};

#define AHD_INLINE __attribute__((always_inline)) inline

template <class V>
AHD_INLINE V load(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
AHD_INLINE void store(float* p, const V& v)
{
    std::memcpy(p, &v, sizeof v);
}

// The processor's MIN (Max false) and MAX, which give the first operand
// where the comparison holds, else the second (a < b ? a : b, a > b ? a :
// b): one instruction each, which GCC does not always find in the selects.
template <bool Max, class V>
AHD_INLINE V extreme(const V& a, const V& b)
{
#ifdef AHD_AVX512
    if constexpr (sizeof(V) == 64)
        return Max ? V(_mm512_max_ps(__m512(a), __m512(b))) : V(_mm512_min_ps(__m512(a), __m512(b)));
#endif
#ifdef AHD_AVX2
    if constexpr (sizeof(V) == 32)
        return Max ? V(_mm256_max_ps(__m256(a), __m256(b))) : V(_mm256_min_ps(__m256(a), __m256(b)));
#endif
#ifdef __x86_64__
    if constexpr (sizeof(V) == 16)
        return Max ? V(_mm_max_ps(__m128(a), __m128(b))) : V(_mm_min_ps(__m128(a), __m128(b)));
#endif
    return Max ? (a > b ? a : b) : (a < b ? a : b);
}

template <class V>
AHD_INLINE V lower(const V& a, const V& b)
{
    return extreme<false>(a, b);
}

template <class V>
AHD_INLINE V upper(const V& a, const V& b)
{
    return extreme<true>(a, b);
}

template <class F, class I>
AHD_INLINE F magnitude(const F& v)
{
    I bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    F r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

// a + b k for powers of two k, whose products are exact: one fused step
// in the AVX-512 rows, the same result as the product and the sum, which
// the other rows keep.
template <class F>
AHD_INLINE F plusExact(const F& a, const F& b, const F& k)
{
#ifdef AHD_AVX512
    if constexpr (sizeof(F) == 64)
        return F(_mm512_fmadd_ps(__m512(b), __m512(k), __m512(a)));
#endif
    return a + b * k;
}

// 2 a - b, 2 a exact: one fused step in the AVX-512 rows.
template <class F>
AHD_INLINE F twiceLess(const F& a, const F& b)
{
#ifdef AHD_AVX512
    if constexpr (sizeof(F) == 64)
        return F(_mm512_fmsub_ps(__m512(a), _mm512_set1_ps(2.0f), __m512(b)));
#endif
    return 2.0f * a - b;
}

// Lane j is column x + j.
template <class I, int W>
AHD_INLINE I columnsFrom(int x)
{
    I c;
    for (int j = 0; j < W; ++j)
        c[j] = x + j;
    return c;
}

#ifdef AHD_AVX512
// Sixteen pixels of bytes, 16-byte lane k holding red, green, blue and blue
// again of pixels 4 k .. 4 k + 3, as n <= 16 interleaved pixels: a byte
// shuffle puts each lane's pixels in order in its first 12 bytes, and a
// permute of double words closes the gaps; nothing written past pixel n.
AHD_INLINE void storeLanePixels(std::uint8_t* out, __m512i bytes, int n)
{
    alignas(64) static constexpr std::uint8_t kInLane[64] = {
        0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, 0x80, 0x80, 0x80, 0x80, 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, 0x80, 0x80, 0x80, 0x80,
        0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, 0x80, 0x80, 0x80, 0x80, 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, 0x80, 0x80, 0x80, 0x80};
    alignas(64) static constexpr std::int32_t kLanes[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0};
    const int bytesOut = 3 * n;
    const __m512i pixels = _mm512_permutexvar_epi32(_mm512_load_si512(kLanes), _mm512_shuffle_epi8(bytes, _mm512_load_si512(kInLane)));
    _mm512_mask_storeu_epi8(out, bytesOut >= 48 ? __mmask64(0xffffffffffff) : (__mmask64(1) << bytesOut) - 1, pixels);
}

// Thirty-two pixels of whole-number words (-32768 .. 32767) as n <= 32
// interleaved pixels of bytes, saturated: packed to bytes (16-byte lane k
// then holds red and green of pixels 8 k .. 8 k + 7, and blue twice), then
// each half's double words put in storeLanePixels()'s order.
AHD_INLINE void storeWordPixels(std::uint8_t* out, __m512i r, __m512i g, __m512i b, int n)
{
    alignas(64) static constexpr std::int32_t kFirst[16] = {0, 2, 16, 16, 1, 3, 17, 17, 4, 6, 20, 20, 5, 7, 21, 21};
    alignas(64) static constexpr std::int32_t kSecond[16] = {8, 10, 24, 24, 9, 11, 25, 25, 12, 14, 28, 28, 13, 15, 29, 29};
    const __m512i redGreen = _mm512_packus_epi16(r, g), blue = _mm512_packus_epi16(b, b);
    storeLanePixels(out, _mm512_permutex2var_epi32(redGreen, _mm512_load_si512(kFirst), blue), std::min(n, 16));
    if (n > 16)
        storeLanePixels(out + 48, _mm512_permutex2var_epi32(redGreen, _mm512_load_si512(kSecond), blue), n - 16);
}

// Sixteen pixels of whole numbers as n <= 16 interleaved pixels of T, each
// held within 0 .. the type's top: the three planes packed with
// saturation, then put in pixel order; nothing written past pixel n.
template <typename T>
AHD_INLINE void storePixels16(T* out, __m512i r, __m512i g, __m512i b, int n)
{
    if constexpr (sizeof(T) == 1) {
        // Within -255 .. 510: the packs to words hold them, the pack to
        // bytes saturates them.
        storeLanePixels(out, _mm512_packus_epi16(_mm512_packs_epi32(r, g), _mm512_packs_epi32(b, b)), n);
    } else {
        const int words = 3 * n;
        // The packs saturate to 0 .. 65535; 16-byte lane k of the first
        // holds red and green of pixels 4 k .. 4 k + 3, of the second blue
        // (twice). Word o of the 48 is channel o % 3 of pixel o / 3.
        alignas(64) static constexpr std::uint16_t kFirst[32] = {
            0, 4, 32, 1, 5, 33, 2, 6, 34, 3, 7, 35, 8, 12, 40, 9, 13, 41, 10, 14, 42, 11, 15, 43, 16, 20, 48, 17, 21, 49, 18, 22};
        alignas(64) static constexpr std::uint16_t kSecond[32] = {
            50, 19, 23, 51, 24, 28, 56, 25, 29, 57, 26, 30, 58, 27, 31, 59, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        const __m512i redGreen = _mm512_packus_epi32(r, g);
        const __m512i blue = _mm512_packus_epi32(b, b);
        const __m512i first = _mm512_permutex2var_epi16(redGreen, _mm512_load_si512(kFirst), blue);
        const __m512i second = _mm512_permutex2var_epi16(redGreen, _mm512_load_si512(kSecond), blue);
        const __mmask32 m0 = words >= 32 ? ~__mmask32(0) : __mmask32((1u << words) - 1);
        const __mmask32 m1 = words <= 32 ? 0 : __mmask32((1u << (words - 32)) - 1);
        _mm512_mask_storeu_epi16(out, m0, first);
        _mm512_mask_storeu_epi16(out + 32, m1, second);
    }
}
#endif

#ifdef AHD_AVX2
// The byte shuffles that interleave eight pixels of E-byte samples from
// three planes: output byte o is byte o % E of element o / E, pixel
// o / E / 3 of channel o / E % 3; 16 output bytes a chunk.
template <int E>
struct InterleavePicks
{
    static constexpr int kBytes = 24 * E; // of eight pixels
    static constexpr int kChunks = (kBytes + 15) / 16;
    alignas(16) std::uint8_t pick[kChunks][3][16];
    constexpr InterleavePicks() : pick()
    {
        for (int k = 0; k < kChunks; ++k)
            for (int c = 0; c < 3; ++c)
                for (int b = 0; b < 16; ++b) {
                    const int o = 16 * k + b, j = o / E;
                    pick[k][c][b] = o < kBytes && j % 3 == c ? std::uint8_t(j / 3 * E + o % E) : 0x80;
                }
    }
};

// Eight whole-number floats as unsigned words.
AHD_INLINE __m128i words8(const float* p)
{
    const __m256i i = _mm256_cvttps_epi32(_mm256_loadu_ps(p));
    return _mm_packus_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
}

// Rows of whole-number floats (0 .. the type's top) as interleaved pixels,
// eight at a time: each 16 bytes of output gather their bytes from the
// three planes by byte shuffles. Returns the pixels done; writes nothing
// past them.
template <typename T>
inline int storePixels8(const float* reds, const float* greens, const float* blues, int n, T* out)
{
    constexpr int E = int(sizeof(T));
    using Picks = InterleavePicks<E>;
    constexpr int kBytes = Picks::kBytes, kChunks = Picks::kChunks;
    static constexpr Picks picks{};
    __m128i pick[kChunks][3];
    for (int k = 0; k < kChunks; ++k)
        for (int c = 0; c < 3; ++c)
            pick[k][c] = _mm_load_si128(reinterpret_cast<const __m128i*>(picks.pick[k][c]));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m128i plane[3] = {words8(reds + x), words8(greens + x), words8(blues + x)};
        if (E == 1)
            for (__m128i& q : plane)
                q = _mm_packus_epi16(q, q);
        auto* d = reinterpret_cast<std::uint8_t*>(out + 3 * x);
        for (int k = 0; k < kChunks; ++k) {
            const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(plane[0], pick[k][0]), _mm_shuffle_epi8(plane[1], pick[k][1])),
                                           _mm_shuffle_epi8(plane[2], pick[k][2]));
            if (16 * (k + 1) <= kBytes)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * k), v);
            else
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16 * k), v);
        }
    }
    return x;
}
#endif

#ifdef AHD_AVX512
// The curve's straight part at eight indices (whole floats), in double as the table.
AHD_INLINE __m256 straightCurve(__m256 index)
{
    const __m512d t = _mm512_mul_pd(_mm512_cvtps_pd(index), _mm512_set1_pd(1.0 / 65536.0));
    return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_mul_pd(t, _mm512_set1_pd(7.787)), _mm512_set1_pd(16.0 / 116.0)));
}

// The curve's values at 16 indices worked out, bit for bit the table's:
// the cube root's cubic piece of t (kCubeRootPieces), then one step
// towards t's root from the remainder t - y^3, taken nearly exactly with
// fused multiply-adds, and divided by 3 y^2 through a refined reciprocal;
// the result rounds once. Indices on the straight part, rare in most
// images, take the table's own double arithmetic. The indices come as
// whole floats.
AHD_INLINE __m512 curveAtWhole(__m512 index)
{
    // t = index / 65536 by lowering the exponent of the index: exact, and
    // an integer step where a product would take a multiplier. Index 0 has
    // no exponent to lower, but lies on the straight part.
    const __m512 t = _mm512_castsi512_ps(_mm512_sub_epi32(_mm512_castps_si512(index), _mm512_set1_epi32(16 << 23)));
    const __m512i bits = _mm512_castps_si512(t);
    // The exponent's low three bits and the mantissa's top two pick the
    // piece (the permutes read an index's low five bits).
    const __m512i piece = _mm512_srli_epi32(bits, 21);
    const __m512 m = _mm512_castsi512_ps(_mm512_or_si512(_mm512_and_si512(bits, _mm512_set1_epi32(0x1fffff)), _mm512_set1_epi32(0x3f800000)));
    const __m512 v = _mm512_sub_ps(m, _mm512_set1_ps(1.125f));
    // Written out: GCC keeps a loop over the degrees as a loop.
    __m512 y = _mm512_permutex2var_ps(_mm512_load_ps(kCubeRootPieces[3]), piece, _mm512_load_ps(kCubeRootPieces[3] + 16));
    y = _mm512_fmadd_ps(y, v, _mm512_permutex2var_ps(_mm512_load_ps(kCubeRootPieces[2]), piece, _mm512_load_ps(kCubeRootPieces[2] + 16)));
    y = _mm512_fmadd_ps(y, v, _mm512_permutex2var_ps(_mm512_load_ps(kCubeRootPieces[1]), piece, _mm512_load_ps(kCubeRootPieces[1] + 16)));
    y = _mm512_fmadd_ps(y, v, _mm512_permutex2var_ps(_mm512_load_ps(kCubeRootPieces[0]), piece, _mm512_load_ps(kCubeRootPieces[0] + 16)));
    // t - y^3 = (t - p y) - pe y with y^2 = p + pe exactly, the first
    // difference rounded once by a fused step; then divided by 3 y^2
    // through a refined reciprocal of p.
    const __m512 p = _mm512_mul_ps(y, y);
    const __m512 pe = _mm512_fmsub_ps(y, y, p);
    const __m512 rest = _mm512_fnmadd_ps(pe, y, _mm512_fnmadd_ps(p, y, t));
    __m512 inverse = _mm512_rcp14_ps(p);
    inverse = _mm512_fmadd_ps(inverse, _mm512_fnmadd_ps(p, inverse, _mm512_set1_ps(1.0f)), inverse);
    __m512 value = _mm512_fmadd_ps(_mm512_mul_ps(rest, inverse), _mm512_set1_ps(1.0f / 3.0f), y);
    const __mmask16 straight = _mm512_cmp_ps_mask(index, _mm512_set1_ps(float(kCurveStraightEnd)), _CMP_LE_OQ);
    if (straight) {
        const __m512 line = _mm512_insertf32x8(_mm512_castps256_ps512(straightCurve(_mm512_castps512_ps256(index))),
                                               straightCurve(_mm512_extractf32x8_ps(index, 1)), 1);
        value = _mm512_mask_blend_ps(straight, value, line);
    }
    return value;
}

// The same at whole-number indices 0 .. 65536.
AHD_INLINE __m512 curveOf(__m512i index) { return curveAtWhole(_mm512_cvtepi32_ps(index)); }
#endif

// x / c rounded once. With fused multiply-adds, the product by 1 / c
// corrected by its remainder: for both white-point divisors this is
// the rounded quotient of every float from 2^-31 up to 2 (checked one
// by one), and the colours stay within 0 .. 1.2.
template <class F>
AHD_INLINE F quotient(const F& x, float c, [[maybe_unused]] float inverse)
{
#ifdef AHD_AVX512
    if constexpr (sizeof(F) == 64) {
        const __m512 q = _mm512_mul_ps(__m512(x), _mm512_set1_ps(inverse));
        const __m512 rest = _mm512_fnmadd_ps(q, _mm512_set1_ps(c), __m512(x));
        return F(_mm512_fmadd_ps(rest, _mm512_set1_ps(inverse), q));
    }
#endif
    return x / c;
}

// Lanes K .. K + W - 1 of the W + W lanes of a and then b (0 < K < W).
template <int K, class F, class I>
AHD_INLINE F lanesFrom(const F& a, const F& b)
{
    constexpr int kW = int(sizeof(F) / 4);
    static_assert(K > 0 && K < kW, "a shift within the pair");
#ifdef AHD_AVX512
    if constexpr (kW == 16)
        return F(_mm512_castsi512_ps(_mm512_alignr_epi32(_mm512_castps_si512(__m512(b)), _mm512_castps_si512(__m512(a)), K)));
#endif
#ifdef AHD_AVX2
    if constexpr (kW == 8) {
        // a's high half and b's low half; the byte shifts stay within halves.
        const __m256i middle = _mm256_castps_si256(_mm256_permute2f128_ps(__m256(a), __m256(b), 0x21));
        if constexpr (K < 4)
            return F(_mm256_castsi256_ps(_mm256_alignr_epi8(middle, _mm256_castps_si256(__m256(a)), 4 * K)));
        else if constexpr (K == 4)
            return F(_mm256_castsi256_ps(middle));
        else
            return F(_mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(__m256(b)), middle, 4 * (K - 4))));
    }
#endif
    if constexpr (kW == 4)
        return __builtin_shuffle(a, b, I{K, K + 1, K + 2, K + 3});
    F v;
    for (int j = 0; j < kW; ++j)
        v[j] = j + K < kW ? a[j + K] : b[j + K - kW];
    return v;
}

// Lanes x - 1 .. x + W - 2 from the vectors at x - W and x.
template <class F, class I>
AHD_INLINE F previousLanes(const F& before, const F& at)
{
    return lanesFrom<int(sizeof(F) / 4) - 1, F, I>(before, at);
}

// Lanes x + 1 .. x + W from the vectors at x and x + W.
template <class F, class I>
AHD_INLINE F nextLanes(const F& at, const F& after)
{
    return lanesFrom<1, F, I>(at, after);
}

template <typename T, int W>
class Strips
{
    using F = typename Lanes<W>::F;
    using I = typename Lanes<W>::I;

public:
    Strips(const T* src, IppiSize size, int srcStep, int grid, T* tmp, int tmpStep, Rings& rings)
        : m_src(src), m_size(size), m_srcStep(srcStep), m_grid(grid), m_tmp(tmp), m_tmpStep(tmpStep), m_r(rings),
          m_top(float(std::numeric_limits<T>::max()))
    {
    }

    // Result rows first .. first + rows - 1 into dst (the row of `first`).
    void run(int first, int rows, T* dst, int dstStep)
    {
        m_first = first;
        for (int x0 = 0; x0 < w(); x0 += kStripColumns) {
            m_x0 = x0;
            m_x1 = std::min(x0 + kStripColumns, w());
            m_r.startStrip(x0);
            // Colours and CIELab on the strip and 3 columns each side,
            // green one more, the mosaic two more again.
            m_c0 = std::max(m_x0 - 3, 0);
            m_c1 = std::min(m_x1 + 3, w());
            for (int i = -6; i < rows + 6; ++i) {
                loadSamples(i);
                if (i - 2 >= -4 && i - 2 < rows + 4)
                    greens(i - 2);
                if (i - 3 >= -3 && i - 3 < rows + 3) {
                    colours(i - 3, m_r.greenH, m_r.diffH, m_r.redH, m_r.blueH, m_r.labH, m_r.nextLH, m_r.nextCH, m_r.downLH, m_r.downCH);
                    colours(i - 3, m_r.greenV, m_r.diffV, m_r.redV, m_r.blueV, m_r.labV, m_r.nextLV, m_r.nextCV, m_r.downLV, m_r.downCV);
                }
                if (i - 4 >= -2 && i - 4 < rows + 2)
                    homogeneity(i - 4);
                if (i - 5 >= -1 && i - 5 < rows + 1)
                    choose(i - 5);
                // The result's rows are not requested ahead: with whole
                // rows as strips that measured slower than leaving them to
                // the processor.
                if (i - 6 >= 0)
                    refine(i - 6, rowAt(dst, dstStep, i - 6));
            }
        }
    }

private:
    int w() const { return m_size.width; }
    // Column x of region row r is green when x & 1 equals this.
    int greenParity(int r) const { return bayer::colourAt(m_grid, 0, m_first + r) == bayer::Green ? 0 : 1; }
    // The other colour of region row r: red or blue.
    int rowColour(int r) const { return bayer::colourAt(m_grid, 1 - greenParity(r), m_first + r); }
    // Lanes of green pixels among columns x .. x + W - 1 (and among those of
    // every vector W columns on).
    static I greenLanes(std::ptrdiff_t x, int parity) { return (columnsFrom<I, W>(int(x & 1)) & 1) == parity; }

    // Columns -1 and width of a row, where [begin, end) reaches the
    // image's edges, as their mirrors inside it.
    template <typename E>
    void mirrorEdges(E* row, int begin, int end) const
    {
        if (begin == 0)
            row[-1] = row[bayer::mirror(-1, w())];
        if (end == w())
            row[w()] = row[bayer::mirror(w(), w())];
    }

    // Mosaic row r of the region (mirrored into the image) as floats, the
    // columns green reads: -3 .. width + 2 at most, mirrored into a row of
    // the caller's temporary image first.
    static constexpr int kAhead = 8;
    void loadSamples(int r)
    {
        const T* s = rowAt(m_src, m_srcStep, bayer::mirror(m_first + r, m_size.height));
        const int begin = m_c0 - 3, end = m_c1 + 3;
        const int inside0 = std::max(begin, 0), inside1 = std::min(end, w());
        // The row a few rows on, so that its lines are on their way: a
        // strip of a wide image reads only a piece of every row, which the
        // processor does not foresee, and the rows mirrored at the bottom
        // run backwards.
        const auto* ahead = reinterpret_cast<const char*>(rowAt(m_src, m_srcStep, bayer::mirror(m_first + r + kAhead, m_size.height)));
        for (int b = int(sizeof(T)) * inside0; b < int(sizeof(T)) * inside1; b += 64)
            __builtin_prefetch(ahead + b);
        T* t = rowAt(m_tmp, m_tmpStep, ((r % kTmpRows) + kTmpRows) % kTmpRows) + 3;
        for (int x = begin; x < inside0; ++x)
            t[x] = s[bayer::mirror(x, w())];
        std::memcpy(t + inside0, s + inside0, std::size_t(inside1 - inside0) * sizeof(T));
        for (int x = inside1; x < end; ++x)
            t[x] = s[bayer::mirror(x, w())];
        if constexpr (kWords) {
            std::int16_t* words = m_r.samples.words(r);
#pragma omp simd
            for (int x = begin; x < end; ++x) // must vectorise
                words[x] = std::int16_t(t[x]);
            return;
        }
        float* out = m_r.samples.row(r);
#pragma omp simd
        for (int x = begin; x < end; ++x) // must vectorise
            out[x] = float(t[x]);
    }

    // Green along the row and along the column, corrected by the curvature
    // of the pixel's own colour and kept between its two green neighbours.
    void greens(int r)
    {
#ifdef AHD_AVX512
        if constexpr (kWords) {
            greenWords(r);
            return;
        }
#endif
        const float* up2 = m_r.samples.row(r - 2);
        const float* up = m_r.samples.row(r - 1);
        const float* mid = m_r.samples.row(r);
        const float* down = m_r.samples.row(r + 1);
        const float* down2 = m_r.samples.row(r + 2);
        float* gh = m_r.greenH.row(r);
        float* gv = m_r.greenV.row(r);
        float* dh = m_r.diffH.row(r);
        float* dv = m_r.diffV.row(r);
        const int parity = greenParity(r);
        // W is even: every vector of the row starts at the same parity.
        const I isGreen = greenLanes(m_c0 - 1, parity);
        // Locals: stores could change the members, as the compiler sees it.
        const std::ptrdiff_t begin = m_c0 - 1, end = m_c1 + 1;
        for (std::ptrdiff_t x = begin; x < end; x += W) {
            const F c = load<F>(mid + x);
            const F l = load<F>(mid + x - 1), rt = load<F>(mid + x + 1);
            const F h = plusExact((twiceLess(c, load<F>(mid + x - 2)) - load<F>(mid + x + 2)) * 0.25f, l + rt, F{} + 0.5f);
            const F u = load<F>(up + x), d = load<F>(down + x);
            const F v = plusExact((twiceLess(c, load<F>(up2 + x)) - load<F>(down2 + x)) * 0.25f, u + d, F{} + 0.5f);
            const F hh = isGreen ? c : lower(upper(h, lower(l, rt)), upper(l, rt));
            const F vv = isGreen ? c : lower(upper(v, lower(u, d)), upper(u, d));
            store(gh + x, hh);
            store(gv + x, vv);
            store(dh + x, c - hh);
            store(dv + x, c - vv);
        }
    }

#ifdef AHD_AVX512
    // Bytes in these rows: the mosaic, the greens, the colours and their
    // differences to green are whole numbers of quarters, sixteenths or
    // thirty-seconds within +-2^14 such units, as every step before CIELab
    // and after the choice only adds, halves, quarters, compares and picks
    // (all exact in floats too). Those steps so run on words, 32 lanes at
    // a time, with the same values; CIELab and the homogeneity stay floats.
    // The word rows use the first half of the rings' rows.
    static constexpr bool kWords = W == 16 && sizeof(T) == 1;
    static AHD_INLINE __m512i loadWords(const std::int16_t* p) { return _mm512_loadu_si512(p); }
    static AHD_INLINE void storeWords(std::int16_t* p, __m512i v) { _mm512_storeu_si512(p, v); }
    // Lanes of green pixels among 32 columns from x (even, so any vector 32 on too).
    static AHD_INLINE __mmask32 greenWordLanes(std::ptrdiff_t x, int parity)
    {
        return int(x & 1) == parity ? __mmask32(0x55555555u) : __mmask32(0xaaaaaaaau);
    }
    // Words 16 Half .. 16 Half + 15 as floats.
    template <int Half>
    static AHD_INLINE F floatsOf(__m512i v)
    {
        return F(_mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(Half ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v))));
    }
    static AHD_INLINE __m512i clampWords(__m512i v, __m512i top)
    {
        return _mm512_min_epi16(_mm512_max_epi16(v, _mm512_setzero_si512()), top);
    }

    // greens() in quarters: h is ((2 c - a) - b) / 4 + (l + r) / 2.
    void greenWords(int r)
    {
        const std::int16_t* up2 = m_r.samples.words(r - 2);
        const std::int16_t* up = m_r.samples.words(r - 1);
        const std::int16_t* mid = m_r.samples.words(r);
        const std::int16_t* down = m_r.samples.words(r + 1);
        const std::int16_t* down2 = m_r.samples.words(r + 2);
        std::int16_t* gh = m_r.greenH.words(r);
        std::int16_t* gv = m_r.greenV.words(r);
        std::int16_t* dh = m_r.diffH.words(r);
        std::int16_t* dv = m_r.diffV.words(r);
        const std::ptrdiff_t begin = m_c0 - 1, end = m_c1 + 1;
        const __mmask32 isGreen = greenWordLanes(begin, greenParity(r));
        for (std::ptrdiff_t x = begin; x < end; x += 32) {
            const __m512i c = loadWords(mid + x), c2 = _mm512_add_epi16(c, c), c4 = _mm512_slli_epi16(c, 2);
            const __m512i l = loadWords(mid + x - 1), rt = loadWords(mid + x + 1);
            const __m512i u = loadWords(up + x), d = loadWords(down + x);
            const __m512i h = _mm512_add_epi16(_mm512_sub_epi16(_mm512_sub_epi16(c2, loadWords(mid + x - 2)), loadWords(mid + x + 2)),
                                               _mm512_slli_epi16(_mm512_add_epi16(l, rt), 1));
            const __m512i v = _mm512_add_epi16(_mm512_sub_epi16(_mm512_sub_epi16(c2, loadWords(up2 + x)), loadWords(down2 + x)),
                                               _mm512_slli_epi16(_mm512_add_epi16(u, d), 1));
            const __m512i hh = _mm512_mask_mov_epi16(
                _mm512_min_epi16(_mm512_max_epi16(h, _mm512_slli_epi16(_mm512_min_epi16(l, rt), 2)), _mm512_slli_epi16(_mm512_max_epi16(l, rt), 2)),
                isGreen, c4);
            const __m512i vv = _mm512_mask_mov_epi16(
                _mm512_min_epi16(_mm512_max_epi16(v, _mm512_slli_epi16(_mm512_min_epi16(u, d), 2)), _mm512_slli_epi16(_mm512_max_epi16(u, d), 2)),
                isGreen, c4);
            storeWords(gh + x, hh);
            storeWords(gv + x, vv);
            storeWords(dh + x, _mm512_sub_epi16(c4, hh));
            storeWords(dv + x, _mm512_sub_epi16(c4, vv));
        }
    }
#else
    static constexpr bool kWords = false;
#endif

    // Vectors of the type's top, made once per row: stores of floats could
    // change m_top, as the compiler sees it.
    static AHD_INLINE F clampTo(const F& v, const F& top) { return lower(upper(v, F{} + 0.0f), top); }

    // The curve's index of t, clamped to 0 .. 1.
    static AHD_INLINE I curveIndex(const F& t)
    {
#ifdef AHD_AVX512
        if constexpr (sizeof(F) == 64) {
            // t * 65536 is exact, so one fused step gives the same sum. The
            // colours lie within 0 .. the top, so t is 0 or more and at
            // most 1 (its largest, at white, rounds to 1 exactly), and the
            // truncated index already lies within 0 .. 65536 (past a row's
            // end aside, where the colours' own lanes are not this row's).
            const __m512 at = _mm512_fmadd_ps(__m512(t), _mm512_set1_ps(65536.0f), _mm512_set1_ps(0.5f));
            return I(_mm512_cvttps_epi32(at));
        }
#endif
        const F clamped = lower(upper(t, F{} + 0.0f), F{} + 1.0f);
        return __builtin_convertvector(clamped * 65536.0f + 0.5f, I);
    }

#ifdef AHD_AVX512
    // curveIndex()'s index as a whole float (t within 0 .. 1 as there).
    static AHD_INLINE F wholeIndex(const F& t)
    {
        const __m512 at = _mm512_fmadd_ps(__m512(t), _mm512_set1_ps(65536.0f), _mm512_set1_ps(0.5f));
        return F(_mm512_roundscale_ps(at, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    }
#endif

    // What one direction's colour and CIELab passes over a row read and
    // write: rows a constant apart and locals, as stores could change the
    // members, as the compiler sees it, and fewer pointers stay in
    // registers.
    struct ColourRow
    {
        float scale;
        F top;
        I isGreen;
        F otherScale; // 1/2 across green pixels' neighbours, 1/4 over the diagonal ones
        bool redRow;
        std::ptrdiff_t c0;
        const float *mid, *g, *du, *dm, *dd;
        float *red, *blue;
        std::int32_t* index;
        const float* curve;
        const float* values;
        float *lum, *ca, *cb;
        const float *lumUp, *caUp, *cbUp;
        float *downLum, *downChr, *nextLum, *nextChr;
    };
    static constexpr std::ptrdiff_t kNext = kRowFloats;

    // Red and blue of vector k from the colour differences, and the
    // curve's indices of their CIELab.
    static AHD_INLINE void colourIndices(const ColourRow& c, std::ptrdiff_t k)
    {
        const std::ptrdiff_t x = c.c0 + k;
        const F top = c.top;
        const F gx = load<F>(c.g + x);
        const F along = clampTo(plusExact(gx, load<F>(c.dm + x - 1) + load<F>(c.dm + x + 1), F{} + 0.5f), top);
        // The other colour from the rows above and below on green pixels,
        // from the four diagonal neighbours elsewhere: picked before the
        // sum with green and its clamp, which then run once.
        const F across = load<F>(c.du + x) + load<F>(c.dd + x);
        const F diagonal = load<F>(c.du + x - 1) + load<F>(c.du + x + 1) + load<F>(c.dd + x - 1) + load<F>(c.dd + x + 1);
        const F own = c.isGreen ? along : load<F>(c.mid + x);
        const F other = clampTo(plusExact(gx, c.isGreen ? across : diagonal, c.otherScale), top);
        const F rd = c.redRow ? own : other;
        const F bl = c.redRow ? other : own;
        store(c.red + x, rd);
        store(c.blue + x, bl);
        indicesOf(c, k, rd * c.scale, gx * c.scale, bl * c.scale);
    }

    // The curve's indices of the CIELab of vector k's scaled colours.
    static AHD_INLINE void indicesOf(const ColourRow& c, std::ptrdiff_t k, const F& rs, const F& gs, const F& bs)
    {
        const F tx = quotient(0.412453f * rs + 0.357580f * gs + 0.180423f * bs, kWhiteX, kInverseWhiteX);
        const F ty = 0.212671f * rs + 0.715160f * gs + 0.072169f * bs;
        const F tz = quotient(0.019334f * rs + 0.119193f * gs + 0.950227f * bs, kWhiteZ, kInverseWhiteZ);
#ifdef AHD_AVX512
        if constexpr (kCurveWorkedOut) {
            // The indices as whole floats, which the worked-out curve takes.
            const F wx = wholeIndex(tx), wy = wholeIndex(ty), wz = wholeIndex(tz);
            std::memcpy(c.index + k, &wx, sizeof wx);
            std::memcpy(c.index + kNext + k, &wy, sizeof wy);
            std::memcpy(c.index + 2 * kNext + k, &wz, sizeof wz);
            return;
        }
#endif
        const I cx = curveIndex(tx), cy = curveIndex(ty), cz = curveIndex(tz);
        std::memcpy(c.index + k, &cx, sizeof cx);
        std::memcpy(c.index + kNext + k, &cy, sizeof cy);
        std::memcpy(c.index + 2 * kNext + k, &cz, sizeof cz);
    }

#ifdef AHD_AVX512
    // colourIndices() over the word rows, in sixteenths: green and its
    // differences come in quarters, the mosaic in whole numbers. The
    // colours in floats are then the words times 1/16 exactly, and their
    // products by the scale the words' by a sixteenth of it.
    void colourWords(const ColourRow& c, int r, const Ring& greens, const Ring& diffs, const Ring& reds, const Ring& blues) const
    {
        const std::int16_t* mid = m_r.samples.words(r);
        const std::int16_t* g = greens.words(r);
        const std::int16_t* du = diffs.words(r - 1);
        const std::int16_t* dm = diffs.words(r);
        const std::int16_t* dd = diffs.words(r + 1);
        std::int16_t* red = reds.words(r);
        std::int16_t* blue = blues.words(r);
        const __mmask32 isGreen = greenWordLanes(m_c0, greenParity(r));
        const __m512i top = _mm512_set1_epi16(std::int16_t(16 * std::numeric_limits<T>::max()));
        const F sixteenth = F{} + c.scale * 0.0625f, quarter = F{} + c.scale * 0.25f;
        // Locals: stores of words could change the members, as the compiler sees it.
        const bool redRow = c.redRow;
        const std::ptrdiff_t c0 = m_c0, n = m_c1 - m_c0;
        for (std::ptrdiff_t k = 0; k < n; k += 32) {
            const std::ptrdiff_t x = c0 + k;
            const __m512i g4 = loadWords(g + x), g16 = _mm512_slli_epi16(g4, 2);
            const __m512i along = clampWords(_mm512_add_epi16(g16, _mm512_slli_epi16(_mm512_add_epi16(loadWords(dm + x - 1), loadWords(dm + x + 1)), 1)), top);
            const __m512i across = _mm512_slli_epi16(_mm512_add_epi16(loadWords(du + x), loadWords(dd + x)), 1);
            const __m512i diagonal = _mm512_add_epi16(
                _mm512_add_epi16(_mm512_add_epi16(loadWords(du + x - 1), loadWords(du + x + 1)), loadWords(dd + x - 1)), loadWords(dd + x + 1));
            const __m512i own = _mm512_mask_mov_epi16(_mm512_slli_epi16(loadWords(mid + x), 4), isGreen, along);
            const __m512i other = clampWords(_mm512_add_epi16(g16, _mm512_mask_mov_epi16(diagonal, isGreen, across)), top);
            const __m512i rd = redRow ? own : other, bl = redRow ? other : own;
            storeWords(red + x, rd);
            storeWords(blue + x, bl);
            indicesOf(c, k, floatsOf<0>(rd) * sixteenth, floatsOf<0>(g4) * quarter, floatsOf<0>(bl) * sixteenth);
            indicesOf(c, k + 16, floatsOf<1>(rd) * sixteenth, floatsOf<1>(g4) * quarter, floatsOf<1>(bl) * sixteenth);
        }
    }
#endif

    // The CIELab of vector k and its differences to the pixels on the
    // left and above; `before` holds the previous vector's.
    static AHD_INLINE void labPairs(const ColourRow& c, F* before, std::ptrdiff_t k)
    {
        const std::ptrdiff_t x = c.c0 + k;
        F vx, vy, vz;
        if (kCurveWorkedOut) {
#ifdef AHD_AVX512
            // Whole floats, from indicesOf().
            vx = F(curveAtWhole(_mm512_loadu_ps(c.index + k)));
            vy = F(curveAtWhole(_mm512_loadu_ps(c.index + kNext + k)));
            vz = F(curveAtWhole(_mm512_loadu_ps(c.index + 2 * kNext + k)));
#endif
        } else if (kCurveInLanes) {
            vx = curveAt(c.curve, c.index + k);
            vy = curveAt(c.curve, c.index + kNext + k);
            vz = curveAt(c.curve, c.index + 2 * kNext + k);
        } else {
            vx = load<F>(c.values + k), vy = load<F>(c.values + kNext + k), vz = load<F>(c.values + 2 * kNext + k);
        }
        const F at[3] = {116.0f * vy - 16.0f, 500.0f * (vx - vy), 200.0f * (vy - vz)};
        store(c.lum + x, at[0]);
        store(c.ca + x, at[1]);
        store(c.cb + x, at[2]);
        store(c.downLum + x, dist(load<F>(c.lumUp + x), at[0]));
        store(c.downChr + x, chroma(load<F>(c.caUp + x), load<F>(c.cbUp + x), at[1], at[2]));
        // The first vector's pair at c0 - 1 is never read.
        const F left[3] = {previousLanes<F, I>(before[0], at[0]), previousLanes<F, I>(before[1], at[1]),
                           previousLanes<F, I>(before[2], at[2])};
        store(c.nextLum + x - 1, dist(left[0], at[0]));
        store(c.nextChr + x - 1, chroma(left[1], left[2], at[1], at[2]));
        for (int j = 0; j < 3; ++j)
            before[j] = at[j];
    }

    // Red and blue of one direction from its colour differences, then the
    // direction's CIELab with its luminance and chroma differences to the
    // pixel on the left (at that pixel's column) and to the pixel above (in
    // the row above).
    void colours(int r, const Ring& greens, const Ring& diffs, const Ring& reds, const Ring& blues, const Ring* lab, const Ring& nextL,
                 const Ring& nextC, const Ring& downL, const Ring& downC)
    {
        ColourRow c;
        c.scale = 1.0f / m_top;
        c.top = F{} + m_top;
        c.isGreen = greenLanes(m_c0, greenParity(r));
        c.otherScale = c.isGreen ? F{} + 0.5f : F{} + 0.25f;
        c.redRow = rowColour(r) == bayer::Red;
        c.c0 = m_c0;
        c.mid = m_r.samples.row(r);
        c.g = greens.row(r);
        c.du = diffs.row(r - 1);
        c.dm = diffs.row(r);
        c.dd = diffs.row(r + 1);
        c.red = reds.row(r);
        c.blue = blues.row(r);
        c.index = m_r.index;
        c.curve = labCurve();
        c.values = m_r.scratch(0) + m_x0; // from column 0 of the scratch rows
        c.lum = lab[0].row(r);
        c.ca = lab[1].row(r);
        c.cb = lab[2].row(r);
        c.lumUp = lab[0].row(r - 1);
        c.caUp = lab[1].row(r - 1);
        c.cbUp = lab[2].row(r - 1);
        c.downLum = downL.row(r - 1);
        c.downChr = downC.row(r - 1);
        float* nextLum = c.nextLum = nextL.row(r);
        float* nextChr = c.nextChr = nextC.row(r);
        const std::ptrdiff_t n = m_c1 - m_c0;
        F before[3] = {};
        // Two passes: one loop that also looked the curve up, a vector
        // behind, measured no faster.
        if constexpr (kWords) {
#ifdef AHD_AVX512
            colourWords(c, r, greens, diffs, reds, blues);
#endif
        } else {
            for (std::ptrdiff_t k = 0; k < n; k += W)
                colourIndices(c, k);
        }
        if constexpr (kCurveInLanes && !kCurveWorkedOut)
            holdLastIndices(c.index, n);
        if (!kCurveInLanes) {
            const int count = int((n + W - 1) / W * W);
            for (int j = 0; j < 3; ++j)
                lookUp(c.curve, c.index + j * kNext, count, m_r.scratch(0) + m_x0 + j * kNext);
        }
        for (std::ptrdiff_t k = 0; k < n; k += W)
            labPairs(c, before, k);
        // Pixel -1 is pixel 1 and pixel width is width - 2, so the pairs
        // there are the pairs beside them; a one-column image has none.
        for (float* row : {nextLum, nextChr}) {
            if (m_c0 == 0)
                row[-1] = w() > 1 ? row[0] : 0.0f;
            if (m_c1 == w())
                row[w() - 1] = w() > 1 ? row[w() - 2] : 0.0f;
        }
    }

#ifdef AHD_AVX512
    static constexpr bool kCurveInLanes = W == 16;
    // Bytes spread their curve indices over the whole table, so that most
    // look-ups miss the first-level cache; working the curve out is faster
    // for them. The 16-bit rows of a 12-bit camera read a small part of it.
    static constexpr bool kCurveWorkedOut = W == 16 && sizeof(T) == 1;
#else
    static constexpr bool kCurveWorkedOut = false;
    static constexpr bool kCurveInLanes = false;
#endif

    // The last vector's lanes past the row's end follow from what the
    // thread's earlier calls left in the rings, not from this call's
    // samples, so their indices may lie anywhere: held within the table
    // before it is read there (unsigned, so that negative ones and the
    // truncation's out-of-range result go to its end too). The lanes before
    // the end come from this row's samples and are already within it.
    static AHD_INLINE void holdLastIndices(std::int32_t* index, std::ptrdiff_t n)
    {
#ifdef AHD_AVX512
        const std::ptrdiff_t last = (n - 1) / W * W;
        for (int j = 0; j < 3; ++j) {
            std::int32_t* p = index + j * kNext + last;
            _mm512_storeu_si512(p, _mm512_min_epu32(_mm512_loadu_si512(p), _mm512_set1_epi32(65536)));
        }
#else
        (void)index, (void)n;
#endif
    }

    // The curve at four indices, two read at a time, as lanes: each value
    // is loaded straight into its lane.
    static AHD_INLINE __m128 curveAt4(const float* curve, const std::int32_t* index)
    {
        std::uint64_t a, b;
        std::memcpy(&a, index, sizeof a);
        std::memcpy(&b, index + 2, sizeof b);
        __m128 v = _mm_load_ss(curve + std::uint32_t(a));
        // GCC loads into a register first and inserts it; one instruction does both.
        asm("vinsertps $0x10, %1, %0, %0" : "+x"(v) : "m"(curve[a >> 32]));
        asm("vinsertps $0x20, %1, %0, %0" : "+x"(v) : "m"(curve[std::uint32_t(b)]));
        asm("vinsertps $0x30, %1, %0, %0" : "+x"(v) : "m"(curve[b >> 32]));
        return v;
    }


    // The curve at W indices (plain loads: gathers are slower here).
    static AHD_INLINE F curveAt(const float* curve, const std::int32_t* index)
    {
#ifdef AHD_AVX512
        if constexpr (sizeof(F) == 64) {
            const __m256 low = _mm256_set_m128(curveAt4(curve, index + 4), curveAt4(curve, index));
            const __m256 high = _mm256_set_m128(curveAt4(curve, index + 12), curveAt4(curve, index + 8));
            return F(_mm512_insertf32x8(_mm512_castps256_ps512(low), high, 1));
        }
#endif
        F v;
        for (int j = 0; j < W; ++j)
            v[j] = curve[index[j]];
        return v;
    }

    // The white point's X and Z, and their reciprocals rounded to floats.
    static constexpr float kWhiteX = 0.950456f, kInverseWhiteX = 1.0f / kWhiteX;
    static constexpr float kWhiteZ = 1.088754f, kInverseWhiteZ = 1.0f / kWhiteZ;

    // No lambdas in the steps: they would not be built for the instruction set.
    static AHD_INLINE F chroma(const F& a, const F& b, const F& qa, const F& qb) { return (a - qa) * (a - qa) + (b - qb) * (b - qb); }
    static AHD_INLINE F dist(const F& a, const F& b) { return magnitude<F, I>(a - b); }
    static AHD_INLINE F choice(const I& horizontal, const I& vertical, const float* a, const float* b, std::ptrdiff_t x)
    {
        const F p = load<F>(a + x), q = load<F>(b + x);
        return horizontal ? p : (vertical ? q : (p + q) * 0.5f);
    }

    // How many of a pixel's four neighbours lie within (epsL, epsC),
    // negated: left, right, above, below.
    static AHD_INLINE I within(const F* lum, const F* chr, const F& epsL, const F& epsC)
    {
        // Each true comparison is -1.
        return ((lum[0] <= epsL) & (chr[0] <= epsC)) + ((lum[1] <= epsL) & (chr[1] <= epsC)) + ((lum[2] <= epsL) & (chr[2] <= epsC))
               + ((lum[3] <= epsL) & (chr[3] <= epsC));
    }

#ifdef AHD_AVX512
    // One neighbour's comparisons of both directions as masks, the
    // chroma's only where the luminance's holds, added to the count
    // difference: 1 for the vertical direction, -1 for the horizontal one.
    static AHD_INLINE __m512i countNeighbour(__m512i n, const F& lh, const F& ch, const F& lv, const F& cv, const F& epsL, const F& epsC)
    {
        const __m512i one = _mm512_set1_epi32(1);
        const __mmask16 h = _mm512_mask_cmp_ps_mask(_mm512_cmp_ps_mask(__m512(lh), __m512(epsL), _CMP_LE_OQ), __m512(ch), __m512(epsC), _CMP_LE_OQ);
        const __mmask16 v = _mm512_mask_cmp_ps_mask(_mm512_cmp_ps_mask(__m512(lv), __m512(epsL), _CMP_LE_OQ), __m512(cv), __m512(epsC), _CMP_LE_OQ);
        const __m512i less = _mm512_mask_sub_epi32(n, h, n, one);
        return _mm512_mask_add_epi32(less, v, less, one);
    }
#endif

    // How many of the four neighbours lie within (epsL, epsC) in the
    // vertical direction, less how many do in the horizontal one.
    static AHD_INLINE I countDifference(const F* lh, const F* ch, const F* lv, const F* cv, const F& epsL, const F& epsC)
    {
#ifdef AHD_AVX512
        if constexpr (W == 16) {
            __m512i n = _mm512_setzero_si512();
            n = countNeighbour(n, lh[0], ch[0], lv[0], cv[0], epsL, epsC);
            n = countNeighbour(n, lh[1], ch[1], lv[1], cv[1], epsL, epsC);
            n = countNeighbour(n, lh[2], ch[2], lv[2], cv[2], epsL, epsC);
            n = countNeighbour(n, lh[3], ch[3], lv[3], cv[3], epsL, epsC);
            return I(n);
        }
#endif
        return within(lh, ch, epsL, epsC) - within(lv, cv, epsL, epsC);
    }

    // The four neighbours' differences of pixel x from its pairs.
    static AHD_INLINE void around(const float* lum, const float* chr, const float* upL, const float* upC, const float* downL,
                                  const float* downC, std::ptrdiff_t x, F* l, F* c)
    {
        l[0] = load<F>(lum + x - 1), l[1] = load<F>(lum + x), l[2] = load<F>(upL + x), l[3] = load<F>(downL + x);
        c[0] = load<F>(chr + x - 1), c[1] = load<F>(chr + x), c[2] = load<F>(upC + x), c[3] = load<F>(downC + x);
    }

    // Per direction, how many of the four neighbours lie within the
    // luminance and chroma differences that the smoother direction shows;
    // kept as the vertical count less the horizontal one, summed over the
    // pixel's row and the columns beside it (small whole numbers, which
    // the choice needs only compared with 0).
    void homogeneity(int r)
    {
        const int begin = std::max(m_x0 - 2, 0), end = std::min(m_x1 + 2, w());
        const float *lumH = m_r.nextLH.row(r), *chrH = m_r.nextCH.row(r), *lumV = m_r.nextLV.row(r), *chrV = m_r.nextCV.row(r);
        const float *upLH = m_r.downLH.row(r - 1), *upCH = m_r.downCH.row(r - 1), *dnLH = m_r.downLH.row(r), *dnCH = m_r.downCH.row(r);
        const float *upLV = m_r.downLV.row(r - 1), *upCV = m_r.downCV.row(r - 1), *dnLV = m_r.downLV.row(r), *dnCV = m_r.downCV.row(r);
        auto* counts = reinterpret_cast<std::int32_t*>(m_r.scratch(3));
        [[maybe_unused]] std::int16_t* const countWords = m_r.one.words(3);
        for (std::ptrdiff_t x = begin; x < end; x += W) {
            F lh[4], ch[4], lv[4], cv[4];
            around(lumH, chrH, upLH, upCH, dnLH, dnCH, x, lh, ch);
            around(lumV, chrV, upLV, upCV, dnLV, dnCV, x, lv, cv);
            const F epsL = lower(upper(lh[0], lh[1]), upper(lv[2], lv[3]));
            const F epsC = lower(upper(ch[0], ch[1]), upper(cv[2], cv[3]));
            const I difference = countDifference(lh, ch, lv, cv, epsL, epsC);
#ifdef AHD_AVX512
            if constexpr (kWords) {
                // Small whole numbers: the choice's words take them as words.
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(countWords + x), _mm512_cvtepi32_epi16(__m512i(difference)));
                continue;
            }
#endif
            std::memcpy(counts + x, &difference, sizeof difference);
        }
#ifdef AHD_AVX512
        if constexpr (kWords) {
            mirrorEdges(countWords, begin, end);
            std::int16_t* sums = m_r.homo.words(r);
            // Locals: stores of words could change the members, as the compiler sees it.
            const std::ptrdiff_t sum0 = std::max(m_x0 - 1, 0), sum1 = std::min(m_x1 + 1, w());
            for (std::ptrdiff_t x = sum0; x < sum1; x += 32)
                storeWords(sums + x, _mm512_add_epi16(_mm512_add_epi16(loadWords(countWords + x - 1), loadWords(countWords + x)),
                                                      loadWords(countWords + x + 1)));
            return;
        }
#endif
        mirrorEdges(counts, begin, end);
        const int sum0 = std::max(m_x0 - 1, 0), sum1 = std::min(m_x1 + 1, w());
        auto* sums = reinterpret_cast<std::int32_t*>(m_r.homo.row(r));
        for (std::ptrdiff_t x = sum0; x < sum1; x += W) {
            const I sum = wrappingSum(loadInts(counts + x - 1), loadInts(counts + x), loadInts(counts + x + 1));
            std::memcpy(sums + x, &sum, sizeof sum);
        }
    }

    static AHD_INLINE I loadInts(const std::int32_t* p)
    {
        I v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    // a + b + c in every lane, wrapping: past a row's end the lanes hold
    // whatever the rings held before, whose sum need not fit (inside the
    // row they are small counts, which it leaves as they are).
    static AHD_INLINE I wrappingSum(I a, I b, I c)
    {
        using U = typename Lanes<W>::U;
        return (I)((U)a + (U)b + (U)c);
    }

    // The colours of the direction more homogeneous around the pixel (the
    // mean of both on a tie), kept as green and differences to green.
    void choose(int r)
    {
#ifdef AHD_AVX512
        if constexpr (kWords) {
            chooseWords(r);
            return;
        }
#endif
        const int begin = std::max(m_x0 - 1, 0), end = std::min(m_x1 + 1, w());
        const auto* su = reinterpret_cast<const std::int32_t*>(m_r.homo.row(r - 1));
        const auto* sm = reinterpret_cast<const std::int32_t*>(m_r.homo.row(r));
        const auto* sd = reinterpret_cast<const std::int32_t*>(m_r.homo.row(r + 1));
        const float *aR = m_r.redH.row(r), *aG = m_r.greenH.row(r), *aB = m_r.blueH.row(r);
        const float *bR = m_r.redV.row(r), *bG = m_r.greenV.row(r), *bB = m_r.blueV.row(r);
        float* g = m_r.green.row(r);
        float* rg = m_r.redGreen.row(r);
        float* bg = m_r.blueGreen.row(r);
        for (std::ptrdiff_t x = begin; x < end; x += W) {
            const I s = wrappingSum(loadInts(su + x), loadInts(sm + x), loadInts(sd + x));
            const I horizontal = s < 0, vertical = s > 0;
            const F red = choice(horizontal, vertical, aR, bR, x), green = choice(horizontal, vertical, aG, bG, x);
            const F blue = choice(horizontal, vertical, aB, bB, x);
            store(g + x, green);
            store(rg + x, red - green);
            store(bg + x, blue - green);
        }
        mirrorEdges(g, begin, end);
        mirrorEdges(rg, begin, end);
        mirrorEdges(bg, begin, end);
    }

#ifdef AHD_AVX512

    // One direction's word p, the other's q, or their mean on a tie, in
    // units of 1 / (2 Units) from units of 1 / Units.
    template <int Units>
    static AHD_INLINE __m512i choiceWords(__mmask32 horizontal, __mmask32 vertical, const std::int16_t* a, const std::int16_t* b,
                                          std::ptrdiff_t x)
    {
        constexpr int kShift = Units == 16 ? 1 : 3; // to thirty-seconds
        const __m512i p = loadWords(a + x), q = loadWords(b + x);
        const __m512i tie = _mm512_slli_epi16(_mm512_add_epi16(p, q), kShift - 1);
        return _mm512_mask_mov_epi16(_mm512_mask_mov_epi16(tie, horizontal, _mm512_slli_epi16(p, kShift)), vertical, _mm512_slli_epi16(q, kShift));
    }

    // choose() in thirty-seconds: the colours come in sixteenths, green in quarters.
    void chooseWords(int r)
    {
        const int begin = std::max(m_x0 - 1, 0), end = std::min(m_x1 + 1, w());
        const std::int16_t *su = m_r.homo.words(r - 1), *sm = m_r.homo.words(r), *sd = m_r.homo.words(r + 1);
        const std::int16_t *aR = m_r.redH.words(r), *aG = m_r.greenH.words(r), *aB = m_r.blueH.words(r);
        const std::int16_t *bR = m_r.redV.words(r), *bG = m_r.greenV.words(r), *bB = m_r.blueV.words(r);
        std::int16_t* g = m_r.green.words(r);
        std::int16_t* rg = m_r.redGreen.words(r);
        std::int16_t* bg = m_r.blueGreen.words(r);
        for (std::ptrdiff_t x = begin; x < end; x += 32) {
            const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(loadWords(su + x), loadWords(sm + x)), loadWords(sd + x));
            const __mmask32 horizontal = _mm512_cmplt_epi16_mask(sum, _mm512_setzero_si512());
            const __mmask32 vertical = _mm512_cmpgt_epi16_mask(sum, _mm512_setzero_si512());
            const __m512i green = choiceWords<4>(horizontal, vertical, aG, bG, x);
            storeWords(g + x, green);
            storeWords(rg + x, _mm512_sub_epi16(choiceWords<16>(horizontal, vertical, aR, bR, x), green));
            storeWords(bg + x, _mm512_sub_epi16(choiceWords<16>(horizontal, vertical, aB, bB, x), green));
        }
        mirrorEdges(g, begin, end);
        mirrorEdges(rg, begin, end);
        mirrorEdges(bg, begin, end);
    }
#endif

    // A vector's columns of the three rows around a row, each sorted.
    struct Sorted
    {
        F lo, mid, hi;
    };
    static AHD_INLINE Sorted sortColumns(const float* u, const float* m, const float* d, std::ptrdiff_t x)
    {
        const F a = load<F>(u + x), b = load<F>(m + x), c = load<F>(d + x);
        const F ab = lower(a, b), ba = upper(a, b);
        return {lower(ab, c), upper(ab, lower(ba, c)), upper(ba, c)};
    }

    // The median of the 3 x 3 values around each lane of the vector `at`,
    // from the sorted columns of it and the vectors before and after: the
    // median of the highest low, the median middle and the lowest high.
    static AHD_INLINE F median9(const Sorted& before, const Sorted& at, const Sorted& after)
    {
        const F l = upper(upper(previousLanes<F, I>(before.lo, at.lo), at.lo), nextLanes<F, I>(at.lo, after.lo));
        const F h = lower(lower(previousLanes<F, I>(before.hi, at.hi), at.hi), nextLanes<F, I>(at.hi, after.hi));
        const F a = previousLanes<F, I>(before.mid, at.mid), b = at.mid, c = nextLanes<F, I>(at.mid, after.mid);
        const F m = upper(lower(a, b), lower(upper(a, b), c));
        return upper(lower(l, m), lower(upper(l, m), h));
    }

    // The measured sample stays; the other two follow green plus the median
    // of their difference to green around the pixel.
    void refine(int r, T* out)
    {
#ifdef AHD_AVX512
        if constexpr (kWords) {
            refineWords(r, out);
            return;
        }
#endif
        const F top = F{} + m_top;
        const float *ru = m_r.redGreen.row(r - 1), *rm = m_r.redGreen.row(r), *rd = m_r.redGreen.row(r + 1);
        const float *bu = m_r.blueGreen.row(r - 1), *bm = m_r.blueGreen.row(r), *bd = m_r.blueGreen.row(r + 1);
        const float* g = m_r.green.row(r);
        const float* samples = m_r.samples.row(r);
        const int parity = greenParity(r);
        const bool redRow = rowColour(r) == bayer::Red;
        float* reds = m_r.scratch(5);
        float* greens = m_r.scratch(6);
        float* blues = m_r.scratch(7);
        // Rounded to nearest, ties to even, by adding and taking away 2^23
        // (as nearbyint in the processor's mode, for 0 .. 2^23).
        const float shift = 8388608.0f;
        // Locals: stores of bytes could change the members, as the compiler sees it.
        const int x0 = m_x0, x1 = m_x1;
        const I isGreen = greenLanes(x0, parity);
        // The sorted columns of three vectors in registers, the last of
        // them a vector ahead: the column before the strip and the one after
        // it are in the rows, and the lanes further out are never used.
        Sorted redBefore = sortColumns(ru, rm, rd, x0 - W), redAt = sortColumns(ru, rm, rd, x0);
        Sorted blueBefore = sortColumns(bu, bm, bd, x0 - W), blueAt = sortColumns(bu, bm, bd, x0);
        for (std::ptrdiff_t x = x0; x < x1; x += W) {
            const Sorted redAfter = sortColumns(ru, rm, rd, x + W), blueAfter = sortColumns(bu, bm, bd, x + W);
            const F sample = load<F>(samples + x);
            const F gx = isGreen ? sample : load<F>(g + x);
            const F red = gx + median9(redBefore, redAt, redAfter);
            const F blue = gx + median9(blueBefore, blueAt, blueAfter);
            redBefore = redAt, redAt = redAfter;
            blueBefore = blueAt, blueAt = blueAfter;
            const I measured = isGreen == 0;
            const F outRed = redRow ? (measured ? sample : red) : red;
            const F outBlue = redRow ? blue : (measured ? sample : blue);
#ifdef AHD_AVX512
            if constexpr (W == 16) {
                // Rounded in the processor's mode and then held within 0 ..
                // the top, as the clamp and the 2^23 round trip below
                // (both bounds are whole numbers).
                storePixels16(out + 3 * x, _mm512_cvtps_epi32(__m512(outRed)), _mm512_cvtps_epi32(__m512(gx)),
                              _mm512_cvtps_epi32(__m512(outBlue)), int(std::min<std::ptrdiff_t>(16, x1 - x)));
                continue;
            }
#endif
            const F rr = (clampTo(outRed, top) + shift) - shift;
            const F rg = (clampTo(gx, top) + shift) - shift;
            const F rb = (clampTo(outBlue, top) + shift) - shift;
            store(reds + x, rr);
            store(greens + x, rg);
            store(blues + x, rb);
        }
        if (W == 16)
            return;
        int done = x0;
#ifdef AHD_AVX2
        done += storePixels8(reds + x0, greens + x0, blues + x0, x1 - x0, out + 3 * x0);
#endif
        for (int x = done; x < x1; ++x) {
            out[3 * x] = T(reds[x]);
            out[3 * x + 1] = T(greens[x]);
            out[3 * x + 2] = T(blues[x]);
        }
    }

#ifdef AHD_AVX512
    // Sorted columns and the 3 x 3 median as above, in words.
    struct SortedWords
    {
        __m512i lo, mid, hi;
    };
    static AHD_INLINE SortedWords sortWords(const std::int16_t* u, const std::int16_t* m, const std::int16_t* d, std::ptrdiff_t x)
    {
        const __m512i a = loadWords(u + x), b = loadWords(m + x), c = loadWords(d + x);
        const __m512i ab = _mm512_min_epi16(a, b), ba = _mm512_max_epi16(a, b);
        return {_mm512_min_epi16(ab, c), _mm512_max_epi16(ab, _mm512_min_epi16(ba, c)), _mm512_max_epi16(ba, c)};
    }
    // Lanes x - 1 .. x + 30 and x + 1 .. x + 32 of the vectors at x - 32, x
    // and x + 32: the 16-byte lanes one on or back, then a byte shift within them.
    static AHD_INLINE __m512i previousWords(__m512i before, __m512i at)
    {
        return _mm512_alignr_epi8(at, _mm512_alignr_epi64(at, before, 6), 14);
    }
    static AHD_INLINE __m512i nextWords(__m512i at, __m512i after)
    {
        return _mm512_alignr_epi8(_mm512_alignr_epi64(after, at, 2), at, 2);
    }
    static AHD_INLINE __m512i medianWords(const SortedWords& before, const SortedWords& at, const SortedWords& after)
    {
        const __m512i l = _mm512_max_epi16(_mm512_max_epi16(previousWords(before.lo, at.lo), at.lo), nextWords(at.lo, after.lo));
        const __m512i h = _mm512_min_epi16(_mm512_min_epi16(previousWords(before.hi, at.hi), at.hi), nextWords(at.hi, after.hi));
        const __m512i a = previousWords(before.mid, at.mid), b = at.mid, c = nextWords(at.mid, after.mid);
        const __m512i m = _mm512_max_epi16(_mm512_min_epi16(a, b), _mm512_min_epi16(_mm512_max_epi16(a, b), c));
        return _mm512_max_epi16(_mm512_min_epi16(l, m), _mm512_min_epi16(_mm512_max_epi16(l, m), h));
    }
    // Thirty-seconds rounded to whole numbers, ties to even.
    static AHD_INLINE __m512i roundWords(__m512i v)
    {
        const __m512i odd = _mm512_and_si512(_mm512_srai_epi16(v, 5), _mm512_set1_epi16(1));
        return _mm512_srai_epi16(_mm512_add_epi16(_mm512_add_epi16(v, _mm512_set1_epi16(15)), odd), 5);
    }
    // refine() in thirty-seconds.
    void refineWords(int r, T* out)
    {
        const std::int16_t *ru = m_r.redGreen.words(r - 1), *rm = m_r.redGreen.words(r), *rd = m_r.redGreen.words(r + 1);
        const std::int16_t *bu = m_r.blueGreen.words(r - 1), *bm = m_r.blueGreen.words(r), *bd = m_r.blueGreen.words(r + 1);
        const std::int16_t* g = m_r.green.words(r);
        const std::int16_t* samples = m_r.samples.words(r);
        const bool redRow = rowColour(r) == bayer::Red;
        const int x0 = m_x0, x1 = m_x1;
        const __mmask32 isGreen = greenWordLanes(x0, greenParity(r));
        // The measured colour of the row's other pixels.
        const __mmask32 measuredRed = redRow ? __mmask32(~isGreen) : 0, measuredBlue = redRow ? 0 : __mmask32(~isGreen);
        SortedWords redBefore = sortWords(ru, rm, rd, x0 - 32), redAt = sortWords(ru, rm, rd, x0);
        SortedWords blueBefore = sortWords(bu, bm, bd, x0 - 32), blueAt = sortWords(bu, bm, bd, x0);
        for (std::ptrdiff_t x = x0; x < x1; x += 32) {
            const SortedWords redAfter = sortWords(ru, rm, rd, x + 32), blueAfter = sortWords(bu, bm, bd, x + 32);
            const __m512i sample = _mm512_slli_epi16(loadWords(samples + x), 5);
            const __m512i gx = _mm512_mask_mov_epi16(loadWords(g + x), isGreen, sample);
            const __m512i red = _mm512_mask_mov_epi16(_mm512_add_epi16(gx, medianWords(redBefore, redAt, redAfter)), measuredRed, sample);
            const __m512i blue = _mm512_mask_mov_epi16(_mm512_add_epi16(gx, medianWords(blueBefore, blueAt, blueAfter)), measuredBlue, sample);
            redBefore = redAt, redAt = redAfter;
            blueBefore = blueAt, blueAt = blueAfter;
            const __m512i rr = roundWords(red), rg = roundWords(gx), rb = roundWords(blue);
            storeWordPixels(reinterpret_cast<std::uint8_t*>(out + 3 * x), rr, rg, rb, int(std::min<std::ptrdiff_t>(32, x1 - x)));
        }
    }
#endif

    const T* m_src;
    IppiSize m_size;
    int m_srcStep;
    int m_grid;
    T* m_tmp;
    int m_tmpStep;
    Rings& m_r;
    float m_top;
    int m_first = 0;
    int m_x0 = 0, m_x1 = 0;
    int m_c0 = 0, m_c1 = 0;
};

// Region rows roi.y .. roi.y + roi.height - 1 into dst (the region's first row).
template <typename T, int W>
__attribute__((noinline)) void run(const T* src, IppiSize size, int srcStep, int grid, T* tmp, int tmpStep, Rings& rings, IppiRect roi,
                                   T* dst, int dstStep)
{
    Strips<T, W>(src, size, srcStep, grid, tmp, tmpStep, rings).run(roi.y, roi.height, dst, dstStep);
}

#undef AHD_INLINE
