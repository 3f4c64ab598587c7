/*
 * Colours a gray image by looking each pixel up in a table of RGB entries. operator () settles the
 * map and the number of colours, rebuilds the table if one of its inputs has changed, and hands it
 * to the kit; fillTable builds it by running straight lines between the key colours from
 * colourmapKeys. The table and the values it was built from stay in members between calls, so one
 * functor must not run in two threads at once.
 */
#include "pixcore/cColormapFunctor.h"

#include "pixcore/cImg.h"
#include "pixcore/runStripParallel.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"
#include "colourmapKeys.h"

#include <ipp/ippi.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const char* const kWhere = "cColormapFunctor::operator ()";

// Past this many colours only the entries a 16-bit value can select are built.
const unsigned int kMostEntries = 65536;

// Limits the fraction to 0 .. 1 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The limit also
// absorbs rounding errors from the repeated additions in fillTable.
unsigned char byteOf(double i_fraction)
{
    return static_cast<unsigned char>(255.0 * std::min(1.0, std::max(0.0, i_fraction)) + 0.5);
}

} // namespace

cColormapFunctor::cColormapFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
    addSupportedInput(cImgType::UInt16, 1);
}

cColormapFunctor::~cColormapFunctor() = default;

void cColormapFunctor::refreshParams(cObj* params)
{
    filterSupport::bindEnum<cColormapFunctor>(params, colormap, QStringLiteral("colormap"), "EColormap");
    filterSupport::bindValue(params, baseColor1, QStringLiteral("baseColor1"));
    filterSupport::bindValue(params, baseColor2, QStringLiteral("baseColor2"));
    filterSupport::bindValue(params, usedColors, QStringLiteral("usedColors"));
    filterSupport::bindValue(params, numThreads, QStringLiteral("numThreads"));
}

cImg cColormapFunctor::operator()(const cImg& image, unsigned int colours)
{
    functorChecks::checkImage(*this, image, kWhere);
    cImg result(cImgType::RGB24, image.getWidth(), image.getHeight(), 1);
    const int map = filterSupport::valueOf<cColormapFunctor>(colormap, "EColormap", ColormapAutumn);
    // A colours argument of 0 means that the usedColors parameter decides.
    const unsigned int count = colours ? colours : usedColors;
    if (count == 0)
        functorChecks::fail(QStringLiteral("%1: %2").arg(QLatin1String(kWhere), QStringLiteral("usedColors must be at least 1.")));
    const bool words = image.getImgType()->getTypeId() == cImgType::UInt16;
    const int bits = words ? 16 : 8;
    // Every value the pixel type holds has an entry: the last colour repeats.
    const unsigned int built = std::min(count, kMostEntries);
    // With 16 colours and UInt8 input, 16 entries are built and 240 repeat entry 15, so a pixel of
    // 200 gets the last colour. Without them the kit would read past the table.
    const unsigned int entries = std::max(built, 1u << bits);
    // The size test also catches a change of pixel type: 16 colours need 256 entries for UInt8 but
    // 65536 for UInt16. The base colours are compared for each map, though just ColormapRGB uses
    // them.
    if (map != m_lastMap || count != m_lastColours || m_table.size() != int(3 * entries) || baseColor1 != m_lastBase1
        || baseColor2 != m_lastBase2) {
        m_table.resize(int(3 * entries));
        unsigned char* table = m_table.data();
        // count sets the spacing of the colours and built just stops the filling, so 100000
        // colours give the first 65536 steps of the full run, not a compressed one.
        fillTable(EColormap(map), table, count, built);
        for (unsigned int i = built; i < entries; ++i)
            std::memcpy(table + 3 * i, table + 3 * (built - 1), 3);
        m_lastColours = count;
        ++m_builds;
    }
    m_lastMap = map;
    m_lastBase1 = baseColor1;
    m_lastBase2 = baseColor2;
    const Ipp8u* table = m_table.constData();
    IppStatus status;
    // Only the 8-bit lookup is split into strips; the 16-bit one is a single kit call and ignores
    // numThreads.
    if (words) {
        status = ippiLUTPalette_16u24u_C1R(image.getConstPixel<Ipp16u>(0, 0), int(image.getYPitch()),
                                           result.getPixel<Ipp8u>(0, 0), int(result.getYPitch()),
                                           functorChecks::roiOf(image), table, bits);
    } else {
        status = runStripParallel(image, result, numThreads, ippiLUTPalette_8u24u_C1R, table, bits);
    }
    functorChecks::checkStatus(status, kWhere);
    return result;
}

// Segment i of the n - 1 between key colours ends at entry
// trunc(i * colours / (n - 1)), the last one at the last entry; each runs
// from key i - 1 to key i in equal steps.
void cColormapFunctor::fillTable(EColormap map, unsigned char* table, unsigned int colours, unsigned int limit) const
{
    const int n = colourmapKeys::countOf(map);
    // ColormapRGB has no fixed keys: its key 0 is baseColor1 and key 1 is baseColor2.
    auto key = [&](int i_k) {
        if (map != ColormapRGB)
            return colourmapKeys::keyOf(map, i_k);
        const QColor& c = i_k == 0 ? baseColor1 : baseColor2;
        return colourmapKeys::Colour{c.redF(), c.greenF(), c.blueF()};
    };
    const double scale = double(colours) / double(n - 1);
    unsigned int written = 0;
    for (int i = 1; i < n && written < limit; ++i) {
        // Subtracting what is already written carries the fraction along. With 256 colours and 64
        // keys the scale is about 4.06, so segments have 4 entries until segment 16, which ends at
        // 65 and has 5. With few colours a segment can have none.
        const unsigned int e = i == n - 1 ? colours - written : static_cast<unsigned int>(std::trunc(i * scale - written));
        const colourmapKeys::Colour from = key(i - 1), to = key(i);
        colourmapKeys::Colour value = from, step = {0.0, 0.0, 0.0};
        // Dividing by e - 1 makes the last entry land on the to key. A segment of one entry keeps
        // the from key, and the division by 0 is avoided.
        if (e >= 2)
            for (int c = 0; c < 3; ++c)
                step[c] = (to[c] - from[c]) / double(e - 1);
        for (unsigned int j = 0; j < e && written + j < limit; ++j) {
            unsigned char* entry = table + 3 * std::size_t(written + j);
            for (int c = 0; c < 3; ++c) {
                entry[c] = byteOf(value[c]);
                value[c] += step[c];
            }
        }
        written += e;
    }
}
