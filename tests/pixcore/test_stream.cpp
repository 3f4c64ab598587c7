// The data-stream form and the text summary of an image.
#include "pixTestSupport.h"

#include "pixcore/cImg.h"

#include "basecore/cAttrCmd.h"
#include "basecore/cDataValObj.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QProcess>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include "basecore/cRect.h"
#include <QSize>

namespace {

QByteArray streamed(const cImg& img)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << img;
    return bytes;
}

// A device that can only be read front to back and hands out its bytes in
// pieces, as a socket or a pipe does.
class SequentialBuffer : public QIODevice
{
public:
    // The array is borrowed, so it must outlive the device.
    explicit SequentialBuffer(const QByteArray* bytes) : m_bytes(bytes) {}
    bool isSequential() const override { return true; }
    // The base class may already have pulled bytes into its own buffer, and m_at has moved past
    // those. Adding its count keeps them from going missing in the total.
    qint64 bytesAvailable() const override { return m_bytes->size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // One call gives at most 300000 bytes, so a larger request comes back short and the caller
        // has to ask again. At the end of the array n is 0 and nothing is copied.
        const qint64 n = std::min<qint64>({maxSize, m_bytes->size() - m_at, 300000});
        std::memcpy(data, m_bytes->constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray* m_bytes;
    qint64 m_at = 0;
};

// Writes the ten header fields by hand so that a test can declare values no real image has. The
// parameters are unsigned, and the cast to qint32 keeps the bits: 0xffffffff goes out as -1. The
// caller appends whatever pixel bytes it wants.
QByteArray header(quint32 type, quint32 channels, quint32 width, quint32 height)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(type) << qint32(channels) << QStringLiteral("x") << qint32(0) << qint32(1) << qint32(width)
        << qint32(height) << 0.0 << 1.0 << QString();
    return bytes;
}

// What follows the ten header fields.
QByteArray pixelPayload(const QByteArray& bytes)
{
    // The fields must be read in the order and widths they were written in. QDataStream does not
    // read ahead, so after the last field its device stands exactly at the first pixel byte.
    QDataStream in(bytes);
    quint32 type, channels, index, frames, width, height;
    QString name, attributes;
    double lo, hi;
    in >> type >> channels >> name >> index >> frames >> width >> height >> lo >> hi >> attributes;
    return in.device()->readAll();
}

} // namespace

TEST(ImgStream, AFloatImageWithNameFramesRangeAndAttributesRoundTrips)
{
    cImg img(cImgType::Float32, 5, 3, 1);
    // Quarters and whole numbers are exact in a float, so the comparison at the end needs no
    // tolerance. The values run from -2 at (0, 2) to 1 at (4, 0), wider than the range set below,
    // so a range recomputed from the pixels would not pass.
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            img.getPixel<float>(x, y)[0] = float(x) * 0.25f - float(y);
    img.setName(QStringLiteral("depth"));
    img.setFrameIndex(3);
    img.setNumFrames(10);
    img.setRange(-1, 1);
    img.setImgAttr(QStringLiteral("gain"), new cDataValObj<int>(7, 0));
    img.setImgAttr(QStringLiteral("label"), new cDataValObj<QString>(QStringLiteral("left"), 0));

    const QByteArray bytes = streamed(img);
    QDataStream in(bytes);
    cImg back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // The reader must stop right after the last pixel, or a value streamed behind the image would
    // be misread.
    EXPECT_TRUE(in.atEnd());
    ASSERT_TRUE(back.isKindOf(cImgType::Float32));
    EXPECT_EQ(back.getName(), QStringLiteral("depth"));
    EXPECT_EQ(back.getFrameIndex(), 3u);
    EXPECT_EQ(back.getNumFrames(), 10u);
    EXPECT_EQ(back.getRange(), cRange<double>(-1, 1));
    int gain = 0;
    QString label;
    EXPECT_TRUE(back.getImgAttributes().getValue(gain, QStringLiteral("gain")));
    EXPECT_TRUE(back.getImgAttributes().getValue(label, QStringLiteral("label")));
    EXPECT_EQ(gain, 7);
    EXPECT_EQ(label, QStringLiteral("left"));
    EXPECT_TRUE(back == img);
}

