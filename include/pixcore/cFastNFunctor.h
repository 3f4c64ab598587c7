#pragma once
// FAST-N corners of a one-channel UInt8 image: a corner image (255 at
// corners), a score image and, when asked for, the list of corners with
// their type, orientation bin, angle and score.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QDataStream>
#include <QMetaType>
#include <QTextStream>
#include <QVarLengthArray>
#include <QVector>

#include <cstdint>

class cImg;

class PIXCORE_EXPORT cFastNFunctor : public cImgFunctor
{
public:
    // One corner, field for field the kit's corner record.
    struct CornerFastN
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t cornerType = 0;
        std::int32_t orientation = 0;
        float angle = 0.0f;
        float score = 0.0f;

        bool operator==(const CornerFastN& other) const;
        bool operator!=(const CornerFastN& other) const { return !(*this == other); }
    };

    cFastNFunctor();
    cFastNFunctor(const cFastNFunctor&) = default;
    cFastNFunctor& operator=(const cFastNFunctor&) = default;
    ~cFastNFunctor() override;

    void refreshParams(cObj* params) override;

    // Replaces both images with new ones and fills them; fills o_corners
    // (resized to the corners listed) only when it is given. Throws
    // std::runtime_error.
    void operator()(const cImg& img, cImg& o_cornerImg, cImg& o_scoreImg, QVector<CornerFastN>* o_corners);

    // The kit's option word of the three flags.
    int optionWord() const;

    int circleRadius = 1;
    int N = 7;
    int orientationBins = 2;
    float threshold = 0.0f;
    bool orientation = false;
    bool scoreMode0 = false;
    bool nms = false;

private:
    // Kept from image to image, grown to the kit's size, never shrunk.
    QVarLengthArray<unsigned char, 256> workBuffer;
};

// " x: 3 y: 4 cornerType: 1 orientation: 0 angle: 0.5 score: 12"
PIXCORE_EXPORT QTextStream& operator<<(QTextStream& stream, const cFastNFunctor::CornerFastN& corner);
// One corner a line.
PIXCORE_EXPORT QTextStream& operator<<(QTextStream& stream, const QVector<cFastNFunctor::CornerFastN>& corners);
PIXCORE_EXPORT QDataStream& operator<<(QDataStream& stream, const cFastNFunctor::CornerFastN& corner);
PIXCORE_EXPORT QDataStream& operator>>(QDataStream& stream, cFastNFunctor::CornerFastN& corner);

Q_DECLARE_METATYPE(cFastNFunctor::CornerFastN)
Q_DECLARE_METATYPE(QVector<cFastNFunctor::CornerFastN>)
