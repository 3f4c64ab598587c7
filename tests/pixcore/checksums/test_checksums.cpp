// The bytes of every pixel-type conversion and display over fixed 3840 x 2160
// frames, against a table of checksums taken before the kit's fast paths
// landed: a faster loop must give exactly the bytes of the loop it replaced.
// ORV_CHECKSUM_WRITE=<file> writes the table of the code under test instead.
#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Expected
{
    const char* name;
    unsigned long long sum;
};

// The rows have the form that Sums::check() prints, a name and a sum, so a table it has written
// can be included as it is.
const std::vector<Expected> kTable = {
#include "checksumTable.inc"
};

const int kW = 3840, kH = 2160;

// 64-bit FNV-1a over the bytes of rows (the padding of a step left out).
struct Fnv
{
    unsigned long long h = 1469598103934665603ull;
    // The hash runs on from call to call, so the order of the rows counts as well as their bytes.
    void add(const unsigned char* p, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
};

unsigned long long sumOf(const cImg& img)
{
    Fnv f;
    const std::size_t rowBytes = std::size_t(img.getWidth()) * img.getImgType()->getPixelSize();
    for (unsigned int y = 0; y < img.getHeight(); ++y)
        f.add(img.getConstLine<unsigned char>(y), rowBytes);
    return f.h;
}

unsigned long long sumOf(const QImage& img)
{
    Fnv f;
    // depth() is in bits: at 32 bits a row of 3840 pixels has 15360 bytes. A format of less than 8
    // bits would come out as 0 and hash nothing.
    const std::size_t rowBytes = std::size_t(img.width()) * std::size_t(img.depth() / 8);
    for (int y = 0; y < img.height(); ++y)
        f.add(img.constScanLine(y), rowBytes);
    return f.h;
}

// Spreads neighbouring inputs over all 32 bits. Unsigned arithmetic wraps the same way everywhere,
// and each step can be undone, so different inputs never give the same output.
std::uint32_t mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Floating values: a smooth wave over [-1.5, 1.5], a band of exact halves and
// quarters on the usual scales, and a sprinkle of NaN, infinities and huge
// values, so that every clamp and rounding rule is met.
double floatValue(int x, int y, std::uint32_t r)
{
    // Eight of the 64 remainders pick a special value; the other 56 take the wave. The special
    // values draw on the bits above the eighth, so they do not depend on the remainder that chose
    // them.
    switch (r % 64) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::infinity();
    case 2: return -std::numeric_limits<double>::infinity();
    case 3: return 1e30;
    case 4: return -1e30;
    // Halves from -32768 to 32767.5.
    case 5: return double(int(r >> 8) % 131072 - 65536) * 0.5;
    // Runs from 0 to just above 1. As 1020 is 4 * 255, these are quarters on a scale of 255: 2 /
    // 1020 * 255 = 0.5, right on a rounding edge.
    case 6: return double(int(r >> 8) % 1024) / 1020.0;
    case 7: return double(int(r >> 8) % 512 - 256) * 0.25;
    default: return 1.5 * std::sin(x * 0.0131 + y * 0.0077) + double(r % 1000) * 1e-6;
    }
}

// Integer values: random bytes over the whole type, with a ramp on every
// eighth row so that runs of neighbouring values are met as well.
cImg frameOf(cImgType::ImageTypes id, unsigned int channels)
{
    cImg img(id, kW, kH, channels);
    const std::size_t pixel = img.getImgType()->getPixelSize();
    const std::size_t channelBytes = img.getImgType()->getChannelPixelSize();
    const bool floating = id == cImgType::Float32 || id == cImgType::Float64 || id == cImgType::Complex;
    const bool single = id == cImgType::Float32 || id == cImgType::Complex;
    for (int y = 0; y < kH; ++y) {
        unsigned char* row = img.getLine<unsigned char>(unsigned(y));
        // Counts what the loop writes per row: floats or doubles for the floating types, single
        // bytes for the rest. With pixels of 8 bytes holding floats, a row has 3840 * 8 / 4 = 7680
        // values, so i is not the pixel's column.
        const std::size_t values = std::size_t(kW) * pixel / (floating ? (single ? 4 : 8) : 1);
        for (std::size_t i = 0; i < values; ++i) {
            // Depends on row and index alone, so every run builds the same frame. The added 17
            // keeps the first value of the frame away from mix(0), which is 0.
            const std::uint32_t r = mix(std::uint32_t(y) * 0x9e3779b9U + std::uint32_t(i) * 0x85ebca6bU + 17U);
            if (floating) {
                const double v = floatValue(int(i), y, r);
                if (single) {
                    const float f = float(v);
                    std::memcpy(row + 4 * i, &f, 4);
                } else {
                    std::memcpy(row + 8 * i, &v, 8);
                }
            } else if (y % 8 == 0) {
                const std::size_t value = i / channelBytes;
                // Writes the channel's running number with its low byte first. With channels of 2
                // bytes, i = 600 and 601 belong to channel 300 and get 44 and 1, as 256 + 44 =
                // 300.
                row[i] = (unsigned char)(i % channelBytes == 0 ? value : (value >> (8 * (i % channelBytes))));
            } else {
                row[i] = (unsigned char)(r >> 7);
            }
        }
    }
    return img;
}

