// What loading pixcore leaves behind: the start-up line, the pixel-type
// creators and the meta type of images.
#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The signal needs moc, and since the class lives in a .cpp, the generated test_startup.moc is
// included at the end of the file. Without that include the meta object and the signal's body
// would be undefined.
class ImageSender : public QObject
{
    Q_OBJECT
signals:
    void imageReady(const cImg& img);
};

} // namespace

TEST(ImageLibraryStartup, TheStartingLineAppearsOncePerProcess)
{
    // Both lines belong to loading and unloading, so the test starts its own executable again and
    // reads what a whole process prints. The list option makes that child print the test names and
    // exit, so this test does not start itself again.
    QProcess self;
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(self.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(self.readAll());
    // An exact count fails for a missing line as well as a doubled one.
    EXPECT_EQ(output.count(QStringLiteral("Starting  pixcore ....")), 1) << qPrintable(output.left(2000));
    EXPECT_EQ(output.count(QStringLiteral("Terminating  pixcore ...")), 1);
}

TEST(ImageLibraryStartup, EveryBuiltPixelTypeCanBeCreatedById)
{
    struct Row
    {
        const char* name;
        cImgType::ImageTypes id;
        unsigned int pixelSize;
    };
    // Sizes are bytes for one pixel of one channel, matching the channel count of 1 passed to
    // create().
    const Row rows[] = {
        {"RGB24", cImgType::RGB24, 3},   {"RGB32", cImgType::RGB32, 4},     {"UInt8", cImgType::UInt8, 1},
        {"UInt16", cImgType::UInt16, 2}, {"UInt32", cImgType::UInt32, 4},   {"SInt8", cImgType::SInt8, 1},
        {"SInt16", cImgType::SInt16, 2}, {"SInt32", cImgType::SInt32, 4},   {"SInt64", cImgType::SInt64, 8},
        {"Float32", cImgType::Float32, 4}, {"Float64", cImgType::Float64, 8},
        {"Gradient16", cImgType::Gradient16, 4}, {"Gradient32", cImgType::Gradient32, 8},
        {"Complex", cImgType::Complex, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<cImgType> type(cImageTypeFactory::create(row.id, 1));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->getTypeId(), row.id);
        EXPECT_EQ(type->getName(), QString::fromLatin1(row.name));
        EXPECT_EQ(type->getPixelSize(), row.pixelSize);
        EXPECT_TRUE(cImg(row.id, 2, 2, 1).isKindOf(row.id));
    }
}

TEST(ImageLibraryStartup, ImagesTravelInVariantsAndQueuedSignals)
{
    // A lookup by name gives 0 for a type that was never registered, which cannot equal the id on
    // the right.
    EXPECT_EQ(QMetaType::type("cImg"), qMetaTypeId<cImg>());
    cImg img(cImgType::UInt8, 3, 2, 1);
    img.getPixel<unsigned char>(2, 1)[0] = 77;
    const QVariant v = QVariant::fromValue(img);
    EXPECT_EQ(v.userType(), qMetaTypeId<cImg>());
    const cImg out = v.value<cImg>();
    EXPECT_EQ(out.getConstPixelPrivate(0, 0), img.getConstPixelPrivate(0, 0)); // a shared record

    ImageSender sender;
    cImg received;
    QObject context;
    // The queued connection copies the image into an event, which needs the meta type, and the
    // lambda runs only when events are processed. So received is still invalid right after the
    // emit.
    QObject::connect(&sender, &ImageSender::imageReady, &context, [&](const cImg& i) { received = i; },
                     Qt::QueuedConnection);
    emit sender.imageReady(img);
    EXPECT_FALSE(received.isValid());
    QCoreApplication::processEvents();
    ASSERT_TRUE(received.isValid());
    EXPECT_EQ(received.getConstPixel<unsigned char>(2, 1)[0], 77);
}

#include "test_startup.moc"
