// The functor-station frame with test functors: accepted kinds on the
// input ports, what is sent with which stamp and attributes, when the
// functor is not called, parameters reaching the functor, and a functor
// that throws.

#include "pixcore/cFunctorStationT.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"
#include "pixcore/cExtractChannelFunctor.h"
#include "pixcore/cMultiplyConstantWithImageFunctor.h"
#include "pixcore/cOPortImg.h"

#include "testStations.h"
#include "pixTestSupport.h"

#include "flowcore/cDataSourceStation.h"

#include "basecore/cDataRefObj.h"
#include "basecore/cDataValObj.h"
#include "basecore/c2DLine.h"
#include "basecore/c2DPoint.h"
#include "basecore/cError.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

using namespace pixtest;

namespace {

// Counts its calls; "factor" scales the width of the new one-channel UInt8
// image it makes, so a test sees which value the functor used.
class MakeFunctor : public cImgFunctor
{
public:
    // One entry with a fixed channel count and one with count 0, so the port test can see that
    // both forms reach the input unchanged.
    MakeFunctor()
    {
        addSupportedInput(cImgType::UInt8, 1);
        addSupportedInput(cImgType::Float32, 0);
    }
    // Publishes a leaf that refers to the member. Writing to the leaf changes what the next call
    // uses, with no step to copy parameters back.
    void refreshParams(cObj* params) override
    {
        params->setSubObject(new cDataRefObj<int>(factor, 0), QStringLiteral("factor"), true);
    }
    cImg operator()(const cImg& image)
    {
        // Counted before the early return, so a call that yields no image still counts. Tests use
        // this to tell "called, but no result" from "not called".
        ++calls;
        // A factor of 0 is the tests' way to get an invalid result from a valid input. The test
        // also keeps negative factors away from the unsigned cast below, where they would wrap to
        // huge widths.
        if (factor <= 0)
            return cImg();
        return cImg(cImgType::UInt8, image.getWidth() * unsigned(factor), image.getHeight(), 1);
    }

