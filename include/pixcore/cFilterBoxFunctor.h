#pragma once
// The mean of the pixels under a rectangular mask around each pixel, channel
// by channel, optionally over tasks of the global thread pool that filter
// horizontal strips; k tasks give the bytes of one.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include "basecore/c2DPoint.h"

#include <QString>
#include <QVarLengthArray>

class cImg;

class PIXCORE_EXPORT cFilterBoxFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)

    cFilterBoxFunctor();
    // Copies take the parameters, never the kept buffer.
    cFilterBoxFunctor(const cFilterBoxFunctor& other);
    cFilterBoxFunctor& operator=(const cFilterBoxFunctor& other);
    ~cFilterBoxFunctor() override;

    void refreshParams(cObj* params) override;

    // A new filtered image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    // The work memory kept for all tasks, and how often it was allocated.
    int getKeptSize() const { return keptSize; }
    int getAllocationCount() const { return allocations; }

    int numThreads = 1;
    c2DPoint<int> maskSize = c2DPoint<int>(3, 3);
    QString borderType = QStringLiteral("BorderConst");

private:
    // Of this functor alone: a copy starts without one.
    unsigned char* keptBuffer = nullptr;
    int keptSize = 0;
    int allocations = 0;
};
