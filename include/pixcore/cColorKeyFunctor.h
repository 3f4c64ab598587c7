#pragma once
// Two images of one kind composed by a key colour: every pixel of the first
// equal to the key shows the second's pixel. One-channel images take
// "colorKeyGray", RGB24 the red, green and blue of "colorKeyRGB", RGB32 its
// alpha too. A grey key the image's type cannot hold matches no pixel.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QColor>

class cImg;

class PIXCORE_EXPORT cColorKeyFunctor : public cImgFunctor
{
public:
    cColorKeyFunctor();
    cColorKeyFunctor(const cColorKeyFunctor&) = default;
    cColorKeyFunctor& operator=(const cColorKeyFunctor&) = default;
    ~cColorKeyFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image of img1's kind; throws std::runtime_error.
    cImg operator()(const cImg& img1, const cImg& img2) const;

    unsigned int colorKeyGray = 0;
    QColor colorKeyRGB = Qt::black;
};
