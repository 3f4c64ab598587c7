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
    // Shared with other records (and with whoever handed it over) until one
    // of them changes its own; the record owns its map only when it made it.
    std::shared_ptr<const cMapObj> attributes = emptyAttributes();
    bool ownsAttributes = false;
    quint32 width = 0;
    quint32 height = 0;
    QString name;
    quint32 numFrames = 1;
    quint32 frameIndex = 0;
    quint64 offset = 0;
    bool nonCompact = false;
    cTransform* transform = nullptr;
    // The channel count the type was made for (a recycled record must match it).
    unsigned int madeChannels = 0;

    // The process-wide record of every image without content.
    static cImgData* sharedNull();
    // A fresh record of a new image: one parked with a pooled buffer of that
    // geometry when its type is the same and unchanged, otherwise a new one.
    static cImgData* make(cImgType::ImageTypes type, unsigned int width, unsigned int height,
                          unsigned int channels);
    // Ends a record nobody holds: parked with its buffer in the pool when it
    // can pass for a fresh one, otherwise deleted.
    static void dispose(cImgData* record);
    // The map to change: a copy of a shared one, made at the first change.
    cMapObj& ownAttributes();
    // The one map of every record without attributes.
    static const std::shared_ptr<const cMapObj>& emptyAttributes();
    // Whether a fresh type of this record's kind would stand for its own.
    bool hasTypeAsMade() const;

private:
    bool canPassForFresh() const;
    void clearForReuse();
};

struct PIXCORE_EXPORT cImgAccess
{
    static const cImgData* record(const cImg& img);
    static const cImgBuf* buffer(const cImg& img);
    static bool isSharedNull(const cImg& img);
    static int refCount(const cImg& img);
    static const cImgData* sharedNullRecord();
    // A deep copy of the whole image (pixels, name, attributes, frame count
    // and index, transform) as a fresh image of its kind, so that a warm
    // record and buffer come back from the pool and go back there when the
    // copy ends. The copy's type is its own, made as the source's was: an
    // image whose type changed since it was made (range, gamma, style,
    // parameters), or one without pixels of its own, gets the plain deep
    // copy, which shares the type.
    static cImg pooledCopy(const cImg& source);
};