    int factor = 1;
    int calls = 0;
};

// Accepts everything and hands the input on.
class PassFunctor : public cImgFunctor
{
public:
    // Its list stays empty, so nothing is filtered by kind. With no check of its own, the call
    // count shows whether the frame held an invalid image back.
    cImg operator()(const cImg& image)
    {
        ++calls;
        return image;
    }
    int calls = 0;
};

// Two inputs: notes which were valid; the sum of the widths as a new image.
class PairFunctor : public cImgFunctor
{
public:
    PairFunctor() { addSupportedInput(cImgType::UInt8, 1); }
    cImg operator()(const cImg& a, const cImg& b)
    {
        firstValid.append(a.isValid());
        secondValid.append(b.isValid());
        // The extra 1 keeps the width above zero even when an input is invalid and adds nothing.
        // Widths 5 and 2 give 8; width 5 with an invalid partner gives 6.
        return cImg(cImgType::UInt8, a.getWidth() + b.getWidth() + 1, 1, 1);
    }
    // One entry is added to both lists per call, so their length is also the number of calls.
    QList<bool> firstValid;
    QList<bool> secondValid;
};

// A value output: the width, whatever the image.
class WidthFunctor : public cImgFunctor
{
public:
    WidthFunctor() { addSupportedInput(cImgType::UInt8, 1); }
    // The -1 can't be a width, so a received -1 proves that the functor was called with an invalid
    // image.
    int operator()(const cImg& image) { return image.isValid() ? int(image.getWidth()) : -1; }
};

class RatioFunctor : public cImgFunctor
{
public:
    // Both widths are converted before dividing, so 6 and 4 give 1.5 and not 1. A width of 0 gives
    // infinity or NaN rather than a trap.
    double operator()(const cImg& a, const cImg& b) { return double(a.getWidth()) / double(b.getWidth()); }
};

// The image's corners, and its two diagonals.
class CornerFunctor : public cImgFunctor
{
public:
    // The corners are pixel positions, so the last column and row are one less than the size: a 5
    // x 3 image has its third corner at (4, 2).
    QVector<c2DPoint<int>> operator()(const cImg& image)
    {
        const int w = int(image.getWidth()) - 1;
        const int h = int(image.getHeight()) - 1;
        return {c2DPoint<int>(0, 0), c2DPoint<int>(w, 0), c2DPoint<int>(w, h), c2DPoint<int>(0, h)};
    }
};

class DiagonalFunctor : public cImgFunctor
{
public:
    // These ends use the full width and height, not the last pixel as the corners do. For a 5 x 3
    // image the second line starts at (5, 0).
    QVector<c2DLine<float>> operator()(const cImg& image)
    {
        const float w = float(image.getWidth());
        const float h = float(image.getHeight());
        return {c2DLine<float>(0, 0, w, h), c2DLine<float>(w, 0, 0, h)};
    }
};

class BrokenFunctor : public cImgFunctor
{
public:
    // The text comes back as the message of the station's error in the last test, so the two must
    // match.
    cImg operator()(const cImg&) { throw std::runtime_error("functor broke"); }
};

// Has no call operator at all. The frame without ports must therefore compile without ever naming
// a call to its functor.
class PortlessFunctor : public cImgFunctor
{
public:
    PortlessFunctor() { addSupportedInput(cImgType::SInt16, 1); }
    void refreshParams(cObj* params) override
    {
        params->setSubObject(new cDataRefObj<double>(gain, 0), QStringLiteral("gain"), true);
    }
    double gain = 1.0;
};

// Only declared: the two specialisations below cover one and two image inputs, and any other
// combination fails to compile. They open up the frame's protected members to the tests.
template <typename F, typename Out, typename In1, typename In2>
class Frame;

template <typename F, typename Out>
class Frame<F, Out, cImg, void> : public cFunctorStationT<F, Out, cImg, void>
{
public:
    Frame() : cFunctorStationT<F, Out, cImg, void>(QStringLiteral("img"), QStringLiteral("out"), QString()) {}
    // The base depends on the template parameters, so the member is found only through this->. An
    // unqualified name would not be looked up in the base.
    F& functor() { return this->m_functor; }
    // The word template is needed because the group's type depends on the parameters. Without it
    // the < would be read as a comparison.
    cIPort<cImg>& input() { return this->m_group.template getPort<0>(); }
};

// A second specialisation is needed because the frame's constructor takes one name more here, and
// because there are two ports to hand out.
template <typename F, typename Out>
class Frame<F, Out, cImg, cImg> : public cFunctorStationT<F, Out, cImg, cImg>
{
public:
    Frame()
        : cFunctorStationT<F, Out, cImg, cImg>(QStringLiteral("img1"), QStringLiteral("img2"), QStringLiteral("out"),
                                               QString())
    {
    }
    F& functor() { return this->m_functor; }
    cIPort<cImg>& first() { return this->m_group.template getPort<0>(); }
    cIPort<cImg>& second() { return this->m_group.template getPort<1>(); }
};

// The second input is optional: the group runs without it.
class OptionalPairStation : public cFunctorStationT<PairFunctor, cImg, cImg, cImg>
{
public:
    // The second port is passed as a whole specification instead of a name, which is why this
    // station doesn't use Frame. The base is not dependent here, so its short name and m_functor
    // work without qualification.
    OptionalPairStation() : cFunctorStationT(QStringLiteral("img1"), optional("img2"), QStringLiteral("out"), QString())
    {
    }
    PairFunctor& functor() { return m_functor; }

private:
    // Static, because it is called while the arguments for the base constructor are built and the
    // object does not exist yet.
    static cIPortSpec optional(const char* i_name)
    {
        cIPortSpec spec(i_name);
        spec.required = false;
        return spec;
    }
};

// The three void arguments select the form of the frame without output and inputs, whose
// constructor takes no port names.
class PortlessStation : public cFunctorStationT<PortlessFunctor, void, void, void>
{
public:
    PortlessStation() : cFunctorStationT(QString()) {}
    PortlessFunctor& functor() { return m_functor; }
};

// The second argument is the output type. It decides more than the port: image results are tested
// for validity and hand the functor's kinds to the input, int and double results do neither.
typedef Frame<MakeFunctor, cImg, cImg, void> MakeStation;
typedef Frame<PassFunctor, cImg, cImg, void> PassStation;
typedef Frame<PairFunctor, cImg, cImg, cImg> PairStation;
typedef Frame<WidthFunctor, int, cImg, void> WidthStation;
typedef Frame<RatioFunctor, double, cImg, cImg> RatioStation;
typedef Frame<BrokenFunctor, cImg, cImg, void> BrokenStation;
typedef Frame<CornerFunctor, QVector<c2DPoint<int>>, cImg, void> CornerStation;
typedef Frame<DiagonalFunctor, QVector<c2DLine<float>>, cImg, void> DiagonalStation;
typedef Frame<cExtractChannelFunctor, cImg, cImg, void> ExtractStation;
typedef Frame<cMultiplyConstantWithImageFunctor, cImg, cImg, void> MultiplyStation;

// Sends a small image per cycle, stamped with the cycle.
class ImageSource : public cDataSourceStation
{
public:
    ImageSource() : cDataSourceStation(QString()) {}
    bool supportsPause() const override { return true; }
    bool createData() override
    {
        // The cycle counter makes the stamps of successive images differ. The image and its finish
        // share one stamp, and the finish comes last, after all data of that stamp.
        const cBufferStamp stamp(getCycleCounter(), 0);
        out.send(cImg(cImgType::UInt8, 4, 4, 1), stamp);
        out.sendFinish(stamp);
        return true;
    }
    cOPort<cImg> out{this, QStringLiteral("img"), 5};
};

// Has the same type as the list that the input ports return, so the two can be compared directly.
typedef QList<QPair<cImgType::ImageTypes, unsigned>> Formats;

// Sets a value for each attribute that the frame is expected to carry over or leave out. The
// numbers differ from each other, so a mix-up of frame index and frame count would show.
cImg namedImage(cImgType::ImageTypes i_type, unsigned i_width, unsigned i_channels = 1)
{
    cImg image(i_type, i_width, 3, i_channels);
    image.setName(QStringLiteral("frame"));
    image.setFrameIndex(7);
    image.setNumFrames(9);
    image.setImgAttr(QStringLiteral("exposure"), new cDataValObj<double>(2.5, 0));
    return image;
}

class FunctorStation : public ::testing::Test
{
protected:
    // A fresh fixture is built for each test, so this runs many times in one process and
    // registering must tolerate repeats. The types are registered before stations are added by
    // these names, which must match exactly.
    FunctorStation()
    {
        registerOnce<Feeder<cImg>>("pixtest/imageFeeder");
        registerOnce<Recorder<cImg>>("pixtest/imageRecorder");
        registerOnce<Recorder<int>>("pixtest/intRecorder");
        registerOnce<Recorder<double>>("pixtest/doubleRecorder");
        registerOnce<MakeStation>("pixtest/make");
        registerOnce<PassStation>("pixtest/pass");
        registerOnce<PairStation>("pixtest/pair");
        registerOnce<OptionalPairStation>("pixtest/optionalPair");
        registerOnce<WidthStation>("pixtest/width");
        registerOnce<RatioStation>("pixtest/ratio");
        registerOnce<BrokenStation>("pixtest/broken");
        registerOnce<PortlessStation>("pixtest/portless");
        registerOnce<ImageSource>("pixtest/imageSource");
        registerOnce<CornerStation>("pixtest/corners");
        registerOnce<DiagonalStation>("pixtest/diagonals");
        registerOnce<Recorder<QVector<c2DPoint<int>>>>("pixtest/pointsRecorder");
        registerOnce<Recorder<QVector<c2DLine<float>>>>("pixtest/linesRecorder");
        registerOnce<ExtractStation>("pixtest/extract");
        registerOnce<MultiplyStation>("pixtest/multiply");
        // The short name "f" is what the joins below use, as in "f.o1".
        feeder = world.add<Feeder<cImg>>("pixtest/imageFeeder", "f");
    }

