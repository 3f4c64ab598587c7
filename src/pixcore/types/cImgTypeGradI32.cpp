#include "pixcore/cImgTypeGradI32.h"

#include "typeRoutes.h"

#include "pixcore/cImg.h"

#include <QFontMetrics>

using namespace pixsteps;

cImgTypeGradI32::cImgTypeGradI32()
    : cImgTypeGradient<QPair<int, int>>(8, Gradient32)
{
}

cImgType* cImgTypeGradI32::create(unsigned int channels)
{
    return TypeMaker::create<cImgTypeGradI32>(channels);
}

bool cImgTypeGradI32::convertTo(const cImg& src, const cImgType& target, cImg& dst, const cMapObj*) const
{
    // The pairs are copied as they are: no range applies to them.
    cRange<double> in, out;
    if (!prepareConvert(src, target, dst, nullptr, in, out) || target.getTypeId() != typeId)
        return false;
    dst.copyFrom(src);
    return true;
}

QSize cImgTypeGradI32::getPixelTextSize(const QFont& font, bool hex) const
{
    // The smallest component, its sign kept in base 16 too.
    const QString text = QStringLiteral("dx:-") + QString::number(2147483648ULL, hex ? 16 : 10);
    const QRect r = QFontMetrics(font).boundingRect(text);
    return QSize(qAbs(r.right() - r.left() + 6), 2 * qAbs(r.bottom() - r.top() + 1));
}
