#pragma once
// Image file handlers: one prototype per file format, registered while the
// libraries load, found by file extension. The base class reads and writes
// through QImage.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImg.h"

#include <QFlags>
#include <QSet>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class cMapObj;
class cObj;
class QImageReader;

class PIXCORE_EXPORT cImgIO
{
public:
    enum EFileIOFlag
    {
        Read = 1,
        Save = 2
    };
    Q_DECLARE_FLAGS(EFileIOFlags, EFileIOFlag)

    virtual ~cImgIO();

    virtual cImg openImg(QString const& file, cMapObj const& params);
    virtual cImg openImgFromMemory(char const* data, unsigned int size, cMapObj const& params);
    virtual bool writeImg(QString const& file, cImg const& image, cObj const* params);
    virtual cImgIO* clone() const = 0;

    QString getFilter() const { return m_filter; }
    QFlags<EFileIOFlag> getFlags() const { return m_flags; }

    // The registry keeps the pointer, not the object; true also for a repeat.
    static bool registerFileIO(cImgIO* prototype);
    static QSet<cImgIO*>& getImgIOSet();
    static QSharedPointer<cImgIO> findReadHandler(QString const& file);
    static QSharedPointer<cImgIO> findSaveHandler(QString const& file);
    // The filter text of a file dialog; each extra entry reads "pattern;name".
    static QString getDlgFilterStrings(QFlags<EFileIOFlag> flags, QStringList const& extra);

    // The most pixels the default reader decodes: 8192 x 8192, which is
    // 256 MiB as 32-bit colour before the image's own copy. A tiny header
    // can announce gigabytes that Qt would allocate; camera frames and
    // scanned pages stay far below.
    static constexpr qint64 MaxPixels = qint64(1) << 26;
    // The largest picture the reader will make of its input, as far as the
    // input's header tells (not necessarily valid). Asked of a fresh reader,
    // before anything else: some of Qt's readers decode to answer size().
    static QSize getAnnouncedSize(QImageReader& reader);

protected:
    cImgIO(QString const& name, QString const& filter, QFlags<EFileIOFlag> flags);
    cImgIO(cImgIO const&) = default;

private:
    QString m_name;
    QString m_filter;
    QFlags<EFileIOFlag> m_flags;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(cImgIO::EFileIOFlags)
