/*
 * Gives the wavelet functors their default taps, publishes their four parameters under fixed
 * names, and turns those parameters into the plain pointers and lengths the kit takes.
 */
#include "waveletFilters.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cObj.h"

namespace waveletFilters {

cMatrix<float> defaultTaps()
{
    const float taps[] = {0.25f, 0.5f, 0.75f};
    return cMatrix<float>(1, 3, taps);
}

void bind(cObj* params, cMatrix<float>& tapsLow, cMatrix<float>& tapsHigh, int& anchorLow, int& anchorHigh)
{
    // Without a parameter object there is nothing to publish to.
    if (!params)
        return;
    params->setSubObject(new cDataRefObj<cMatrix<float>>(tapsLow, cObj::ObjFlagNone), QStringLiteral("tapsLow"), true);
    params->setSubObject(new cDataRefObj<cMatrix<float>>(tapsHigh, cObj::ObjFlagNone), QStringLiteral("tapsHigh"), true);
    params->setSubObject(new cDataRefObj<int>(anchorLow, cObj::ObjFlagNone), QStringLiteral("anchorLow"), true);
    params->setSubObject(new cDataRefObj<int>(anchorHigh, cObj::ObjFlagNone), QStringLiteral("anchorHigh"), true);
}

Filters filtersOf(const cMatrix<float>& tapsLow, int anchorLow, const cMatrix<float>& tapsHigh, int anchorHigh)
{
    // Only the first row is used, so a 2 x 3 matrix gives three taps. The pointer belongs to the
    // matrix, which must outlive the returned Filters.
    const auto first = [](const cMatrix<float>& m) { return m.getRowCount() > 0 && m.getColumnCount() > 0 ? m.data() : nullptr; };
    return Filters{first(tapsLow), int(tapsLow.getColumnCount()), anchorLow, first(tapsHigh), int(tapsHigh.getColumnCount()),
                   anchorHigh};
}

} // namespace waveletFilters