    // Delivers one image and runs the world at once. Tests that feed two inputs of one group call
    // the feeder directly instead, so that both images are waiting before the run.
    void send(cOPort<cImg>& i_port, const cImg& i_image, qint64 i_stamp)
    {
        feeder->send(i_port, i_image, i_stamp);
        world.run();
    }

    // Members are built in this order and destroyed in reverse, so the trace lines are collected
    // before the world exists and until after it is gone.
    TraceLines lines;
    StationWorld world;
    Feeder<cImg>* feeder = nullptr;
};

// The kinds are read right after the stations are added, before anything is connected or run. They
// must therefore be set while the station is built.
TEST_F(FunctorStation, ImageOutputsHandTheFunctorsKindsToTheirInputs)
{
    auto* make = world.add<MakeStation>("pixtest/make", "make");
    auto* pair = world.add<PairStation>("pixtest/pair", "pair");
    auto* width = world.add<WidthStation>("pixtest/width", "width");
    auto* pass = world.add<PassStation>("pixtest/pass", "pass");
    const Formats listed{qMakePair(cImgType::UInt8, 1u), qMakePair(cImgType::Float32, 0u)};
    EXPECT_EQ(make->input().getSupportedTypes(), listed);
    EXPECT_EQ(pair->first().getSupportedTypes(), Formats{qMakePair(cImgType::UInt8, 1u)});
    EXPECT_EQ(pair->second().getSupportedTypes(), Formats{qMakePair(cImgType::UInt8, 1u)});
    // Only an image output sets the input's kinds.
    EXPECT_TRUE(width->input().getSupportedTypes().isEmpty());
    // Empty for another reason than the width station: this output is an image, but the functor
    // lists nothing. The tooltip then names all kinds.
    EXPECT_TRUE(pass->input().getSupportedTypes().isEmpty());
    EXPECT_TRUE(pass->input().getTooltip().endsWith(QStringLiteral("All")));

    // Pools: 5 for images, 50000 for values.
    EXPECT_EQ(make->getOutport(QStringLiteral("out"))->getMaxBufferCount(), 5);
    EXPECT_EQ(width->getOutport(QStringLiteral("out"))->getMaxBufferCount(), 50000);
    EXPECT_EQ(make->getPixmapName(), QStringLiteral(":/Resources/54_Station.svg"));
}

TEST_F(FunctorStation, AOneInputResultCarriesTheInputsAttributesAndStamp)
{
    auto* make = world.add<MakeStation>("pixtest/make", "make");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("f.o1", "make.img"));
    ASSERT_TRUE(world.join("make.out", "r.in"));

