/*
 * Implements cImg as a counted handle to a cImgData record, which holds a counted pixel buffer.
 * Copying a handle shares the record, and the setters call makeOwnRecord before they write, which
 * deep-copies a record that other handles hold. A region view is a record of its own on the same
 * buffer, so writes through it do reach the image it was cut from. Empty images point to one
 * static null record, which is neither counted nor written. When the last handle goes, dispose
 * tries to park record and buffer together in the pool, where make looks first for the next image.
 */
#include "img/cImgData.h"
#include "img/cImgBuf.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImgTypeUInt8.h"

#include "basecore/cTracer.h"

#include <QMetaMethod>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Only logs; each caller rethrows, so the failure still reaches whoever makes the image.
void traceBadAlloc(const std::bad_alloc& e)
{
    cTracer::cerr << e.what() << ": while creating cImg";
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

struct cClip
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// rect & (0, 0, width, height), computed wide so that no edge overflows.
cClip clipTo(const cRect<int>& rect, quint32 width, quint32 height)
{
    cClip c;
    if (rect.isEmpty())
        return c;
    c.left = std::max<qint64>(rect.getLeft(), 0);
    c.top = std::max<qint64>(rect.getTop(), 0);
    // The right and bottom edges are inclusive, hence the + 1: columns -5 to 9 clipped to a width
    // of 8 give left 0, right 8 and width 8.
    const qint64 right = std::min<qint64>(qint64(rect.getRight()) + 1, width);
    const qint64 bottom = std::min<qint64>(qint64(rect.getBottom()) + 1, height);
    c.width = right - c.left;
    c.height = bottom - c.top;
    // A rectangle beside the image leaves a negative size, such as 10 - 20 = -10; zeros let
    // callers cast the fields to unsigned.
    if (c.isEmpty())
        c = cClip();
    return c;
}

// The pixel size of each type id and channel count once a type of it was
// made (0: not yet), so that the pooled buffer and the record parked with it
// are found before a type object is made.
constexpr unsigned kSizeIds = 32;
constexpr unsigned kSizeChannels = 8;
// Relaxed access is enough, since each entry stands alone and make compares it with the size of
// the type object whenever it builds a new record.
std::atomic<unsigned> g_pixelSizes[kSizeIds][kSizeChannels] = {};

// Ids from 32 and channel counts from 8 on have no slot. Such images can still be made, but
// without the early look into the pool.
std::atomic<unsigned>* pixelSizeSlot(cImgType::ImageTypes type, unsigned int channels)
{
    const unsigned id = unsigned(type);
    return id < kSizeIds && channels < kSizeChannels ? &g_pixelSizes[id][channels] : nullptr;
}

} // namespace

cTransform::~cTransform() = default;

// Gives back this record's use of the buffer and deletes the transform it owns. The buffer can be
// null here, for one after dispose has taken it out.
cImgData::~cImgData()
{
    cImgBuf::release(buffer);
    buffer = nullptr;
    delete transform;
    transform = nullptr;
}

const std::shared_ptr<const cMapObj>& cImgData::emptyAttributes()
{
    // Never destroyed, like the shared null: records may outlive the library.
    static const auto* const empty = new std::shared_ptr<const cMapObj>(std::make_shared<const cMapObj>());
    return *empty;
}

// Copy on write for the attributes: the first change copies a map that other records may share,
// later ones go straight in. The const_cast is allowed because each place that raises
// ownsAttributes stores a map created as non-const.
cMapObj& cImgData::ownAttributes()
{
    if (!ownsAttributes) {
        std::shared_ptr<cMapObj> own = std::make_shared<cMapObj>(*attributes);
        attributes = own;
        ownsAttributes = true;
    }
    return const_cast<cMapObj&>(*attributes);
}

// Handles recognise this record by its address and leave its count alone, so each change of a
// count must be guarded by a comparison with it.
cImgData* cImgData::sharedNull()
{
    // Never destroyed: statics of other libraries may still hold images at unload.
    static cImgData* const instance = [] {
        cImgData* n = new cImgData;
        // Straight from the class: the null must not depend on the factory being filled.
        n->type.reset(cImgTypeUInt8::create(1));
        n->name = QStringLiteral("Unnamed");
        n->numFrames = 0;
        n->frameIndex = 0;
        return n;
    }();
    return instance;
}

