#pragma once
// Per colour channel of an RGB24 image, the number of pixels whose channel
// lies between that component of "lowerBound" and of "upperBound".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QColor>

class PIXCORE_EXPORT cCountInRangeRGBFunctor : public cImgFunctor
{
public:
    cCountInRangeRGBFunctor();
    cCountInRangeRGBFunctor(const cCountInRangeRGBFunctor&) = default;
    cCountInRangeRGBFunctor& operator=(const cCountInRangeRGBFunctor&) = default;
    ~cCountInRangeRGBFunctor() override;

    void refreshParams(cObj* params) override;

    // counts[0], [1], [2]: red, green, blue. Throws std::runtime_error.
    void operator()(const cImg& image, int* counts) const;

    QColor lowerBound = QColor(Qt::black);
    QColor upperBound = QColor(Qt::white);
};
