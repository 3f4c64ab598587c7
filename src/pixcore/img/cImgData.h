#pragma once
// The record behind cImg. Internal to pixcore; cImgAccess is exported so
// that the unit tests can look at the record and its buffer.

#include "pixcore/cImg.h"
#include "pixcore/cImgType.h"

#include "basecore/cMapObj.h"

#include <QAtomicInt>
#include <QString>

#include <memory>

class cImgBuf;

class cImgData
{
public:
    cImgData() = default;
    cImgData(const cImgData&) = delete;
    cImgData& operator=(const cImgData&) = delete;
    ~cImgData();

    QAtomicInt ref{1};
    std::shared_ptr<cImgType> type;
    cImgBuf* buffer = nullptr;
    cMapObj attributes;
    quint32 width = 0;
    quint32 height = 0;
    QString name;
    quint32 numFrames = 1;
    quint32 frameIndex = 0;
    quint64 offset = 0;
    bool nonCompact = false;
    cTransform* transform = nullptr;

    // The process-wide record of every image without content.
    static cImgData* sharedNull();
};

struct PIXCORE_EXPORT cImgAccess
{
    static const cImgData* record(const cImg& img);
    static const cImgBuf* buffer(const cImg& img);
    static bool isSharedNull(const cImg& img);
    static int refCount(const cImg& img);
    static const cImgData* sharedNullRecord();
};