    // The default factor of 1 keeps the width at 5. The functor returns a brand new image without
    // a name or attributes, so what is checked below must have been added by the frame.
    send(feeder->o1, namedImage(cImgType::UInt8, 5), 40);
    EXPECT_EQ(make->functor().calls, 1);
    ASSERT_EQ(out->items().size(), 1);
    const cImg result = out->items().first().value;
    EXPECT_EQ(out->items().first().stamp, 40);
    EXPECT_EQ(result.getWidth(), 5u);
    EXPECT_EQ(result.getName(), QStringLiteral("frame"));
    EXPECT_EQ(result.getFrameIndex(), 7u);
    EXPECT_EQ(result.getNumFrames(), 9u);
    double exposure = 0;
    EXPECT_TRUE(result.getImgAttributes().getValue(exposure, QStringLiteral("exposure")));
    EXPECT_EQ(exposure, 2.5);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

// Two different ways to send nothing. The pass station gets an invalid image and must not call its
// functor; the make station gets a valid one, calls its functor and drops the invalid result. Each
// has its own feeder port, so each recorder sees only its own stamp.
TEST_F(FunctorStation, NothingIsSentOrTracedForAnInvalidInputOrResult)
{
    auto* pass = world.add<PassStation>("pixtest/pass", "pass");
    // A factor of 0 makes the functor return an invalid image.
    auto* make = world.add<MakeStation>("pixtest/make", "make", "{factor = 0;}");
    auto* passOut = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r1");
    auto* makeOut = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r2");
    ASSERT_TRUE(world.join("f.o1", "pass.img"));
    ASSERT_TRUE(world.join("f.o2", "make.img"));
    ASSERT_TRUE(world.join("pass.out", "r1.in"));
    ASSERT_TRUE(world.join("make.out", "r2.in"));

    send(feeder->o1, cImg(), 1);
    EXPECT_EQ(pass->functor().calls, 0);
    send(feeder->o2, cImg(cImgType::UInt8, 4, 4, 1), 2);
    EXPECT_EQ(make->functor().calls, 1);
    EXPECT_TRUE(passOut->items().isEmpty());
    EXPECT_TRUE(makeOut->items().isEmpty());
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
    // The stamps are finished all the same.
    EXPECT_EQ(passOut->finished(), QList<qint64>{1});
    EXPECT_EQ(makeOut->finished(), QList<qint64>{2});
}

TEST_F(FunctorStation, AResultTakesThePixelsOfTheFrameBeforeAndAnUnsentOneGivesItsBufferBack)
{
    // The output buffer lets go of the frame it carried before the functor
    // runs: once the receiver is done with a frame, the next result is made
    // in the same pixels (one frame's memory in use, still in cache). A
    // result that is not sent hands its buffer back to the pool.
    auto* make = world.add<MakeStation>("pixtest/make", "make");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("f.o1", "make.img"));
    ASSERT_TRUE(world.join("make.out", "r.in"));
    const cImg input(cImgType::UInt8, 61, 37, 1);
    // Kept to read how many buffers are in use at the end, when there is no received item to look
    // at.
    const cOPortBase* port = make->getOutport(QStringLiteral("out"));

