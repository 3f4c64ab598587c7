#pragma once
// Canny edges of an 8-bit image, in horizontal strips that run in parallel
// on the global thread pool; the kit's work memory is kept between frames.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QString>
#include <QVector>

class cImg;

class PIXCORE_EXPORT cCannyFunctor : public cImgFunctor
{
    Q_GADGET

public:
    enum EBorderType
    {
        BorderConst = 0,
        BorderRepl = 1
    };
    Q_ENUM(EBorderType)
    enum EFilterType
    {
        FilterTypeSobel = 2,
        FilterTypeScharr = 5
    };
    Q_ENUM(EFilterType)
    enum EMaskSize
    {
        MaskSize3x3 = 33,
        MaskSize5x5 = 55
    };
    Q_ENUM(EMaskSize)
    enum ENorm
    {
        NormL1 = 2,
        NormL2 = 4
    };
    Q_ENUM(ENorm)

    cCannyFunctor();
    // Copies take the parameters, never the kept buffer.
    cCannyFunctor(const cCannyFunctor& other);
    cCannyFunctor& operator=(const cCannyFunctor& other);
    ~cCannyFunctor() override;

    void refreshParams(cObj* params) override;

    // A new edge image (255 on edges); throws std::runtime_error.
    cImg operator()(const cImg& img);

    // The rows of each strip of an image of the given height, as the next
    // call would cut it.
    QVector<int> stripRows(int height) const;
    // The kept work memory and how often it was made.
    int getKeptSize() const { return keptSize; }
    int getAllocationCount() const { return allocations; }

    float low = 1.0f;
    float high = 3.0f;
    QString borderType = QStringLiteral("BorderRepl");
    QString filterType = QStringLiteral("FilterTypeSobel");
    QString maskSize = QStringLiteral("MaskSize3x3");
    QString norm = QStringLiteral("NormL1");
    unsigned int numThreads = 1;

private:
    // How many strips the next call cuts an image of that height into.
    int stripCount(int height) const;

    unsigned char* keptBuffer = nullptr;
    int keptSize = 0;
    int allocations = 0;
};
