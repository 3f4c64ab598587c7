// A channel from a matrix output into an image input converts each buffer
// through the registered matrix converter, and the image input still
// checks the converted images.
#include "imagePortSupport.h"

#include "basecore/cMatrix.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Connects a matrix output to an image input and checks that converted images arrive with the
// right size, pixels and stamps, then asks the input directly which source types it can convert.
// The first test releases each buffer in its callback, so the output can go on sending.
TEST(ImagePortConverter, AMatrixOutputFeedsAnImageInput)
{
    ImagePortWorld world;
    ImagePortNode& source = world.node(QStringLiteral("src"));
    ImagePortNode& station = world.node(QStringLiteral("dst"));
    cOPort<cMatrix<float>>& out = world.adopt(new cOPort<cMatrix<float>>(&source, QStringLiteral("m"), 3));
    cIPort<cImg>& in = world.in(station, QStringLiteral("img"));
    in.addImageType(cImgType::Float32, 1);
    ImageCollector collector;
    QList<float> firstPixels;
    QList<qint64> stamps;
    in.setBufferListCallback([&](const QList<cBufferT<cImg>*>& list) {
        for (cBufferT<cImg>* buffer : list) {
            const cImg& image = buffer->getValue();
            EXPECT_EQ(image.getWidth(), 3u);
            EXPECT_EQ(image.getHeight(), 2u);
            // Pixel x = 2, y = 1 is the matrix element in row 1, column 2, which the loop below
            // sets.
            firstPixels.append(image.getConstPixel<float>(2, 1)[0]);
            stamps.append(buffer->getStamp().getStamp());
            // The output has three buffers and four matrices are sent, so each has to be given
            // back before the last send.
            buffer->releaseAndUnrefBufferAtPort();
        }
    });

    QString error;
    ASSERT_TRUE(out.canConnect(&in, error)) << error.toStdString();
    ASSERT_NE(out.connect(&in), nullptr);
    world.prepare();
    for (int i = 0; i < 4; ++i) {
        // Two rows and three columns become an image 3 wide and 2 high.
        cMatrix<float> matrix(2, 3, nullptr);
        matrix(1, 2) = float(i) + 0.5f;
        out.send(matrix, cBufferStamp(10 + i));
        out.sendFinish(cBufferStamp(10 + i));
    }
    EXPECT_EQ(firstPixels, QList<float>({0.5f, 1.5f, 2.5f, 3.5f}));
    EXPECT_EQ(stamps, QList<qint64>({10, 11, 12, 13}));
    // Releasing the image buffers must free the matrix buffers behind them too.
    EXPECT_EQ(out.getUsedBufferCount(), 0);
}

TEST(ImagePortConverter, OnlyRegisteredSourcesGetABufferConverter)
{
    ImagePortWorld world;
    cIPort<cImg>& in = world.in(world.node(QStringLiteral("dst")), QStringLiteral("img"));
    for (const std::type_info* source : {&typeid(cMatrix<int>), &typeid(cMatrix<float>), &typeid(cMatrix<double>)}) {
        SCOPED_TRACE(source->name());
        // The caller owns the converter it gets, hence the unique_ptr.
        std::unique_ptr<cBufferConverterBase> converter(in.makeBufferConverter(*source));
        ASSERT_NE(converter, nullptr);
        EXPECT_NE(dynamic_cast<cBufferConverter<cImg>*>(converter.get()), nullptr);
    }
    // A source type without a registered converter gives null.
    EXPECT_EQ(in.makeBufferConverter(typeid(QString)), nullptr);
    // A list of matrices converts into a list of images, not into one image.
    EXPECT_EQ(in.makeBufferConverter(typeid(QList<cMatrix<float>>)), nullptr);
}

} // namespace