    send(feeder->o1, input, 1);
    ASSERT_EQ(out->items().size(), 1);
    // Taken while the recorder still holds the image. After the clear below the address is only
    // compared, never read through.
    const unsigned char* first = out->items().first().value.getConstLine<unsigned char>(0);
    // Drops the receiver's hold on the frame. Without it the pixels would still be in use and the
    // next result would need other memory.
    out->clear();
    for (qint64 stamp = 2; stamp < 5; ++stamp) {
        send(feeder->o1, input, stamp);
        ASSERT_EQ(out->items().size(), 1);
        EXPECT_EQ(out->items().first().value.getConstLine<unsigned char>(0), first) << stamp;
        out->clear();
    }

    make->functor().factor = 0;
    // Twelve results in a row are not sent, far more than the 5 buffers of an image output's pool.
    // If each kept its buffer, the pool would run out before the loop ends.
    for (qint64 stamp = 5; stamp < 17; ++stamp)
        send(feeder->o1, input, stamp);
    EXPECT_TRUE(out->items().isEmpty());
    EXPECT_EQ(port->getUsedBufferCount(), 0);
    make->functor().factor = 1;
    // A valid result must get through again after the dropped ones, and with its own stamp rather
    // than an older one.
    send(feeder->o1, input, 17);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 17);
    // One first call, three in the reuse loop, twelve without a result and this last one make 17.
    // Dropped results were thus really computed and not skipped.
    EXPECT_EQ(make->functor().calls, 17);
    EXPECT_TRUE(lines.errors().isEmpty()) << lines.errors().join('\n').toStdString();
}

// None of the outputs is joined to anything, so a result would have no taker and the work for it
// can be saved.
TEST_F(FunctorStation, WithoutReceiversTheFunctorIsNotCalled)
{
    auto* make = world.add<MakeStation>("pixtest/make", "make");
    auto* pair = world.add<PairStation>("pixtest/pair", "pair");
    auto* width = world.add<WidthStation>("pixtest/width", "width");
    ASSERT_TRUE(world.join("f.o1", "make.img"));
    ASSERT_TRUE(world.join("f.o1", "width.img"));
    ASSERT_TRUE(world.join("f.o1", "pair.img1"));
    ASSERT_TRUE(world.join("f.o2", "pair.img2"));

    feeder->send(feeder->o1, cImg(cImgType::UInt8, 4, 4, 1), 3);
    feeder->send(feeder->o2, cImg(cImgType::UInt8, 4, 4, 1), 3);
    // The expected 3 equals the number of connected stations: leaving out the functor does not
    // mean leaving out the station's turn.
    EXPECT_EQ(world.run(), 3);
    EXPECT_EQ(make->functor().calls, 0);
    // The pair functor notes its inputs first thing in each call, so an empty list means that it
    // was never entered.
    EXPECT_TRUE(pair->functor().firstValid.isEmpty());
    (void)width;
}

// Both inputs carry a name and attributes, and the result has none: with two sources the frame
// prefers neither. A functor that wants attributes on such a result has to set them itself.
TEST_F(FunctorStation, ATwoInputResultHasTheGroupsStampAndNoAttributes)
{
    auto* pair = world.add<PairStation>("pixtest/pair", "pair");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("f.o1", "pair.img1"));
    ASSERT_TRUE(world.join("f.o2", "pair.img2"));
    ASSERT_TRUE(world.join("pair.out", "r.in"));

    // Both images are sent with the same stamp before the world runs, so the group is complete and
    // runs once.
    feeder->send(feeder->o1, namedImage(cImgType::UInt8, 5), 50);
    feeder->send(feeder->o2, namedImage(cImgType::UInt8, 2), 50);
    EXPECT_EQ(world.run(), 1);
    ASSERT_EQ(out->items().size(), 1);
    EXPECT_EQ(out->items().first().stamp, 50);
    const cImg result = out->items().first().value;
    // 5 + 2 + 1 from the functor's sum.
    EXPECT_EQ(result.getWidth(), 8u);
    EXPECT_TRUE(result.getName().isEmpty());
    EXPECT_EQ(result.getImgAttributes().getNumEntries(), 0u);
    EXPECT_EQ(pair->functor().firstValid, QList<bool>{true});
    EXPECT_EQ(pair->functor().secondValid, QList<bool>{true});
}

