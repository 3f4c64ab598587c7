#pragma once
// Maps pixel values through a table of levels (source values) and values
// (what they become), with nearest, linear or cubic interpolation between
// the levels; values below the first level or from the last one on stay.
// Three forms: integer tables for UInt8, UInt16 and SInt16, float tables
// for Float32, one integer table per channel for RGB24 and RGB32 (RGB32's
// fourth byte too). Each form makes a new image or works in place.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>
#include <QVector>

class cImg;

class PIXCORE_EXPORT cLutApplyFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // The kit's interpolation codes.
    enum EInterpolation
    {
        Nearest = 1,
        Linear = 2,
        Cubic = 6
    };
    Q_ENUM(EInterpolation)

    cLutApplyFunctor();
    cLutApplyFunctor(const cLutApplyFunctor&) = default;
    cLutApplyFunctor& operator=(const cLutApplyFunctor&) = default;
    ~cLutApplyFunctor() override;

    void refreshParams(cObj* params) override;

    // Each throws std::runtime_error for an invalid or unaccepted image and
    // for levels and values of different sizes. A new-image form throws the
    // unsupported-format message for an accepted image it does not map; an
    // in-place form leaves such an image as it is.
    cImg operator()(const cImg& img, const QVector<int>& values, const QVector<int>& levels) const;
    void operator()(cImg& img, const QVector<int>& values, const QVector<int>& levels) const;
    cImg operator()(const cImg& img, const QVector<float>& values, const QVector<float>& levels) const;
    void operator()(cImg& img, const QVector<float>& values, const QVector<float>& levels) const;
    // values[c] and levels[c] for channel c: three tables for RGB24, four
    // for RGB32; null arrays count as tables of different sizes.
    cImg operator()(const cImg& img, const QVector<int>* values, const QVector<int>* levels) const;
    void operator()(cImg& img, const QVector<int>* values, const QVector<int>* levels) const;

    // "interpolation": a key of EInterpolation; a text that is no key is "Nearest".
    QString interpolation = QStringLiteral("Nearest");
};