TEST(ImgStream, ViewsAndPaddedExternalImagesAreWrittenWithoutPadding)
{
    cImg big(cImgType::UInt8, 9, 7, 1);
    // With x below 10 each pixel gets its own value, at most 68, so a row or column taken from the
    // wrong place shows.
    for (unsigned int y = 0; y < 7; ++y)
        for (unsigned int x = 0; x < 9; ++x)
            big.getPixel<unsigned char>(x, y)[0] = static_cast<unsigned char>(y * 10 + x);
    const cImg view(big, false, cRect<int>(2, 3, 4, 2));

    // Each line takes 16 bytes, of which 5 are pixels and 11 are filler. Pixel values only reach
    // 14, so a 0xab in the stream can only be padding.
    std::vector<unsigned char> memory(16 * 3, 0xab);
    for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 5; ++x)
            memory[y * 16 + x] = static_cast<unsigned char>(x + y * 5);
    // The vector keeps the memory and is declared before the images that point into it, so it is
    // destroyed after them.
    const cImg padded(cImgType::UInt8, 5, 3, 1, 16, memory.data(), std::function<void(void*)>(), 1);

    struct Row
    {
        const char* name;
        cImg img;
    };
    const Row rows[] = {{"view", view}, {"paddedExternal", padded}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = streamed(row.img);
        // The expected payload is built line by line from the width alone, which skips the gap
        // between lines. One byte per pixel makes the width the byte count.
        QByteArray rowsOnly;
        for (unsigned int y = 0; y < row.img.getHeight(); ++y)
            rowsOnly.append(reinterpret_cast<const char*>(row.img.getConstLine<unsigned char>(y)),
                            int(row.img.getWidth()));
        EXPECT_EQ(pixelPayload(bytes), rowsOnly);
        QDataStream in(bytes);
        cImg back;
        in >> back;
        ASSERT_TRUE(back.isValid());
        EXPECT_TRUE(back.isCompact());
        // The 16 byte step of the padded image must not survive the trip: it comes back with a
        // pitch of 5.
        EXPECT_EQ(back.getYPitch(), row.img.getWidth());
        ASSERT_EQ(back.getSize(), row.img.getSize());
        for (unsigned int y = 0; y < back.getHeight(); ++y)
            EXPECT_EQ(std::memcmp(back.getConstLine<unsigned char>(y), row.img.getConstLine<unsigned char>(y),
                                  back.getWidth()),
                      0);
    }
}

TEST(ImgStream, ABrokenStreamLeavesAnInvalidImageAndAReason)
{
    // The pixels take 6 * 4 * 2 = 48 bytes, so cutting 5 leaves 43. The ten header fields need at
    // least 48 bytes themselves, so the row with only 20 ends inside the header.
    const QByteArray good = streamed(cImg(cImgType::UInt16, 6, 4, 1));
    struct Row
    {
        const char* name;
        QByteArray bytes;
        bool sequential;
        QDataStream::Status status;
    };
    // ReadPastEnd is expected where the header is acceptable but bytes are missing,
    // ReadCorruptData where a header value itself is refused. The row with 0 x 0 pixels shows that
    // a channel count is refused even when no pixel bytes are called for.
    const Row rows[] = {
        {"hostileHeader", header(4, 1, 100000, 100000) + QByteArray(10, 'x'), false, QDataStream::ReadPastEnd},
        {"hostileHeaderSequential", header(4, 1, 100000, 100000) + QByteArray(10, 'x'), true,
         QDataStream::ReadPastEnd},
        {"cutInsidePixels", good.left(good.size() - 5), false, QDataStream::ReadPastEnd},
        {"cutInsidePixelsSequential", good.left(good.size() - 5), true, QDataStream::ReadPastEnd},
        {"unknownTypeId", header(15, 1, 4, 4) + QByteArray(16, 'x'), false, QDataStream::ReadCorruptData},
        {"typeIdZero", header(0, 1, 4, 4) + QByteArray(16, 'x'), false, QDataStream::ReadCorruptData},
        {"absurdChannels", header(3, 0x10000000u, 1, 1), false, QDataStream::ReadCorruptData},
        // Each channel gets a name: the count is refused before one is made.
        {"channelsJustBelowTheOldBound", header(3, 0x0fffffffu, 1, 1) + QByteArray(64, 'x'), false,
         QDataStream::ReadCorruptData},
        {"channelsJustBelowTheOldBoundEmpty", header(3, 0x0fffffffu, 0, 0), false, QDataStream::ReadCorruptData},
        {"typeIdBeyondTheEnumeration", header(99, 1, 1, 1) + QByteArray(4, 'x'), false,
         QDataStream::ReadCorruptData},
        {"typeIdNegative", header(0xffffffffu, 1, 1, 1) + QByteArray(4, 'x'), false, QDataStream::ReadCorruptData},
        {"rowPastALineStep", header(11, 1, 0x10000000u, 1), false, QDataStream::ReadCorruptData},
        {"cutInsideHeader", good.left(20), false, QDataStream::ReadPastEnd},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so the single error expected below belongs to this read alone.
        TraceLines trace;
        // QBuffer wants an array it may modify and the row is const, hence the copy. It is
        // declared before both devices because they point to it.
        QByteArray bytes = row.bytes;
        SequentialBuffer sequential(&bytes);
        QBuffer plain(&bytes);
        QIODevice& device = row.sequential ? static_cast<QIODevice&>(sequential) : plain;
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QDataStream in(&device);
        cImg img(cImgType::UInt8, 3, 3, 1); // replaced by the invalid image
        in >> img;
        EXPECT_FALSE(img.isValid());
        EXPECT_EQ(in.status(), row.status);
        EXPECT_EQ(trace.errors().size(), 1);
    }
}