// With two inputs the functor is called although one image is invalid. A functor used with an
// optional input must therefore test that image before reading from it.
TEST_F(FunctorStation, AnInputWithoutACurrentBufferGivesTheFunctorAnInvalidImage)
{
    auto* pair = world.add<OptionalPairStation>("pixtest/optionalPair", "pair");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    // Only the first input is connected: the group runs without the second.
    ASSERT_TRUE(world.join("f.o1", "pair.img1"));
    ASSERT_TRUE(world.join("pair.out", "r.in"));

    send(feeder->o1, cImg(cImgType::UInt8, 5, 1, 1), 60);
    EXPECT_EQ(pair->functor().firstValid, QList<bool>{true});
    EXPECT_EQ(pair->functor().secondValid, QList<bool>{false});
    ASSERT_EQ(out->items().size(), 1);
    // The missing image adds a width of 0: 5 + 0 + 1 = 6.
    EXPECT_EQ(out->items().first().value.getWidth(), 6u);
}

TEST_F(FunctorStation, ValueOutputsAreSentWithoutAValidityTest)
{
    world.add<WidthStation>("pixtest/width", "width");
    world.add<RatioStation>("pixtest/ratio", "ratio");
    auto* widths = world.add<Recorder<int>>("pixtest/intRecorder", "ri");
    auto* ratios = world.add<Recorder<double>>("pixtest/doubleRecorder", "rd");
    ASSERT_TRUE(world.join("f.o1", "width.img"));
    ASSERT_TRUE(world.join("f.o1", "ratio.img1"));
    ASSERT_TRUE(world.join("f.o2", "ratio.img2"));
    ASSERT_TRUE(world.join("width.out", "ri.in"));
    ASSERT_TRUE(world.join("ratio.out", "rd.in"));

    feeder->send(feeder->o1, cImg(cImgType::UInt8, 6, 2, 1), 70);
    feeder->send(feeder->o2, cImg(cImgType::UInt8, 4, 2, 1), 70);
    // Stamp 70 is processed completely before the invalid image is sent, so the received items
    // have a fixed order.
    world.run();
    // An invalid image reaches the functor, and its answer is sent.
    feeder->send(feeder->o1, cImg(), 80);
    world.run();
    ASSERT_EQ(widths->items().size(), 2);
    EXPECT_EQ(widths->items().at(0).value, 6);
    EXPECT_EQ(widths->items().at(0).stamp, 70);
    // The value from the invalid image is sent like any other. A receiver has to know which values
    // mean "no result", since the frame does not filter them.
    EXPECT_EQ(widths->items().at(1).value, -1);
    EXPECT_EQ(widths->items().at(1).stamp, 80);
    // Stamp 80 goes to the first input only. The test leaves open whether the ratio group answers
    // it, and so looks just at the first item.
    ASSERT_GE(ratios->items().size(), 1);
    EXPECT_EQ(ratios->items().first().value, 1.5);
    EXPECT_EQ(ratios->items().first().stamp, 70);
}

TEST_F(FunctorStation, PointAndLineListsLeaveWithTheInputsStamp)
{
    world.add<CornerStation>("pixtest/corners", "corners");
    world.add<DiagonalStation>("pixtest/diagonals", "diagonals");
    auto* points = world.add<Recorder<QVector<c2DPoint<int>>>>("pixtest/pointsRecorder", "rp");
    // Hides the fixture's member of the same name inside this test, so the trace lines can't be
    // reached by that name here.
    auto* lines = world.add<Recorder<QVector<c2DLine<float>>>>("pixtest/linesRecorder", "rl");
    ASSERT_TRUE(world.join("f.o1", "corners.img"));
    ASSERT_TRUE(world.join("f.o1", "diagonals.img"));
    ASSERT_TRUE(world.join("corners.out", "rp.in"));
    ASSERT_TRUE(world.join("diagonals.out", "rl.in"));

    send(feeder->o1, cImg(cImgType::UInt8, 5, 3, 1), 90);
    ASSERT_EQ(points->items().size(), 1);
    EXPECT_EQ(points->items().first().stamp, 90);
    const QVector<c2DPoint<int>> corners = points->items().first().value;
    ASSERT_EQ(corners.size(), 4);
    // Index 2 is the corner opposite the origin, the one where both the width and the height
    // enter: 5 - 1 = 4 and 3 - 1 = 2.
    EXPECT_EQ(corners.at(2).getX(), 4);
    EXPECT_EQ(corners.at(2).getY(), 2);
    ASSERT_EQ(lines->items().size(), 1);
    EXPECT_EQ(lines->items().first().stamp, 90);
    const QVector<c2DLine<float>> diagonals = lines->items().first().value;
    ASSERT_EQ(diagonals.size(), 2);
    // The second diagonal starts at the right edge, so its x is the full width of 5.
    EXPECT_EQ(diagonals.at(1).getStartPoint().getX(), 5.0f);
}

