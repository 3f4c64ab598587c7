#pragma once
// Per-block minima and maxima of a one-channel image: one pixel per block
// of "blockSize" (the right and bottom blocks take what is left), and the
// extremes of the whole image.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QSize>
#include <QVariant>

class PIXCORE_EXPORT cBlockMinMaxFunctor : public cImgFunctor
{
public:
    cBlockMinMaxFunctor();
    cBlockMinMaxFunctor(const cBlockMinMaxFunctor&) = default;
    cBlockMinMaxFunctor& operator=(const cBlockMinMaxFunctor&) = default;
    ~cBlockMinMaxFunctor() override;

    void refreshParams(cObj* params) override;

    // Replaces *minimum and *maximum (either may be null: not computed) by
    // block images of the source's type; the global extremes are int
    // variants for the integer types, float for Float32. Throws
    // std::runtime_error.
    void operator()(const cImg& source, cImg* minimum, cImg* maximum, QVariant& globalMin, QVariant& globalMax) const;

    QSize blockSize = QSize(3, 3);
};
