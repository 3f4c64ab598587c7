#pragma once
// Converts an image into another pixel type ("outputType"), mapping
// "inputRange" linearly onto "outputRange" on the way; (0, 0) stands for
// the source type's current range and for the target's default range.
// With "autoRange" every image's minimum and maximum become "inputRange".

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/cMapObj.h"
#include "basecore/cRange.h"

#include <QString>

#include <memory>

class cImg;
class cImgType;

class PIXCORE_EXPORT cImgConvertFunctor : public cImgFunctor
{
public:
    cImgConvertFunctor();
    // The cached type and the map refer to this functor's members.
    cImgConvertFunctor(const cImgConvertFunctor&) = delete;
    cImgConvertFunctor& operator=(const cImgConvertFunctor&) = delete;
    ~cImgConvertFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image of the target type; invalid when the source type has no
    // conversion to it. Throws std::runtime_error.
    cImg operator()(const cImg& image);

    QString outputType = QStringLiteral("UInt8");
    cRange<double> inputRange;
    cRange<double> outputRange;
    bool autoRange = false;

private:
    std::unique_ptr<cImgType> targetType;
    // Handed to every conversion; holds leaves bound to the two ranges.
    cMapObj conversionParams;
};