TEST_F(FunctorStation, TheDisplayFunctorsRunInTheFrame)
{
    // Channels count from 0, so channel 1 is the second byte of each pixel.
    auto* extract = world.add<ExtractStation>("pixtest/extract", "extract", "{channelID = 1;}");
    auto* multiply = world.add<MultiplyStation>("pixtest/multiply", "multiply", "{constant = 2.0;}");
    auto* extracted = world.add<Recorder<cImg>>("pixtest/imageRecorder", "re");
    auto* multiplied = world.add<Recorder<cImg>>("pixtest/imageRecorder", "rm");
    ASSERT_TRUE(world.join("f.o1", "extract.img"));
    ASSERT_TRUE(world.join("f.o2", "multiply.img"));
    ASSERT_TRUE(world.join("extract.out", "re.in"));
    ASSERT_TRUE(world.join("multiply.out", "rm.in"));
    // Extraction takes every image; multiplication lists its four kinds.
    EXPECT_TRUE(extract->input().getSupportedTypes().isEmpty());
    // The order of the list matters in this comparison, and each kind is listed with exactly one
    // channel.
    EXPECT_EQ(multiply->input().getSupportedTypes(),
              (Formats{qMakePair(cImgType::UInt8, 1u), qMakePair(cImgType::UInt16, 1u),
                       qMakePair(cImgType::SInt16, 1u), qMakePair(cImgType::Float32, 1u)}));

    // A colour image of this type has three bytes per pixel although its channel count is given as
    // 1. Two pixels in one row therefore take six bytes.
    cImg colour(cImgType::RGB24, 2, 1, 1);
    unsigned char* rgb = colour.getPixel<unsigned char>(0, 0);
    // The pixels are (10, 20, 30) and (40, 50, 60). All six values differ, so a wrong channel or a
    // wrong step between pixels would show. The second bytes, 20 and 50, are the expected result.
    rgb[0] = 10, rgb[1] = 20, rgb[2] = 30, rgb[3] = 40, rgb[4] = 50, rgb[5] = 60;
    send(feeder->o1, colour, 1);
    cImg grey(cImgType::UInt8, 2, 1, 1);
    grey.getPixel<unsigned char>(0, 0)[0] = 21;
    grey.getPixel<unsigned char>(0, 0)[1] = 200;
    send(feeder->o2, grey, 2);

    ASSERT_EQ(extracted->items().size(), 1);
    const cImg channel = extracted->items().first().value;
    EXPECT_TRUE(channel.isKindOf(cImgType::UInt8));
    EXPECT_EQ(channel.getConstPixel<unsigned char>(0, 0)[0], 20);
    EXPECT_EQ(channel.getConstPixel<unsigned char>(1, 0)[0], 50);
    ASSERT_EQ(multiplied->items().size(), 1);
    const cImg product = multiplied->items().first().value;
    // 21 * 2 = 42 fits. The next pixel would be 200 * 2 = 400, which is clamped to 255; wrapping
    // would give 144.
    EXPECT_EQ(product.getConstPixel<unsigned char>(0, 0)[0], 42);
    EXPECT_EQ(product.getConstPixel<unsigned char>(1, 0)[0], 255);
    // The input is left as it was.
    EXPECT_EQ(grey.getConstPixel<unsigned char>(0, 0)[0], 21);
}

