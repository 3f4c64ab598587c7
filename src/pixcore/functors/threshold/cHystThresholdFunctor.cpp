/*
 * Turns a UInt8 image into a 0 or 255 mask by a band of grey levels with a margin on either side.
 * Values in the band are set, values beyond the margins are cleared, and a value inside a margin
 * is decided by its direct neighbours. It is one pass that reads the source alone, so the scan
 * order has no effect and a decision does not spread further.
 */
#include "pixcore/cHystThresholdFunctor.h"

#include "pixcore/cImg.h"

#include "../functorChecks.h"

#include "basecore/cDataRefObj.h"

namespace {

const char* const kWhere = "cHystThresholdFunctor::operator ()";

struct Band
{
    float lower, upper, hysteresis;

    // Both ends count: with lower 100, upper 150 and hysteresis 10, the margins are 90 to 100 and
    // 150 to 160.
    bool inMargin(float n) const
    {
        return (lower - hysteresis <= n && n <= lower) || (upper <= n && n <= upper + hysteresis);
    }
};

} // namespace

cHystThresholdFunctor::cHystThresholdFunctor()
{
    addSupportedInput(cImgType::UInt8, 1);
}

cHystThresholdFunctor::~cHystThresholdFunctor() = default;

void cHystThresholdFunctor::refreshParams(cObj* params)
{
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<float>(lower, cObj::ObjFlagNone), QStringLiteral("lower"), true);
    params->setSubObject(new cDataRefObj<float>(upper, cObj::ObjFlagNone), QStringLiteral("upper"), true);
    params->setSubObject(new cDataRefObj<float>(hysteresis, cObj::ObjFlagNone), QStringLiteral("hysteresis"), true);
}

cImg cHystThresholdFunctor::operator()(const cImg& source) const
{
    functorChecks::checkImage(*this, source, kWhere);
    cImg result(cImgType::UInt8, source.getWidth(), source.getHeight(), 1);
    const Band band{lower, upper, hysteresis};
    const int width = int(source.getWidth());
    const int height = int(source.getHeight());
    // Signed, because the index x - pitch of the row above is negative.
    const std::ptrdiff_t pitch = std::ptrdiff_t(source.getYPitch());
    const unsigned char* first = source.getConstPixel<unsigned char>(0, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* s = first + pitch * y;
        unsigned char* d = result.getLine<unsigned char>(unsigned(y));
        for (int x = 0; x < width; ++x) {
            const float v = float(s[x]);
            // Tested first, so the band's own limits are set even with hysteresis 0, where they
            // would meet the next condition too.
            if (band.lower <= v && v <= band.upper) {
                d[x] = 255;
            } else if (v <= band.lower - band.hysteresis || v >= band.upper + band.hysteresis) {
                d[x] = 0;
            } else {
                // In a margin: the neighbours it has inside the image decide
                // (a corner has two, an edge pixel three, a lone pixel none).
                const bool set = (y > 0 && band.inMargin(float(s[x - pitch])))
                                 || (y + 1 < height && band.inMargin(float(s[x + pitch])))
                                 || (x > 0 && band.inMargin(float(s[x - 1])))
                                 || (x + 1 < width && band.inMargin(float(s[x + 1])));
                // With the band 100 to 150 and hysteresis 10, a pixel of 95 becomes 255 beside a
                // 90, which lies in the margin, but 0 if its neighbours are all 120, which do not.
                d[x] = set ? 255 : 0;
            }
        }
    }
    return result;
}