struct Source
{
    // Serves as test name and as start of the table rows, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    cImgType::ImageTypes id;
    unsigned int channels;
};

// Names the rows in the test list.
void PrintTo(const Source& s, std::ostream* os)
{
    *os << s.name;
}

const Source kSources[] = {
    {"UInt8", cImgType::UInt8, 1},       {"UInt8x3", cImgType::UInt8, 3},     {"UInt16", cImgType::UInt16, 1},
    {"UInt16x2", cImgType::UInt16, 2},   {"UInt32", cImgType::UInt32, 1},     {"SInt8", cImgType::SInt8, 1},
    {"SInt16", cImgType::SInt16, 1},     {"SInt16x2", cImgType::SInt16, 2},   {"SInt32", cImgType::SInt32, 1},
    {"SInt64", cImgType::SInt64, 1},     {"Float32", cImgType::Float32, 1},   {"Float32x2", cImgType::Float32, 2},
    {"Float64", cImgType::Float64, 1},   {"RGB24", cImgType::RGB24, 1},       {"RGB32", cImgType::RGB32, 1},
    {"Gradient16", cImgType::Gradient16, 1}, {"Gradient32", cImgType::Gradient32, 1}, {"Complex", cImgType::Complex, 1},
};

// Ranges as fractions of the type's range, so that one list serves every type.
struct Fraction
{
    const char* name;
    double lo, hi;
};

const Fraction kRanges[] = {{"full", 0.0, 1.0}, {"inner", 0.1, 0.6}, {"narrow", 0.45, 0.4501}};

cRange<double> scaled(const cRange<double>& r, const Fraction& f)
{
    const double span = r.getMax() - r.getMin();
    const double lo = r.getMin() + span * f.lo, hi = r.getMin() + span * f.hi;
    // Wide ranges are cut to whole numbers, narrow ones stay fractional: a tenth of a span of
    // 65535 becomes 6553, a tenth of 255 stays 25.5.
    const bool integral = std::fabs(span) > 1000.0;
    return integral ? cRange<double>(std::floor(lo), std::floor(hi)) : cRange<double>(lo, hi);
}

std::unique_ptr<cImgType> typeOf(const Source& s)
{
    return std::unique_ptr<cImgType>(cImageTypeFactory::create(s.id, s.channels));
}

// The checksums of one source, checked against the rows of the table that
// start with prefix.
class Sums
{
public:
    explicit Sums(std::string prefix) : prefix(std::move(prefix)) {}

    void add(const std::string& name, unsigned long long sum) { got.emplace_back(prefix + name, sum); }

    void check() const
    {
        // In this mode nothing is compared. Rows are appended, because each test writes its own
        // share; a file left from an earlier run keeps its old rows in front.
        if (const char* path = std::getenv("ORV_CHECKSUM_WRITE")) {
            FILE* f = std::fopen(path, "a");
            ASSERT_NE(f, nullptr);
            for (const auto& g : got)
                std::fprintf(f, "{\"%s\", 0x%016llxull},\n", g.first.c_str(), g.second);
            std::fclose(f);
            return;
        }
        std::map<std::string, unsigned long long> want;
        // The prefix ends in a separator, so "UInt8>" does not take the rows of "UInt8x3>", and
        // the three signs >, / and : keep the rows of the three tests apart.
        for (const Expected& e : kTable)
            if (std::strncmp(e.name, prefix.c_str(), prefix.size()) == 0)
                want[e.name] = e.sum;
        for (const auto& g : got) {
            SCOPED_TRACE(g.first);
            const auto it = want.find(g.first);
            // Leaves check() at the first name without a row; the sums after it are not compared.
            ASSERT_NE(it, want.end()) << "no checksum recorded";
            EXPECT_EQ(it->second, g.second);
        }
        // Catches the opposite case: a recorded row that the code no longer produces, such as a
        // conversion target that was dropped.
        EXPECT_EQ(got.size(), want.size());
    }

private:
    std::string prefix;
    std::vector<std::pair<std::string, unsigned long long>> got;
};

// A refused conversion records 0, a display that throws 1.
constexpr unsigned long long kRefused = 0, kThrew = 1;

class Checksums : public ::testing::TestWithParam<Source>
{
};

