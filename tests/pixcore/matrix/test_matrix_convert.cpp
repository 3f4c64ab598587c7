// Matrices and images through the converter registry: the registered pairs,
// the element conversions in both directions with their edge cases, and the
// list forms.
#include "pixTestSupport.h"

#include "pixcore/cImageTypeFactory.h"
#include "pixcore/cImg.h"

#include "basecore/cMatrix.h"
#include "basecore/cTypeConverterBase.h"

#include <QList>
#include <QVector>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include "basecore/cRect.h"

namespace {

// Converts through the registered converter, as a buffer converter does.
template <typename Dst, typename Src>
void convertRegistered(const Src& i_from, Dst& o_to)
{
    // The lookup uses the exact static types of both arguments. The converter itself works on
    // untyped pointers, destination first, so the types named here are what keeps the pointers and
    // the converter in step.
    const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(typeid(Src), typeid(Dst));
    // ASSERT_NE needs a function that returns void, which is why the result comes back through a
    // reference. On failure it leaves this helper alone; the calling test goes on with the target
    // as it was.
    ASSERT_NE(converter, nullptr) << typeid(Src).name() << " -> " << typeid(Dst).name();
    converter->convert(&o_to, &i_from);
}

// Converts into a default-constructed target. If no converter is registered, the failure is
// recorded and that empty target is returned, so checks that follow in the caller may fail as
// well.
template <typename Dst, typename Src>
Dst converted(const Src& i_from)
{
    Dst result;
    convertRegistered(i_from, result);
    return result;
}

// Reads the stored element as a T without converting it. T must therefore be the image's own pixel
// type, and a wrong one would reinterpret the bytes.
template <typename T>
T pixel(const cImg& i_img, unsigned x, unsigned y, unsigned channel = 0)
{
    return i_img.getConstPixel<T>(x, y)[channel];
}

// The members are references because type_info cannot be copied; the objects that typeid yields
// live until the program ends, so they stay valid.
struct Pair
{
    const char* name;
    const std::type_info& from;
    const std::type_info& to;
};

// Ten pairs for one element type: the single matrix and image in both directions, and for each
// direction the four combinations of QList and QVector as source and target. There is no comma
// after the last pair, so uses can be joined by commas in an initializer.
#define ORV_MATRIX_PAIRS(M)                                                                                      \
    Pair{"cMatrix<" #M "> -> cImg", typeid(cMatrix<M>), typeid(cImg)},                                         \
        Pair{"QList<cMatrix<" #M ">> -> QList<cImg>", typeid(QList<cMatrix<M>>), typeid(QList<cImg>)},          \
        Pair{"QList<cMatrix<" #M ">> -> QVector<cImg>", typeid(QList<cMatrix<M>>), typeid(QVector<cImg>)},      \
        Pair{"QVector<cMatrix<" #M ">> -> QList<cImg>", typeid(QVector<cMatrix<M>>), typeid(QList<cImg>)},      \
        Pair{"QVector<cMatrix<" #M ">> -> QVector<cImg>", typeid(QVector<cMatrix<M>>), typeid(QVector<cImg>)},  \
        Pair{"cImg -> cMatrix<" #M ">", typeid(cImg), typeid(cMatrix<M>)},                                     \
        Pair{"QList<cImg> -> QList<cMatrix<" #M ">>", typeid(QList<cImg>), typeid(QList<cMatrix<M>>)},          \
        Pair{"QList<cImg> -> QVector<cMatrix<" #M ">>", typeid(QList<cImg>), typeid(QVector<cMatrix<M>>)},      \
        Pair{"QVector<cImg> -> QList<cMatrix<" #M ">>", typeid(QVector<cImg>), typeid(QList<cMatrix<M>>)},      \
        Pair{"QVector<cImg> -> QVector<cMatrix<" #M ">>", typeid(QVector<cImg>), typeid(QVector<cMatrix<M>>)}

TEST(MatrixImageConverters, AllThirtyPairsAreRegistered)
{
    const Pair pairs[] = {ORV_MATRIX_PAIRS(int), ORV_MATRIX_PAIRS(float), ORV_MATRIX_PAIRS(double)};
    // Three element types times ten pairs. The count guards the macro: a pair dropped from it
    // would otherwise shrink the test without notice.
    ASSERT_EQ(sizeof(pairs) / sizeof(pairs[0]), 30u);
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const cTypeConverterBase* converter = cTypeConverterBase::getTypeConverter(pair.from, pair.to);
        ASSERT_NE(converter, nullptr);
        // The converter must also name the pair it was found under, in the same direction; this
        // catches one registered with source and target exchanged.
        EXPECT_EQ(std::type_index(converter->getTypeInfoSrc()), std::type_index(pair.from));
        EXPECT_EQ(std::type_index(converter->getTypeInfoDst()), std::type_index(pair.to));
    }
}

TEST(MatrixImageConverters, AnIntMatrixBecomesAnSInt32ImageAndComesBackTheSame)
{
    // The values are laid out row by row, so the 2 x 3 matrix has the rows 1 2 3 and 4 5 6 and
    // becomes an image of width 3 and height 2.
    int values[] = {1, 2, 3, 4, 5, 6};
    const cMatrix<int> matrix(2, 3, values);
    const cImg image = converted<cImg>(matrix);
    ASSERT_NE(image.getImgType(), nullptr);
    EXPECT_EQ(image.getImgType()->getTypeId(), cImgType::SInt32);
    EXPECT_EQ(image.getNumChannels(), 1u);
    EXPECT_EQ(image.getWidth(), 3u);
    EXPECT_EQ(image.getHeight(), 2u);
    // Pixels are addressed by column first and matrix elements by row first: pixel (0, 1) is
    // element (1, 0), the 4. An image that came out transposed would fail here.
    EXPECT_EQ(pixel<int>(image, 0, 0), 1);
    EXPECT_EQ(pixel<int>(image, 1, 0), 2);
    EXPECT_EQ(pixel<int>(image, 2, 0), 3);
    EXPECT_EQ(pixel<int>(image, 0, 1), 4);
    EXPECT_EQ(pixel<int>(image, 2, 1), 6);

    const cMatrix<int> back = converted<cMatrix<int>>(image);
    EXPECT_EQ(back.getRowCount(), 2u);
    EXPECT_EQ(back.getColumnCount(), 3u);
    EXPECT_EQ(back, matrix);
}

template <typename M>
void roundTrip(cImgType::ImageTypes i_expected)
{
    // Values a float or int cast would not keep apart in other types.
    cMatrix<M> matrix(3, 5, nullptr);
    // The values run from -150 to 54, plus 0.25 for the floating types, a fraction that binary
    // floats hold exactly, so plain equality is enough. The sum is turned into an int before 150
    // is taken off, because the unsigned indices would wrap around below zero.
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 5; ++c)
            matrix(r, c) = M(int(r * 100 + c) - 150) + (std::is_integral<M>::value ? M(0) : M(0.25));
    const cImg image = converted<cImg>(matrix);
    ASSERT_NE(image.getImgType(), nullptr);
    EXPECT_EQ(image.getImgType()->getTypeId(), i_expected);
    EXPECT_EQ(image.getWidth(), 5u);
    EXPECT_EQ(image.getHeight(), 3u);
    // The indices swap on purpose: x is the column and y the row, so pixel (4, 2) must equal
    // element (2, 4).
    EXPECT_EQ(pixel<M>(image, 4, 2), matrix(2, 4));
    EXPECT_EQ(pixel<M>(image, 3, 1), matrix(1, 3));
    const cMatrix<M> back = converted<cMatrix<M>>(image);
    EXPECT_EQ(back.getRowCount(), 3u);
    EXPECT_EQ(back.getColumnCount(), 5u);
    // Many of these values lie far outside -1 to 1 and still have to return unchanged, since the
    // matrix and the image share one element type here.
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 5; ++c)
            EXPECT_EQ(back(r, c), matrix(r, c)) << r << "," << c;
}

TEST(MatrixImageConverters, EveryElementTypeRoundTripsThroughItsImageType)
{
    {
        SCOPED_TRACE("int");
        roundTrip<int>(cImgType::SInt32);
    }
    {
        SCOPED_TRACE("float");
        roundTrip<float>(cImgType::Float32);
    }
    {
        SCOPED_TRACE("double");
        roundTrip<double>(cImgType::Float64);
    }
}

// One source image filled with a single value, and the value a float matrix must show for it. The
// two differ only where the range of the image limits the result.
struct ForeignCase
{
    const char* name;
    cImgType::ImageTypes type;
    double stored; // written as the image's own pixel type
    double expected;
};

// Fills channel 0 of each pixel and leaves other channels alone. T has to be the storage type of
// the image, as the value is written straight into its memory.
template <typename T>
void writeFirst(cImg& io_img, double i_value)
{
    for (unsigned y = 0; y < io_img.getHeight(); ++y)
        for (unsigned x = 0; x < io_img.getWidth(); ++x)
            io_img.getPixel<T>(x, y)[0] = T(i_value);
}

TEST(MatrixImageConverters, OtherPixelTypesKeepTheirValuesWithoutRescaling)
{
    const ForeignCase cases[] = {
        {"UInt8 200 to float", cImgType::UInt8, 200, 200},
        {"UInt16 40000 to float", cImgType::UInt16, 40000, 40000},
        {"SInt16 -1234 to float", cImgType::SInt16, -1234, -1234},
        {"Float64 -3.5 to float", cImgType::Float64, -3.5, -3.5},
        {"Float64 beyond its range (-10, 10) is clamped to it", cImgType::Float64, 25, 10},
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        cImg image(c.type, 4, 2, 1);
        // The switch picks the C++ type that matches the storage. The default branch serves the
        // Float64 rows and narrows the range to -10 to 10: -3.5 lies inside and stays, 25 lies
        // outside and must arrive as 10.
        switch (c.type) {
        case cImgType::UInt8: writeFirst<quint8>(image, c.stored); break;
        case cImgType::UInt16: writeFirst<quint16>(image, c.stored); break;
        case cImgType::SInt16: writeFirst<qint16>(image, c.stored); break;
        default: writeFirst<double>(image, c.stored); image.setRange(-10.0, 10.0); break;
        }
        const cMatrix<float> matrix = converted<cMatrix<float>>(image);
        ASSERT_EQ(matrix.getRowCount(), 2u);
        ASSERT_EQ(matrix.getColumnCount(), 4u);
        // The first and the last element of the 2 x 4 matrix are checked, so a conversion that
        // stops early or loses count of the rows is noticed.
        EXPECT_FLOAT_EQ(matrix(0, 0), float(c.expected));
        EXPECT_FLOAT_EQ(matrix(1, 3), float(c.expected));
    }
    // The same carries into the other element types.
    cImg grey(cImgType::UInt8, 2, 2, 1);
    writeFirst<quint8>(grey, 200);
    // A grey value of 200 must stay 200 in an int or double matrix; scaling it to the range of the
    // target, as in 200 / 255, would be wrong here.
    EXPECT_EQ(converted<cMatrix<int>>(grey)(1, 1), 200);
    EXPECT_EQ(converted<cMatrix<double>>(grey)(0, 1), 200.0);
}

TEST(MatrixImageConverters, AMultiChannelImageGivesItsFirstChannel)
{
    // Before, all channels were copied into a matrix of one value per pixel.
    cImg colourful(cImgType::Float32, 3, 2, 3);
    // The last digit of a value is its channel and the rest its pixel index: the pixel at x = 2, y
    // = 1 holds 50, 51 and 52, and element (1, 2) must be 50. Had the channels been copied one
    // after another, element (0, 1) would read 1 instead of 10.
    for (unsigned y = 0; y < 2; ++y)
        for (unsigned x = 0; x < 3; ++x)
            for (unsigned ch = 0; ch < 3; ++ch)
                colourful.getPixel<float>(x, y)[ch] = float(10 * (y * 3 + x) + ch);
    const cMatrix<float> matrix = converted<cMatrix<float>>(colourful);
    ASSERT_EQ(matrix.getRowCount(), 2u);
    ASSERT_EQ(matrix.getColumnCount(), 3u);
    for (unsigned r = 0; r < 2; ++r)
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(matrix(r, c), float(10 * (r * 3 + c))) << r << "," << c;

    // The same rule where the pixel type changes as well. The 8 in the second channel is a decoy
    // that would land in column 1 if channels were taken for pixels; the channels not set here
    // must have no influence.
    cImg threeGreys(cImgType::UInt8, 2, 1, 3);
    threeGreys.getPixel<quint8>(0, 0)[0] = 7;
    threeGreys.getPixel<quint8>(0, 0)[1] = 8;
    threeGreys.getPixel<quint8>(1, 0)[0] = 9;
    const cMatrix<double> fromGreys = converted<cMatrix<double>>(threeGreys);
    ASSERT_EQ(fromGreys.getColumnCount(), 2u);
    EXPECT_EQ(fromGreys(0, 0), 7.0);
    EXPECT_EQ(fromGreys(0, 1), 9.0);
}

TEST(MatrixImageConverters, AViewGivesTheValuesItShows)
{
    cImg whole(cImgType::SInt32, 6, 4, 1);
    for (unsigned y = 0; y < 4; ++y)
        for (unsigned x = 0; x < 6; ++x)
            whole.getPixel<int>(x, y)[0] = int(y * 6 + x);
    // The rectangle starts at x = 2, y = 1 and is 3 wide and 2 high, so the view shows 8 9 10 and
    // 14 15 16. Its rows are not adjacent in memory: reading straight on after the 10 would give
    // 11 instead of 14, so the converter has to step by the pitch of the whole image.
    const cImg view(whole, false, cRect<int>(2, 1, 3, 2));
    ASSERT_EQ(view.getWidth(), 3u);
    const cMatrix<int> matrix = converted<cMatrix<int>>(view);
    ASSERT_EQ(matrix.getRowCount(), 2u);
    ASSERT_EQ(matrix.getColumnCount(), 3u);
    EXPECT_EQ(matrix(0, 0), 8);
    EXPECT_EQ(matrix(1, 2), 16);
}

TEST(MatrixImageConverters, EmptyAndRefusedSourcesGiveTheirShapeWithZeros)
{
    // The target starts filled, so an empty result has to come from the conversion and cannot be a
    // leftover of construction.
    int values[] = {5, 5, 5, 5};
    cMatrix<int> target(2, 2, values);
    convertRegistered(cImg(), target);
    EXPECT_EQ(target.getRowCount() * target.getColumnCount(), 0u);

    // A pixel type that cannot become Float64: right size, all zeros.
    std::unique_ptr<cImgType> refusing;
    // The refusing type is looked up at run time, because which of the candidates lacks Float64
    // among its targets depends on the image types themselves. The factory result may be null,
    // hence the test before it is used; the chosen type moves out of the loop-local pointer so
    // that it outlives the loop.
    for (cImgType::ImageTypes id : {cImgType::Complex, cImgType::Gradient16, cImgType::Gradient32}) {
        std::unique_ptr<cImgType> type(cImageTypeFactory::create(id, 1));
        if (type && !type->getConversionTargets().contains(cImgType::Float64)) {
            refusing = std::move(type);
            break;
        }
    }
    ASSERT_NE(refusing, nullptr) << "every candidate converts to Float64";
    cImg odd(refusing->getTypeId(), 3, 2, refusing->getNumChannels());
    // The pixels get a non-zero pattern, padding included, so that zeros in the matrix cannot
    // simply be copied from the source.
    std::memset(odd.getPixelPrivate(0, 0), 0x11, size_t(odd.getYPitch()) * odd.getHeight());
    // The target already has the right shape but holds nines. A converter that sets the size and
    // then gives up would leave them there.
    double stale[] = {9, 9, 9, 9, 9, 9};
    cMatrix<double> zeros(2, 3, stale);
    TraceLines lines;
    convertRegistered(odd, zeros);
    ASSERT_EQ(zeros.getRowCount(), 2u);
    ASSERT_EQ(zeros.getColumnCount(), 3u);
    for (unsigned r = 0; r < 2; ++r)
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(zeros(r, c), 0.0);

    const cImg none = converted<cImg>(cMatrix<float>());
    EXPECT_EQ(none.getWidth(), 0u);
    EXPECT_EQ(none.getHeight(), 0u);
}

TEST(MatrixImageConverters, AnImageLargerThanAMatrixGivesAnEmptyMatrixAndATrace)
{
    // 46341 x 46341 pixels are more than 2^31 - 1 elements. The memory is
    // reserved, never touched: the size is refused before any pixel is read.
    const unsigned side = 46341;
    const size_t bytes = size_t(side) * side;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    {
        // The image wraps the mapped block, one byte per pixel and no padding between rows. Its
        // release function does nothing because the block belongs to the test. The inner scope
        // matters: the image has to end before munmap takes the memory away.
        const cImg huge(cImgType::UInt8, side, side, 1,
                        side, static_cast<unsigned char*>(memory), [](void*) {}, 1);
        ASSERT_EQ(huge.getWidth(), side);
        TraceLines lines;
        // A target of 1 x 2 with contents shows that the refusal really empties the matrix instead
        // of leaving the old one in place.
        float some[] = {1, 2};
        cMatrix<float> matrix(1, 2, some);
        convertRegistered(huge, matrix);
        EXPECT_EQ(matrix.getRowCount(), 0u);
        EXPECT_EQ(matrix.getColumnCount(), 0u);
        // One line for the whole image is expected, so the refusal must not be traced per row or
        // per pixel.
        EXPECT_EQ(lines.countContaining(cTracer::cerr, QStringLiteral("more than a matrix holds")), 1);
    }
    munmap(memory, bytes);
}

TEST(MatrixImageConverters, ListsConvertInOrderAndReplaceTheOldContents)
{
    QList<cMatrix<float>> matrices;
    for (int i = 0; i < 3; ++i) {
        // Within the Float32 type's range (-1, 1), which the way back keeps.
        float values[] = {float(i) * 0.25f, float(i) * 0.25f + 0.125f};
        matrices.append(cMatrix<float>(1, 2, values));
    }
    // Five unrelated images stand in the target before the call. Three must remain, so the
    // converter has to replace the contents, neither appending to them nor overwriting only the
    // front.
    QVector<cImg> images(5, cImg(cImgType::UInt8, 9, 9, 1));
    convertRegistered(matrices, images);
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(images[i].getImgType(), nullptr);
        EXPECT_EQ(images[i].getImgType()->getTypeId(), cImgType::Float32);
        EXPECT_EQ(images[i].getWidth(), 2u);
        EXPECT_EQ(pixel<float>(images[i], 1, 0), float(i) * 0.25f + 0.125f);
    }

    // The way back changes both the container, QVector to QList, and the element type, float to
    // double. Image 2 starts with 2 * 0.25 = 0.5 and image 1 ends with 0.25 + 0.125 = 0.375, both
    // exact in binary.
    QList<cMatrix<double>> back;
    back.append(cMatrix<double>(4, 4, nullptr));
    convertRegistered(images, back);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[2].getColumnCount(), 2u);
    EXPECT_EQ(back[2](0, 0), 0.5);
    EXPECT_EQ(back[1](0, 1), 0.375);

    // An empty source is a valid one: the two old matrices have to go, and the result is an empty
    // vector, not an untouched one.
    QVector<cMatrix<int>> none(2);
    convertRegistered(QList<cImg>(), none);
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