TEST_F(FunctorStation, EditsOfThePublishedParametersReachTheFunctor)
{
    auto* make = world.add<MakeStation>("pixtest/make", "make", "{factor = 3;}");
    auto* out = world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("f.o1", "make.img"));
    ASSERT_TRUE(world.join("make.out", "r.in"));
    // The text given when the station was added has already been applied, before any image is
    // processed.
    EXPECT_EQ(make->functor().factor, 3);
    // The defaults hold the value the functor had when it was made.
    int defaultFactor = 0;
    // The default stays 1 although the functor now holds 3. The defaults must therefore have a
    // copy of the value and not a leaf that refers to the member.
    EXPECT_TRUE(make->getDefaultParams().getValue(defaultFactor, QStringLiteral("factor")));
    EXPECT_EQ(defaultFactor, 1);

    send(feeder->o1, cImg(cImgType::UInt8, 2, 2, 1), 1);
    // Applies new parameters to the existing station. The functor object stays the same, and the
    // next call reads the new value through the published leaf.
    make->initialize(mapOf("{factor = 5;}"));
    EXPECT_EQ(make->functor().factor, 5);
    send(feeder->o1, cImg(cImgType::UInt8, 2, 2, 1), 2);
    ASSERT_EQ(out->items().size(), 2);
    // Width 2 times 3 is 6, and after the edit 2 times 5 is 10. The first image keeps its width,
    // as it was made before the edit.
    EXPECT_EQ(out->items().at(0).value.getWidth(), 6u);
    EXPECT_EQ(out->items().at(1).value.getWidth(), 10u);
}

// The functor lists a kind, but there is no port to hand it to. Publishing parameters works the
// same with or without ports.
TEST_F(FunctorStation, TheFrameWithoutPortsOnlyPublishesTheFunctorsParameters)
{
    auto* portless = world.add<PortlessStation>("pixtest/portless", "portless", "{gain = 0.25;}");
    EXPECT_EQ(portless->functor().gain, 0.25);
    EXPECT_EQ(portless->getNumInports(), 0);
    EXPECT_EQ(portless->getNumOutports(), 0);
}

TEST_F(FunctorStation, AThrowingFunctorStopsTheProjectWithAnErrorOfTheStation)
{
    world.add<ImageSource>("pixtest/imageSource", "src", "{dataRate = 50.0;}");
    world.add<BrokenStation>("pixtest/broken", "broken");
    world.add<Recorder<cImg>>("pixtest/imageRecorder", "r");
    ASSERT_TRUE(world.join("src.img", "broken.img"));
    ASSERT_TRUE(world.join("broken.out", "r.in"));
    // The handler may run in a worker thread while the test thread reads the list, so both take
    // this lock.
    std::mutex mutex;
    QList<cError> errors;
    // Destroying the context ends the connection. It is declared after the mutex and the list, so
    // it is destroyed first and the handler can't be called with references to dead locals. The
    // manager lives longer than this test.
    QObject context;
    // The direct connection runs the handler in the thread that emits the signal. A queued one
    // would need an event loop in this thread to deliver the error.
    QObject::connect(&cProjectManager::instance(), &cProjectManager::exceptionOccured, &context,
                     [&](const cError& e) {
                         std::lock_guard<std::mutex> lock(mutex);
                         errors.append(e);
                     },
                     Qt::DirectConnection);
    // Set up before the start, so a stop that comes at once is not missed.
    QSignalSpy stopped(world.project, &cProject::stopped);

    world.project->startProject(0);
    // The project runs in its own time, so the test waits for the signal instead of assuming a
    // delay. The next wait lets the source finish too, before the trace lines are counted.
    ASSERT_TRUE(waitUntil([&] { return stopped.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return flowcoreInternal::getFinishedSources(*world.project) == 1; }));
    // The source adds its own pause when it sees the stop.
    EXPECT_TRUE(flowcoreInternal::getStopReasons(*world.project) & StopReasonEndOfData);
    // Every frame that fails before the stop takes hold asks for the stop
    // once: under load more than one frame of the source gets there.
    const int stopLines =
        lines.errors().filter(QStringLiteral("Project is going to stop because a callback could not be processed")).size();
    // The exact number depends on timing, so only the lower bound is fixed.
    EXPECT_GE(stopLines, 1);
    // Whatever the number is, the two kinds of line must come in equal amounts: one request to
    // stop for each reported failure.
    EXPECT_EQ(stopLines,
              lines.errors().filter(QStringLiteral("ErrorLevelException,DataflowStateCallback,broken: functor broke")).size());
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(errors.size(), 1);
    // The exception's text becomes the message, and the name of the station whose functor threw
    // becomes the origin, not that of the source which sent the image.
    EXPECT_EQ(errors.first().getErrorLevel(), cError::ErrorLevelException);
    EXPECT_EQ(errors.first().getMessage(), QStringLiteral("functor broke"));
    EXPECT_EQ(errors.first().getOrigin(), QStringLiteral("broken"));
    EXPECT_GE(lines.errors().filter(QStringLiteral("ErrorLevelException,DataflowStateCallback,broken: functor broke")).size(),
              1)
        << lines.errors().join('\n').toStdString();
}

} // namespace
