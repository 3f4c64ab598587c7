#pragma once
// Resizes an image to a target width and height, or by two factors, with
// one of five interpolations and optionally with antialiasing. Used
// directly by other libraries: the defaults give a plain linear scale to
// the source size, and width and height are public so that a caller sets
// the target before each call. Throws std::runtime_error.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cImgScalerFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EInterpolation
    {
        Nearest = 1,
        Linear = 2,
        Cubic = 6,
        Lanczos = 16,
        Super = 8
    };
    Q_ENUM(EInterpolation)

    cImgScalerFunctor();
    ~cImgScalerFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image of the source's type at the target size.
    cImg operator()(const cImg& src);

    // The factors count only when width or height is 0.
    double sx = 1.0;
    double sy = 1.0;
    unsigned int width = 0;
    unsigned int height = 0;
    bool antialiasing = false;
    QString interpolation = QStringLiteral("Linear");

private:
    // The kit's work and initialisation buffers, grown and kept.
    QVarLengthArray<unsigned char, 256> workBuffer;
    QVarLengthArray<unsigned char, 256> initBuffer;
};