// With a known pixel size the pool is asked first. It may return a buffer together with the record
// parked on it, and if type and channels match, that record is used again and no type object is
// made. Otherwise a new record is built, around the pooled buffer if its pixel size is right. A
// type the factory does not know gives a record without type and buffer, not an exception.
cImgData* cImgData::make(cImgType::ImageTypes typeId, unsigned int width, unsigned int height,
                         unsigned int channels)
{
    std::atomic<unsigned>* sizeSlot = pixelSizeSlot(typeId, channels);
    const unsigned knownSize = sizeSlot ? sizeSlot->load(std::memory_order_relaxed) : 0;
    // Holds the pooled buffer so that it is given back when a later step throws or returns early.
    std::unique_ptr<cImgBuf, void (*)(cImgBuf*)> buffer(nullptr, [](cImgBuf* b) { cImgBuf::release(b); });
    if (knownSize && width && height) {
        cImgData* parked = nullptr;
        buffer.reset(cImgBuf::acquire(width, height, knownSize, &parked));
        if (parked && parked->type->getTypeId() == typeId && parked->madeChannels == channels) {
            // dispose cleared the record before it was parked, so only count, buffer and size
            // remain to be set.
            parked->ref.storeRelaxed(1);
            parked->buffer = buffer.release();
            parked->width = width;
            parked->height = height;
            return parked;
        }
        // A record of another type or channel count with the same pixel size: its buffer is still
        // good and stays in the holder. dispose emptied the record's own pointer, so the delete
        // does not touch it.
        delete parked;
    }
    std::unique_ptr<cImgData> rec(new cImgData);
    rec->type.reset(cImageTypeFactory::create(typeId, channels));
    rec->width = width;
    rec->height = height;
    if (!rec->type) {
        // Invalid is a legitimate request for an image without a type and is not logged.
        if (typeId != cImgType::Invalid) {
            cTracer::cerr << "ERROR: could not find image type.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        return rec.release();
    }
    // A floating type moves its range while it is made; that is no change.
    rec->type->changedSinceMade = false;
    rec->madeChannels = channels;
    const unsigned pixelSize = rec->type->getPixelSize();
    // The remembered size was not this type's, so the pooled buffer would have the wrong
    // dimensions.
    if (pixelSize != knownSize)
        buffer.reset();
    rec->buffer = buffer ? buffer.release() : cImgBuf::acquire(width, height, pixelSize);
    if (sizeSlot)
        sizeSlot->store(pixelSize, std::memory_order_relaxed);
    return rec.release();
}

// Decides whether record and buffer can be parked together. A second use of the type object or of
// the buffer, as by a deep copy or a region view, rules it out, since the next image would share
// state with one still alive.
bool cImgData::canPassForFresh() const
{
    // Only the record's own, unchanged type that nobody listens to passes.
    return type && type.use_count() == 1 && !type->changedSinceMade && madeChannels
           && !type->isSignalConnected(QMetaMethod::fromSignal(&cImgType::rangeChanged)) && buffer
           && buffer->poolable && buffer->useCount.load() == 1;
}

// Less strict than canPassForFresh: pooledCopy only reads the type id and channel count from here
// and gets another type object, so sharing and listeners do not matter.
bool cImgData::hasTypeAsMade() const
{
    return type && !type->changedSinceMade && madeChannels && type->getNumChannels() == madeChannels;
}

// Resets what make does not set on a parked record. Type and madeChannels stay, as they are what
// the record is parked for. A field added to cImgData must be reset here too, or its value turns
// up in a later image.
void cImgData::clearForReuse()
{
    delete transform;
    transform = nullptr;
    if (!name.isNull())
        name = QString();
    attributes = emptyAttributes();
    ownsAttributes = false;
    numFrames = 1;
    frameIndex = 0;
    offset = 0;
    nonCompact = false;
}

void cImgData::dispose(cImgData* record)
{
    if (record->canPassForFresh()) {
        cImgBuf* buffer = record->buffer;
        // Taken out first, so that the buffer is not released a second time if the pool declines
        // and the record is deleted below.
        record->buffer = nullptr;
        record->clearForReuse();
        // On true the record belongs to the pool and must not be touched again.
        if (cImgBuf::release(buffer, record))
            return;
    }
    delete record;
}

const cImgData* cImgAccess::record(const cImg& img) { return img.d; }
const cImgBuf* cImgAccess::buffer(const cImg& img) { return img.d->buffer; }
bool cImgAccess::isSharedNull(const cImg& img) { return img.d == cImgData::sharedNull(); }
int cImgAccess::refCount(const cImg& img) { return img.d->ref.loadRelaxed(); }
const cImgData* cImgAccess::sharedNullRecord() { return cImgData::sharedNull(); }

// A deep copy built through make, so that it can use a parked record; unlike clone it does not
// share the source's type object. It falls back to clone where the type is no longer as made or
// the pixel sizes differ.
cImg cImgAccess::pooledCopy(const cImg& source)
{
    const cImgData& o = *source.d;
    if (source.d == cImgData::sharedNull() || !o.buffer || !o.hasTypeAsMade())
        return source.clone();
    cImg copy(o.type->getTypeId(), o.width, o.height, o.madeChannels);
    cImgData& r = *copy.d;
    if (!r.buffer || r.buffer->bytesPerPixel != o.buffer->bytesPerPixel)
        return source.clone();
    const std::size_t row = std::size_t(o.width) * o.buffer->bytesPerPixel;
    const unsigned char* from = o.buffer->data + o.offset;
    // Rows without padding on both sides allow one block copy, even from an offset, since a view
    // of whole rows is contiguous as well.
    if (o.buffer->linePitch == row && r.buffer->linePitch == row) {
        std::memcpy(r.buffer->data, from, row * o.height);
    } else {
        for (quint32 y = 0; y < o.height; ++y)
            std::memcpy(r.buffer->data + std::size_t(y) * r.buffer->linePitch, from + std::size_t(y) * o.buffer->linePitch, row);
    }
    // A map the source may still change is copied, as by the deep copy.
    r.attributes = o.ownsAttributes ? std::make_shared<cMapObj>(*o.attributes) : o.attributes;
    r.ownsAttributes = o.ownsAttributes;
    r.name = o.name;
    r.numFrames = o.numFrames;
    r.frameIndex = o.frameIndex;
    if (o.transform)
        r.transform = o.transform->clone();
    return copy;
}

cImg::cImg() : d(cImgData::sharedNull()) {}

cImg::cImg(cImgData* data) : d(data) {}

cImg::cImg(cImgType::ImageTypes type, unsigned int width, unsigned int height, unsigned int channels)
    : d(nullptr)
{
    try {
        d = cImgData::make(type, width, height, channels);
    } catch (const std::bad_alloc& e) {
        traceBadAlloc(e);
        throw;
    }
}

// Wraps pixels the caller supplies. An unknown type throws here, while the constructor above
// leaves an image without a type. The size is read back from the buffer object, so that record and
// buffer agree.
cImg::cImg(cImgType::ImageTypes type, unsigned int width, unsigned int height, unsigned int bytesPerPixel,
           unsigned int linePitch, unsigned char* data, std::function<void(void*)> const& deleter,
           unsigned int channels)
    : d(nullptr)
{
    if (!data)
        throw std::runtime_error("An image must not have an empty image buffer!");
    try {
        std::unique_ptr<cImgData> rec(new cImgData);
        rec->type.reset(cImageTypeFactory::create(type, channels));
        if (!rec->type)
            throw std::runtime_error("Could not find image type.");
        rec->buffer = new cImgBuf(width, height, bytesPerPixel, linePitch, data, deleter);
        rec->width = rec->buffer->width;
        rec->height = rec->buffer->height;
        d = rec.release();
    } catch (const std::bad_alloc& e) {
        traceBadAlloc(e);
        throw;
    }
}

cImg::cImg(cImg const& other) : d(other.d)
{
    if (d != cImgData::sharedNull())
        d->ref.ref();
}

// The reference moves along with the pointer, so the count stays as it is and the other handle
// becomes the null image.
cImg::cImg(cImg&& other) noexcept : d(other.d)
{
    other.d = cImgData::sharedNull();
}

// Covers three cases: a shallow copy without a rectangle shares the record, a shallow one with a
// rectangle makes a new record on the same buffer, and a deep one gets its own pixels, of the
// region if one is given. A region wholly outside the image gives a size of 0 x 0.
cImg::cImg(cImg const& other, bool deep, cRect<int> const& rect) : d(cImgData::sharedNull())
{
    if (!deep && rect == cRect<int>()) {
        d = other.d;
        if (d != cImgData::sharedNull())
            d->ref.ref();
        return;
    }
    if (other.d == cImgData::sharedNull())
        return;
    try {
        const cImgData& o = *other.d;
        std::unique_ptr<cImgData> rec(new cImgData);
        rec->type = o.type;
        rec->madeChannels = o.madeChannels;
        rec->width = o.width;
        rec->height = o.height;
        rec->offset = o.offset;
        rec->nonCompact = o.nonCompact;
        // A map the other record may still change is copied; a shared one
        // is shared once more.
        if (o.ownsAttributes)
            rec->attributes = std::make_shared<cMapObj>(*o.attributes);
        else
            rec->attributes = o.attributes;
        rec->ownsAttributes = o.ownsAttributes;
        rec->name = o.name;
        rec->numFrames = o.numFrames;
        rec->frameIndex = o.frameIndex;
        if (o.transform)
            rec->transform = o.transform->clone();

        if (!rect.isEmpty()) {
            if (!deep)
                rec->nonCompact = true;
            // The origin is added to the inherited offset, so a view of a view works. Left 10 and
            // top 2, with a line pitch of 1920 and 3 bytes per pixel, add 2 * 1920 + 10 * 3 = 3870
            // bytes.
            const cClip r = clipTo(rect, o.width, o.height);
            if (!r.isEmpty() && o.buffer)
                rec->offset += quint64(r.top) * o.buffer->linePitch + quint64(r.left) * o.buffer->bytesPerPixel;
            rec->width = quint32(r.width);
            rec->height = quint32(r.height);
        }

        if (deep && o.buffer) {
            const unsigned int pixel = rec->type ? rec->type->getPixelSize() : o.buffer->bytesPerPixel;
            cImgBuf* fresh = cImgBuf::acquire(rec->width, rec->height, pixel);
            // One block only when the source's whole frame is what is wanted; a smaller region has
            // fewer bytes and goes through copyRegion.
            if (o.buffer->getFrameSize() == quint64(fresh->linePitch) * rec->height && rec->offset == 0) {
                std::memcpy(fresh->data, o.buffer->data, size_t(quint64(rec->height) * rec->width * pixel));
            } else {
                // The offset already holds the region's origin.
                cImgBuf::copyRegion(*o.buffer, *fresh, cRect<int>(0, 0, int(rec->width), int(rec->height)),
                                    rec->offset);
            }
            rec->buffer = fresh;
            // The new buffer begins with the region's first pixel.
            rec->offset = 0;
        } else if (o.buffer) {
            // Counts the new record as one more user of the buffer; its destructor gives that use
            // back.
            o.buffer->useCount.fetch_add(1);
            rec->buffer = o.buffer;
        }
        d = rec.release();
    } catch (const std::bad_alloc& e) {
        traceBadAlloc(e);
        throw;
    }
}

cImg::~cImg()
{
    release();
}

// Leaves the handle on the null record, so it stays usable and a second release does nothing.
void cImg::release()
{
    if (d != cImgData::sharedNull() && !d->ref.deref())
        cImgData::dispose(d);
    d = cImgData::sharedNull();
}

cImg& cImg::operator=(cImg const& other)
{
    if (other.d != d) {
        cImgData* previous = d;
        d = other.d;
        if (d != cImgData::sharedNull())
            d->ref.ref();
        // The old record goes last, when this handle already holds and counts the new one.
        if (previous != cImgData::sharedNull() && !previous->ref.deref())
            cImgData::dispose(previous);
    }
    return *this;
}

// Swaps, so the previous record lives on in other until that handle is destroyed or assigned.
// Moving an image onto itself changes nothing.
cImg& cImg::operator=(cImg&& other) noexcept
{
    std::swap(d, other.d);
    return *this;
}

cImg cImg::clone() const
{
    return cImg(*this, true, cRect<int>());
}

// Only handles to the record count here, not other users of the buffer: a region view with a
// single handle keeps writing into the shared pixels. The old record is let go when copy is
// destroyed.
void cImg::detach()
{
    if (d == cImgData::sharedNull() || d->ref.loadAcquire() < 2)
        return;
    cImg copy(*this, true, cRect<int>());
    std::swap(d, copy.d);
}

// Afterwards d is not the null record, and a record that was shared has been replaced by a copy.
// Anything that writes to d has to call this first.
void cImg::makeOwnRecord()
{
    if (d != cImgData::sharedNull()) {
        detach();
        return;
    }
    // A private record with the null's content; the null itself never changes.
    std::unique_ptr<cImgData> rec(new cImgData);
    rec->type.reset(cImgTypeUInt8::create(1));
    rec->name = QStringLiteral("Unnamed");
    rec->numFrames = 0;
    d = rec.release();
}

unsigned int cImg::getWidth() const { return d->width; }
unsigned int cImg::getHeight() const { return d->height; }
QSize cImg::getSize() const { return QSize(int(d->width), int(d->height)); }
cRect<int> cImg::getRect() const { return cRect<int>(0, 0, int(d->width), int(d->height)); }
const cImgType* cImg::getImgType() const { return d->type.get(); }
unsigned int cImg::getNumChannels() const { return d->type ? d->type->getNumChannels() : 0; }
cRange<double> cImg::getRange() const { return d->type ? d->type->getRange() : cRange<double>(); }
QString cImg::getName() const { return d->name; }
unsigned int cImg::getNumFrames() const { return d->numFrames; }
unsigned int cImg::getFrameIndex() const { return d->frameIndex; }
const cTransform* cImg::getTransform() const { return d->transform; }
const cMapObj& cImg::getImgAttributes() const { return *d->attributes; }
const cObj* cImg::getImgAttr(QString const& key) const { return d->attributes->getSubObject(key); }
// Pitches are in bytes, from pixel to pixel and from row to row. A region view keeps its parent's
// line pitch, so its rows do not touch.
unsigned int cImg::getXPitch() const { return d->buffer ? d->buffer->bytesPerPixel : 0; }
unsigned int cImg::getYPitch() const { return d->buffer ? d->buffer->linePitch : 0; }
quint64 cImg::getFrameSize() const { return d->buffer ? d->buffer->getFrameSize() : 0; }
bool cImg::isCompact() const { return !d->nonCompact; }

// Looks at both counts, so a region view and the image it was cut from report true although each
// has a record of its own.
bool cImg::isShared() const
{
    // Acquire: whatever the other holders did with the pixels before they let
    // go is done before the caller writes them.
    if (d == cImgData::sharedNull())
        return false;
    return d->ref.loadAcquire() > 1 || (d->buffer && d->buffer->useCount.load(std::memory_order_acquire) > 1);
}

// The null image has the type UInt8 and fails by its size of 0; a record without a type fails at
// the first test.
bool cImg::isValid() const
{
    return d->type && d->type->getTypeId() != cImgType::Invalid && d->width != 0 && d->height != 0;
}

bool cImg::isKindOf(cImgType::ImageTypes type) const
{
    return isValid() && d->type->getTypeId() == type;
}

bool cImg::checkTypes(QList<cImgType::ImageTypes> const& list) const
{
    if (list.isEmpty())
        return true;
    return d->type && list.contains(d->type->getTypeId());
}

// Two invalid images match each other. Valid ones must agree in their pitches as well as in size,
// so a padded and a packed image differ.
bool cImg::isStructOf(cImg const& other) const
{
    const bool mine = isValid();
    const bool theirs = other.isValid();
    if (!mine && !theirs)
        return true;
    if (mine != theirs)
        return false;
    return d->width == other.d->width && d->height == other.d->height && getXPitch() == other.getXPitch()
           && getYPitch() == other.getYPitch();
}

// An invalid image equals nothing, not even itself. isStructOf has ensured equal pitches, so one
// row length serves both sides.
bool cImg::operator==(cImg const& other) const
{
    if (!isValid() || !other.d->type || other.d->type->getTypeId() != d->type->getTypeId() || !isStructOf(other))
        return false;
    if (!d->buffer || !other.d->buffer)
        return false;
    const unsigned char* a = getConstPixelPrivate(0, 0);
    const unsigned char* b = other.getConstPixelPrivate(0, 0);
    // One block only where the whole frame starts at the first pixel.
    if (isCompact() && other.isCompact() && d->offset == 0 && other.d->offset == 0)
        return std::memcmp(a, b, size_t(quint64(getYPitch()) * d->height)) == 0;
    // A row ends with the image's own last pixel; in a region view the bytes after it belong to
    // pixels outside the region.
    const size_t row = size_t(quint64(d->width) * getXPitch());
    for (quint32 y = 0; y < d->height; ++y)
        if (std::memcmp(getConstPixelPrivate(0, y), other.getConstPixelPrivate(0, y), row) != 0)
            return false;
    return true;
}

// x and y are not checked against the size. The offset moves pixel (0, 0) of a region view to its
// place in the shared buffer.
const unsigned char* cImg::getConstPixelPrivate(unsigned int x, unsigned int y) const
{
    if (!d->buffer)
        return nullptr;
    return d->buffer->data + d->offset + quint64(y) * d->buffer->linePitch + quint64(x) * d->buffer->bytesPerPixel;
}

// makeOwnRecord may move the image to a new buffer, so pointers taken earlier can refer to the old
// pixels and must be fetched again.
unsigned char* cImg::getPixelPrivate(unsigned int x, unsigned int y)
{
    makeOwnRecord();
    return const_cast<unsigned char*>(getConstPixelPrivate(x, y));
}

void cImg::setName(QString const& name)
{
    makeOwnRecord();
    d->name = name;
}

void cImg::setNumFrames(unsigned int count)
{
    makeOwnRecord();
    d->numFrames = count;
}

void cImg::setFrameIndex(unsigned int index)
{
    makeOwnRecord();
    d->frameIndex = index;
}

void cImg::setBufferOffset(unsigned int offset)
{
    quint64 reach = offset;
    quint64 frame = 0;
    if (d->buffer) {
        frame = d->buffer->getFrameSize();
        // The last row counts only up to its last pixel. For 100 x 50 pixels of 3 bytes at a line
        // pitch of 320 that is 49 * 320 + 300 = 15980, so a frame of 16000 bytes allows offsets up
        // to 20.
        if (d->width && d->height)
            reach += quint64(d->height - 1) * d->buffer->linePitch + quint64(d->width) * d->buffer->bytesPerPixel;
    }
    if (reach > frame) {
        cTracer::cerr << "cImg::setBufferOffset: the offset " << offset
                      << " puts the image past the end of its buffer of " << frame << " bytes.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    makeOwnRecord();
    d->offset = offset;
}

// The record takes ownership despite the const and deletes the transform later, so the caller must
// neither delete it nor give it to a second image. Null removes the present one; passing the
// pointer already held is ignored, as it would otherwise be deleted and kept.
void cImg::setTransform(cTransform const* transform)
{
    makeOwnRecord();
    if (d->transform != transform) {
        delete d->transform;
        d->transform = const_cast<cTransform*>(transform);
    }
}

// Even a mere look through this overload detaches the record and copies a shared map, because the
// caller receives an object it can change. The const overload reads the shared map.
cObj* cImg::getImgAttr(QString const& key)
{
    makeOwnRecord();
    return d->ownAttributes().getSubObject(key);
}

void cImg::setImgAttr(QString const& key, cObj* value)
{
    makeOwnRecord();
    d->ownAttributes()[key] = value;
}

// The map is shared, not copied, and the cleared flag makes the next change through this image
// copy it first. Null gives the empty map.
void cImg::setImgAttributes(const std::shared_ptr<const cMapObj>& attributes)
{
    makeOwnRecord();
    d->attributes = attributes ? attributes : cImgData::emptyAttributes();
    d->ownsAttributes = false;
}

void cImg::copyImgAttr(cImg const& other)
{
    const cImg source(other); // keeps the other's record alive while this one changes
    makeOwnRecord();
    if (source.d == d)
        return;
    // Nothing of its own yet: a shared map of the other is shared once more.
    if (d->attributes->getNumEntries() == 0 && !source.d->ownsAttributes) {
        d->attributes = source.d->attributes;
        d->ownsAttributes = false;
    } else if (source.d->attributes->getNumEntries() != 0) {
        d->ownAttributes().merge(*source.d->attributes, QFlags<ObjMergeFlag>());
    }
    // Size, pixels, type, range and transform stay this image's own.
    d->name = source.d->name;
    d->frameIndex = source.d->frameIndex;
    d->numFrames = source.d->numFrames;
}

void cImg::setRange(double a, double b)
{
    // The ends may come in either order: (255, 0) sets the range 0 to 255. The overload below
    // passes its range on as it is.
    makeOwnRecord();
    if (d->type)
        d->type->setRange(cRange<double>(std::min(a, b), std::max(a, b)));
}

void cImg::setRange(cRange<double> const& range)
{
    makeOwnRecord();
    if (d->type)
        d->type->setRange(range);
}

// Another type, or an invalid image, leads to a new one-channel image of the same size; the old
// pixels, name and attributes go with the swapped record. The same type keeps the pixels and only
// replaces the type object, which drops a changed range. If the factory makes none, the old object
// stays.
void cImg::setImgType(cImgType::ImageTypes type)
{
    makeOwnRecord();
    if (!isValid() || d->type->getTypeId() != type) {
        cImg fresh(type, d->width, d->height, 1);
        std::swap(d, fresh.d);
        return;
    }
    cImgType* reset = cImageTypeFactory::create(type, d->type->getNumChannels());
    if (reset) {
        d->type.reset(reset);
        d->madeChannels = 0; // made for another count: never handed on as fresh
    }
}

// The old pixels are not carried over. The new buffer is acquired before the old one is released,
// so a failed allocation leaves the image as it was.
void cImg::resize(unsigned int width, unsigned int height)
{
    makeOwnRecord();
    if (width == d->width && height == d->height)
        return;
    cImgBuf* fresh = d->type ? cImgBuf::acquire(width, height, d->type->getPixelSize()) : nullptr;
    cImgBuf::release(d->buffer);
    d->buffer = fresh;
    d->width = width;
    d->height = height;
    // The new buffer holds this image alone, so a former region view starts at its first byte
    // again.
    d->offset = 0;
    d->nonCompact = false;
}

void cImg::copyFrom(cImg const& src)
{
    copyFrom(src, src.getRect(), c2DPoint<int>(0, 0));
}

void cImg::copyFrom(cImg const& src, c2DPoint<int> const& point)
{
    copyFrom(src, src.getRect(), point);
}

// Copies the part of rect that lies within both images. An invalid source or one of another type
// is ignored without an error; nothing is converted.
void cImg::copyFrom(cImg const& src, cRect<int> const& rect, c2DPoint<int> const& point)
{
    if (!src.isValid() || !d->type || src.d->type->getTypeId() != d->type->getTypeId())
        return;
    const cImg source(src); // a source that is this image keeps its pixels while this one detaches
    makeOwnRecord();
    if (!d->buffer)
        return;
    const cClip s = clipTo(rect, source.d->width, source.d->height);
    if (s.isEmpty())
        return;
    // Source pixel (s.left + i, s.top + j) lands on (point.x + i, point.y + j);
    // a negative point skips the source columns and rows that fall outside.
    const qint64 px = point.getX();
    const qint64 py = point.getY();
    // i and j count from the clipped region's corner. 100 columns from column 0 at point.x = -30
    // on a target 50 wide give i0 = 30 and i1 = min(100, 80) = 80: source columns 30 to 79 land on
    // 0 to 49.
    const qint64 i0 = std::max<qint64>(0, -px);
    const qint64 j0 = std::max<qint64>(0, -py);
    const qint64 i1 = std::min<qint64>(s.width, qint64(d->width) - px);
    const qint64 j1 = std::min<qint64>(s.height, qint64(d->height) - py);
    if (i1 <= i0 || j1 <= j0)
        return;
    const size_t bytes = size_t(i1 - i0) * d->type->getPixelSize();
    for (qint64 j = j0; j < j1; ++j) {
        const unsigned char* from = source.getConstPixelPrivate(unsigned(s.left + i0), unsigned(s.top + j));
        // The const accessor spares a makeOwnRecord per row; the one above has already made the
        // record this image's own.
        unsigned char* to = const_cast<unsigned char*>(getConstPixelPrivate(unsigned(px + i0), unsigned(py + j)));
        // memmove, because a region view can share its buffer with the source, and the two pieces
        // of a row may then overlap.
        std::memmove(to, from, bytes);
    }
}

bool cImg::convertTo(cImgType::ImageTypes const& type, cImg& dst, cMapObj const* params) const
{
    // Converting an image onto itself is refused here, while the overload below allows it by
    // reading from a second handle.
    if (&dst == this || !d->type)
        return false;
    std::unique_ptr<cImgType> target(cImageTypeFactory::create(type, 1));
    if (!target)
        return false;
    return d->type->convertTo(*this, *target, dst, params);
}

bool cImg::convertTo(cImgType const& type, cImg& dst, cMapObj const* params) const
{
    if (!d->type)
        return false;
    if (&dst == this) {
        // The conversion rebuilds dst; it reads from a handle that keeps the old record.
        const cImg source(*this);
        return source.d->type->convertTo(source, type, dst, params);
    }
    return d->type->convertTo(*this, type, dst, params);
}
