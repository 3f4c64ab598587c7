#pragma once
// The image value: a one-pointer handle to a shared, reference-counted
// record of pixel type, pixel buffer, geometry and metadata. Copies share
// the record; every mutator detaches first (copy on write).

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

#include "basecore/cMapObj.h"
#include "basecore/cRange.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>

class QDataStream;
class QImage;
class QSize;
class QTextStream;
// The geometry of a region; only sources that use one parse it.
template <typename T>
class c2DPoint;
template <typename T>
class cRect;
class cImgData;
class cObj;

// An opaque object an image can carry; the image only clones and deletes it.
class PIXCORE_EXPORT cTransform
{
public:
    virtual ~cTransform();
    virtual cTransform* clone() const = 0;
};

class PIXCORE_EXPORT cImg
{
public:
    cImg();
    cImg(cImgType::ImageTypes type, unsigned int width, unsigned int height, unsigned int channels);
    // Wraps memory owned by the caller; a deleter holding a callable frees it
    // when the last image using it goes.
    cImg(cImgType::ImageTypes type, unsigned int width, unsigned int height, unsigned int bytesPerPixel,
         unsigned int linePitch, unsigned char* data, std::function<void(void*)> const& deleter,
         unsigned int channels);
    cImg(cImg const& other);
    cImg(cImg&& other) noexcept;
    // A copy of other, narrowed to rect (a default rectangle keeps the whole
    // image); deep copies the pixels, otherwise the result is a view.
    cImg(cImg const& other, bool deep, cRect<int> const& rect);
    ~cImg();

    cImg& operator=(cImg const& other);
    cImg& operator=(cImg&& other) noexcept;

    cImg clone() const;
    void detach();

    // Queries; none of them detaches.
    unsigned int getWidth() const;
    unsigned int getHeight() const;
    QSize getSize() const;
    cRect<int> getRect() const;
    // Null only for an image whose type id could not be made.
    const cImgType* getImgType() const;
    unsigned int getNumChannels() const;
    cRange<double> getRange() const;
    QString getName() const;
    unsigned int getNumFrames() const;
    unsigned int getFrameIndex() const;
    const cTransform* getTransform() const;
    const cMapObj& getImgAttributes() const;
    // Read-only: the map may be shared with other images; the non-const form
    // detaches before it hands out a writable node.
    const cObj* getImgAttr(QString const& key) const;
    unsigned int getXPitch() const;
    unsigned int getYPitch() const;
    quint64 getFrameSize() const;

    bool isCompact() const;
    bool isValid() const;
    // Whether another handle holds this record, or a view shares its pixels,
    // so that writing the pixels in place would show there. Safe to ask from
    // any thread: the count is atomic, and a false answer holds for as long
    // as this handle is not copied. The null image and memory wrapped from a
    // caller count as not shared.
    bool isShared() const;
    bool isKindOf(cImgType::ImageTypes type) const;
    bool checkTypes(QList<cImgType::ImageTypes> const& list) const;
    bool isStructOf(cImg const& other) const;
    bool operator==(cImg const& other) const;
    bool operator!=(cImg const& other) const { return !(*this == other); }

    const unsigned char* getConstPixelPrivate(unsigned int x, unsigned int y) const;

    // Mutators; each detaches first, and a handle on the shared null first
    // gets a record of its own.
    unsigned char* getPixelPrivate(unsigned int x, unsigned int y);
    void setName(QString const& name);
    void setNumFrames(unsigned int count);
    void setFrameIndex(unsigned int index);
    // Refused (traced, unchanged) when the image would reach past its buffer.
    void setBufferOffset(unsigned int offset);
    void setTransform(cTransform const* transform);
    cObj* getImgAttr(QString const& key);
    void setImgAttr(QString const& key, cObj* value);
    // Takes the whole map, shared: images given one map share it until one
    // of them changes its own, so handing the same map to every frame
    // allocates nothing. Null clears the attributes.
    void setImgAttributes(const std::shared_ptr<const cMapObj>& attributes);
    void copyImgAttr(cImg const& other);
    void setRange(double a, double b);
    void setRange(cRange<double> const& range);
    void setImgType(cImgType::ImageTypes type);
    void resize(unsigned int width, unsigned int height);
    void copyFrom(cImg const& src);
    void copyFrom(cImg const& src, c2DPoint<int> const& point);
    void copyFrom(cImg const& src, cRect<int> const& rect, c2DPoint<int> const& point);

    bool convertTo(cImgType::ImageTypes const& type, cImg& dst, cMapObj const* params = nullptr) const;
    bool convertTo(cImgType const& type, cImg& dst, cMapObj const* params = nullptr) const;

    template <typename T> T* getPixel(unsigned int x, unsigned int y)
    {
        return reinterpret_cast<T*>(getPixelPrivate(x, y));
    }
    template <typename T> const T* getConstPixel(unsigned int x, unsigned int y) const
    {
        return reinterpret_cast<const T*>(getConstPixelPrivate(x, y));
    }
    template <typename T> T* getLine(unsigned int y) { return getPixel<T>(0, y); }
    template <typename T> const T* getConstLine(unsigned int y) const { return getConstPixel<T>(0, y); }

    static cImg fromQImage(QImage const& image);
    QImage toQImage() const;
    static cImg openImg(QString const& file);
    bool writeImg(QString const& file) const;

private:
    friend struct cImgAccess;
    friend PIXCORE_EXPORT QDataStream& operator>>(QDataStream& stream, cImg& img);

    explicit cImg(cImgData* data);
    void release();
    void makeOwnRecord();

    cImgData* d;
};

PIXCORE_EXPORT QDataStream& operator<<(QDataStream& stream, cImg const& img);
PIXCORE_EXPORT QDataStream& operator>>(QDataStream& stream, cImg& img);
PIXCORE_EXPORT QTextStream& operator<<(QTextStream& stream, cImg const& img);

Q_DECLARE_METATYPE(cImg)
