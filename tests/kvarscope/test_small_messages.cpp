// Debug patches (id 43) into 11 x 11 images, and the fixed-size messages:
// UWB (45), motion state (38) and GPIO (36, 42).

#include "kvarscope/converters/DebugPatchListConverter.h"
#include "kvarscope/converters/GpioStatusConverter.h"
#include "kvarscope/converters/StartStopDetectorResultConverter.h"
#include "kvarscope/converters/UWBDataConverter.h"

#include "resultPayloads.h"

#include "pixcore/cImgType.h"

#include <gtest/gtest.h>

using namespace kvartest;

namespace {

// The converter takes as many patches as both the count n and the bytes allow. After the 4 bytes
// of n each patch needs 252 bytes, of which 11 * 11 * 2 = 242 are pixels. With 252 + 126 bytes
// left, 378 / 252 gives one patch even though n is 2.
TEST(DebugPatches, CompletePatchesBecomeImagesByTable)
{
    const QVector<PatchFields> two = {{7, -3, 0}, {8, 9, 500}};
    struct Case
    {
        const char* name;
        cPayload payload;
        bool accepted;
        int patches;
    };
    // A huge n must not size the list: 0xFFFFFFFF over one patch still gives one. Three bytes are
    // too short even for n, yet the message is accepted with no patches, while an empty payload is
    // refused.
    const Case cases[] = {
        {"n = 0", debugPatches(0, {}), true, 0},
        {"two patches", debugPatches(2, two), true, 2},
        {"1.5 patches of bytes: the complete one", debugPatches(2, two).sizedTo(4 + 252 + 126), true, 1},
        {"a patch short of its two unread bytes is left out", debugPatches(1, {two[0]}).sizedTo(4 + 250), true, 0},
        {"n = 1 over two patches of bytes", debugPatches(1, two), true, 1},
        {"a huge n over one patch", debugPatches(0xFFFFFFFFu, {two[0]}), true, 1},
        {"3 bytes", cPayload().zeros(3), true, 0},
        {"no payload", cPayload(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugPatchListConverter converter;
        DebugPatchList list;
        // Four stale entries go in, so the size check below shows that convert replaces the list,
        // also when it refuses the message.
        list.patches.resize(4);
        EXPECT_EQ(converter.convert(c.payload.msg(43), list), c.accepted);
        ASSERT_EQ(list.patches.size(), c.patches);
        for (int i = 0; i < c.patches; ++i) {
            SCOPED_TRACE(i);
            const DebugPatch& patch = list.patches[i];
            EXPECT_EQ(patch.patchId, two[i].patchId);
            EXPECT_EQ(patch.patchInfo, two[i].patchInfo);
            EXPECT_EQ(patch.padWord, 0);
            const cImg& image = patch.image;
            // Type and size are asserted before pixels are read as quint16. The value at x = 2, y
            // = 1 must lie 11 + 2 = 13 above the patch's first one.
            ASSERT_TRUE(image.isKindOf(cImgType::UInt16));
            ASSERT_EQ(image.getWidth(), 11u);
            ASSERT_EQ(image.getHeight(), 11u);
            ASSERT_EQ(image.getNumChannels(), 1u);
            // The pixels count up row by row from the patch's first value.
            for (unsigned y = 0; y < 11; ++y)
                for (unsigned x = 0; x < 11; ++x)
                    ASSERT_EQ(*image.getConstPixel<quint16>(x, y), two[i].firstPixel + 11 * y + x) << x << "," << y;
        }
    }
}

// Runs each message through the converter chosen by its id and compares the fields as one list of
// words.
TEST(FixedSizeMessages, LengthsAndFieldsByTable)
{
    struct Case
    {
        const char* name;
        unsigned id;
        cPayload payload;
        bool accepted;
        // The record's words in field order.
        QVector<qint32> fields;
    };
    // UWB needs exactly 16 bytes and GPIO exactly 8. The motion message also passes when empty,
    // which means state 0, and of its 8 bytes only the first word is used. The negative numbers
    // show that distance, state and GPIO value keep their sign.
    const Case cases[] = {
        {"UWB 16 bytes", 45, cPayload().words({3, 12, -250, 1800}), true, {3, 12, -250, 1800}},
        {"UWB 15 bytes", 45, cPayload().words({3, 12, -250, 1800}).sizedTo(15), false, {}},
        {"UWB 17 bytes", 45, cPayload().words({3, 12, -250, 1800}).zeros(1), false, {}},
        {"motion, empty", 38, cPayload(), true, {0}},
        {"motion, 6 bytes", 38, cPayload().words({1}).zeros(2), false, {}},
        {"motion, 8 bytes: the first word", 38, cPayload().words({-1, 5}), true, {-1}},
        {"GPIO 36, 2 0 0 0 1 0 0 0", 36, cPayload().words({2, 1}), true, {2, 1}},
        {"GPIO 42, 2 0 0 0 1 0 0 0", 42, cPayload().words({2, 1}), true, {2, 1}},
        {"GPIO, a negative value", 36, cPayload().words({5, -1}), true, {5, -1}},
        {"GPIO, 7 bytes", 36, cPayload().words({2, 1}).sizedTo(7), false, {}},
        {"GPIO, 9 bytes", 42, cPayload().words({2, 1}).zeros(1), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cMsg msg = c.payload.msg(c.id);
        QVector<qint32> fields;
        bool accepted = false;
        if (c.id == 45) {
            VR_UWB_Data_t uwb;
            accepted = UWBDataConverter().convert(msg, uwb);
            // The casts bring fields of differing types into one vector, so a single comparison
            // serves all three messages.
            fields = {qint32(uwb.anchorIndex), qint32(uwb.tagId), uwb.distance, qint32(uwb.tagHeight)};
        } else if (c.id == 38) {
            MotionState motion;
            // A value that no row expects, so the empty motion message passes only if the
            // converter itself writes 0.
            motion.state = 9;
            accepted = StartStopDetectorResultConverter().convert(msg, motion);
            fields = {motion.state};
        } else {
            // Ids 36 and 42 share this branch and the same converter.
            GpioStatusMsg_t gpio;
            accepted = GpioStatusConverter().convert(msg, gpio);
            fields = {qint32(gpio.gpioIndex), gpio.gpioValue};
        }
        EXPECT_EQ(accepted, c.accepted);
        // For a refused message only the return value is fixed, not what the fields hold
        // afterwards.
        if (c.accepted) {
            EXPECT_EQ(fields, c.fields);
        }
    }
}

} // namespace
