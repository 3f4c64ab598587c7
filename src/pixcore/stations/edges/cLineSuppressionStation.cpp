/*
 * Joins two inputs, "img" first and "featureImg" second, into one output that is also named "img".
 */
#include "cLineSuppressionStation.h"

namespace cipp {

cLineSuppressionStation::cLineSuppressionStation()
    : cFunctorStationT(QStringLiteral("img"), QStringLiteral("featureImg"), QStringLiteral("img"), QString())
{
}

cLineSuppressionStation::~cLineSuppressionStation() = default;

} // namespace cipp