TEST_P(Checksums, ConversionsGiveTheRecordedBytes)
{
    const Source& s = GetParam();
    Sums sums(std::string(s.name) + ">");
    const cImg src = frameOf(s.id, s.channels);
    auto type = typeOf(s);
    ASSERT_TRUE(type);
    QList<cImgType::ImageTypes> targets = type->getConversionTargets().values();
    // Sorting fixes the order of the written rows, whatever order the list of targets comes in.
    std::sort(targets.begin(), targets.end());
    for (cImgType::ImageTypes to : targets) {
        // Made only to learn the target's range; the factory's answer may be null, and the output
        // range is then left out.
        std::unique_ptr<cImgType> target(cImageTypeFactory::create(to, 1));
        for (const Fraction& f : kRanges) {
            const std::string name = cImgType::typeName(to).toStdString() + "/" + f.name;
            SCOPED_TRACE(name);
            cMapObj params;
            params.setSubObject(new cDataValObj<cRange<double>>(scaled(type->getRange(), f), 0),
                                QStringLiteral("inputRange"), true);
            // The full range goes without an output range, so the converter's default is covered
            // too; the other two map onto the stretch from 0.1 to 0.6 of the target's range.
            if (std::strcmp(f.name, "full") != 0 && target)
                params.setSubObject(new cDataValObj<cRange<double>>(scaled(target->getRange(), kRanges[1]), 0),
                                    QStringLiteral("outputRange"), true);
            cImg dst;
            const bool ok = src.convertTo(to, dst, &params);
            // A refusal is recorded like any other result, so a conversion that starts or stops
            // working shows up as a changed sum.
            sums.add(name, ok ? sumOf(dst) : kRefused);
        }
    }
    sums.check();
}

unsigned long long displaySum(cImgType& type, const cImg& src)
{
    try {
        return sumOf(type.makeDisplayImage(src));
    } catch (const std::exception&) {
        // An exception is an outcome to compare, not a failure: the row matches as long as the
        // same display still throws.
        return kThrew;
    }
}

TEST_P(Checksums, DisplaysGiveTheRecordedBytes)
{
    const Source& s = GetParam();
    Sums sums(std::string(s.name) + "/");
    const cImg src = frameOf(s.id, s.channels);
    for (const Fraction& f : kRanges) {
        for (double gamma : {1.0, 2.2}) {
            const std::string name = std::string(f.name) + (gamma != 1.0 ? "/gamma" : "");
            SCOPED_TRACE(name);
            // A new type for each combination, so that range, gamma and style of one round cannot
            // leak into the next.
            auto type = typeOf(s);
            ASSERT_TRUE(type);
            type->setRange(scaled(type->getMaxRange(), f));
            type->setGamma(gamma);
            if (s.channels > 1)
                type->setStyle(type->getStyleList().value(int(s.channels) - 1));
            sums.add(name, displaySum(*type, src));
        }
    }
    for (double quantile : {0.0, 0.01}) {
        const std::string name = std::string("auto") + (quantile > 0 ? "/quantile" : "");
        SCOPED_TRACE(name);
        auto type = typeOf(s);
        // Starts from the type's current parameters and replaces two entries, so the others are
        // set back with the values they had.
        cMapObj params = type->getParams();
        params.setSubObject(new cDataValObj<bool>(true, 0), QStringLiteral("AutoRange/Use"), true);
        params.setSubObject(new cDataValObj<double>(quantile, 0), QStringLiteral("AutoRange/Quantil"), true);
        type->setParams(params);
        sums.add(name, displaySum(*type, src));
    }
    sums.check();
}

// Every style of the colour types (channels, intensity, hue, saturation,
// value) on each range: the scaled single-channel views are their own paths.
class ColourStyleChecksums : public ::testing::TestWithParam<Source>
{
};

TEST_P(ColourStyleChecksums, StylesGiveTheRecordedBytes)
{
    const Source& s = GetParam();
    Sums sums(std::string(s.name) + ":");
    const cImg src = frameOf(s.id, s.channels);
    const QStringList styles = typeOf(s)->getStyleList();
    // Guards the loop below, which would have little or nothing to compare if the list of styles
    // came back short.
    ASSERT_GE(styles.size(), 5);
    for (const QString& style : styles) {
        for (const Fraction& f : kRanges) {
            const std::string name = style.toStdString() + "/" + f.name;
            SCOPED_TRACE(name);
            auto type = typeOf(s);
            type->setRange(scaled(type->getMaxRange(), f));
            type->setStyle(style);
            sums.add(name, displaySum(*type, src));
        }
    }
    sums.check();
}

const Source kColourSources[] = {{"RGB24", cImgType::RGB24, 1}, {"RGB32", cImgType::RGB32, 1}};

INSTANTIATE_TEST_SUITE_P(ColourTypes, ColourStyleChecksums, ::testing::ValuesIn(kColourSources),
                         [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryType, Checksums, ::testing::ValuesIn(kSources),
                         [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });

} // namespace