TEST(ImgStream, AnImageWithManyChannelsRoundTrips)
{
    // Guards the other side of the channel limit: 300 channels, 600 bytes of pixels, must still be
    // accepted.
    const cImg many(cImgType::UInt8, 2, 1, 300);
    QDataStream in(streamed(many));
    cImg back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(back.getNumChannels(), 300u);
}

TEST(ImgStream, AHostileHeaderCostsLittleMemory)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
    } headers[] = {
        {"tenGigabytesOfPixels", header(4, 1, 100000, 100000) + QByteArray(10, 'x')},
        {"aQuarterBillionChannels", header(3, 0x0fffffffu, 1, 1) + QByteArray(10, 'x')},
    };
    for (const auto& hostile : headers) {
        SCOPED_TRACE(hostile.name);
        QByteArray bytes = hostile.bytes;
        for (bool sequential : {false, true}) {
            SCOPED_TRACE(sequential ? "sequential" : "randomAccess");
            // A separate process keeps the peak memory of other tests out of the figure. The work
            // only returns a bool, and the expectations are checked out here.
            const ChildOutcome outcome = runInChild([&] {
                SequentialBuffer seq(&bytes);
                QBuffer plain(&bytes);
                QIODevice& device = sequential ? static_cast<QIODevice&>(seq) : plain;
                device.open(QIODevice::ReadOnly);
                QDataStream in(&device);
                cImg img;
                in >> img;
                return !img.isValid() && in.status() != QDataStream::Ok;
            });
            ASSERT_TRUE(outcome.exited);
            EXPECT_TRUE(outcome.workOk);
            // The limit is 32 MiB, while the first header declares 100000 * 100000 = 10000000000
            // pixels and the second 268435455 channels. Memory reserved from the declared numbers,
            // before the bytes arrive, would break it.
            EXPECT_LT(outcome.peakGrowthKb, 32 * 1024);
        }
    }
}

TEST(ImgStream, TheAttributeTextRunsOnlyTheRestrictedCommands)
{
    // Written field by field so that the attribute text can carry a command.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(cImgType::UInt8) << qint32(1) << QStringLiteral("x") << qint32(0) << qint32(1) << qint32(2)
            << qint32(1) << 0.0 << 255.0
            << QStringLiteral("{#setEnv(\"ORV_PIX_STREAM_TEST,1\"); gain = 5;}");
        // Raw bytes go out without a length prefix, one for each pixel of the 2 x 1 image.
        out.writeRawData("ab", 2);
    }
    TraceLines trace;
    cImg img;
    {
        // Even a caller reading under the wide policy of start-up.
        cAttrCmd::PolicyScope all(cAttrCmd::eAllCommands);
        QDataStream in(bytes);
        in >> img;
    }
    EXPECT_TRUE(qgetenv("ORV_PIX_STREAM_TEST").isEmpty());
    EXPECT_EQ(trace.countContaining(cTracer::cerr, QStringLiteral("Command not allowed here: setEnv")), 1);
    // A refused command does not fail the read; the image still arrives.
    EXPECT_TRUE(img.isValid());
    // A failed expectation does not end the test, so the variable is removed here in case the
    // command did run, before later tests see it.
    qunsetenv("ORV_PIX_STREAM_TEST");
}

TEST(ImgStream, ALargeImageArrivesWholeThroughASequentialDevice)
{
    cImg img(cImgType::UInt8, 1500, 1000, 1); // more than one read chunk
    // The value wraps at 256 but changes by 7 per pixel and by 1 per line. A lost or repeated
    // piece of 300000 bytes, 200 lines, would shift the values by 200 and show. The 1500000 bytes
    // need at least five calls of readData().
    for (unsigned int y = 0; y < 1000; ++y)
        for (unsigned int x = 0; x < 1500; ++x)
            img.getPixel<unsigned char>(x, y)[0] = static_cast<unsigned char>(x * 7 + y);
    QByteArray bytes = streamed(img);
    SequentialBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QDataStream in(&device);
    cImg back;
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(back == img);
}

TEST(ImgText, TheSummaryNamesSizeAndType)
{
    struct Row
    {
        const char* name;
        cImg img;
        const char* text;
    };
    cImg cam(cImgType::UInt8, 640, 480, 1);
    cam.setName(QStringLiteral("cam"));
    // An invalid image gives a fixed sentence, with no name, size or type.
    const Row rows[] = {{"valid", cam, "cam: 640x480 (UInt8)"}, {"invalid", cImg(), "Invalid image!"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QString text;
        // The stream is still alive when the text is compared, so its destructor cannot have done
        // the flushing.
        QTextStream out(&text);
        out << row.img;
        EXPECT_EQ(text, QString::fromLatin1(row.text)); // flushed by the operator
    }
}
