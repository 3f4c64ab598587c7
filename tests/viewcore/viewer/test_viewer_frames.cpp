// Frames through the viewer's mailbox: which pixel types are shown over the
// source's own pixels, and a fast source that never queues frames.

#include "viewcore/cImageWidget.h"
#include "viewcore/cViewerCapture.h"

#include "pixcore/internal/bufferPool.h"

#include "viewer_support.h"

#include <gtest/gtest.h>
#include "basecore/cRect.h"

// Wrapped cases must share the first byte and the pitch of their source, so the frame shows those
// very pixels and copies nothing. The UInt16 case has no matching display format here and must
// come back in a buffer of its own, at the same size.
TEST(ViewerFrames, IdentityDisplaysWrapTheSourcePixels)
{
    const cImg large = filledImg(cImgType::RGB24, 1920, 1080, 7);
    struct Case
    {
        const char* name;
        cImg img;
        bool wrapped;
        QImage::Format format;
        QSize size;
    } cases[] = {
        {"RGB24 1080p", large, true, QImage::Format_RGB888, QSize(1920, 1080)},
        {"641-wide view of it", cImg(large, false, cRect<int>(3, 5, 641, 100)), true, QImage::Format_RGB888,
         QSize(641, 100)},
        {"RGB32", filledImg(cImgType::RGB32, 320, 200, 9), true, QImage::Format_RGBX8888, QSize(320, 200)},
        {"UInt8", filledImg(cImgType::UInt8, 321, 199, 9), true, QImage::Format_Grayscale8, QSize(321, 199)},
        {"UInt16 takes a display pass", filledImg(cImgType::UInt16, 64, 32, 1), false, QImage::Format_Invalid,
         QSize(64, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cViewerFrame frame = cViewerFrame::fromImg(c.img, 11);
        EXPECT_EQ(frame.wrapped, c.wrapped);
        EXPECT_EQ(frame.image.size(), c.size);
        EXPECT_EQ(frame.stamp, 11);
        EXPECT_EQ(frame.pixelType, int(c.img.getImgType()->getTypeId()));
        EXPECT_EQ(frame.sourceBits, c.img.getConstLine<uchar>(0));
        if (c.wrapped) {
            EXPECT_EQ(frame.image.format(), c.format);
            EXPECT_EQ(frame.image.constBits(), c.img.getConstLine<uchar>(0));
            // The pitch has to come from the image. A row of 641 RGB24 pixels holds 1923 bytes,
            // and a QImage built without an explicit pitch would assume rows padded to 1924.
            EXPECT_EQ(frame.image.bytesPerLine(), int(c.img.getYPitch()));
        } else {
            EXPECT_NE(frame.image.constBits(), c.img.getConstLine<uchar>(0));
        }
    }
}

TEST(ViewerFrames, DisplaySettingsOtherThanIdentityTakeADisplayPass)
{
    cImg grey = filledImg(cImgType::UInt8, 64, 64, 50);
    // UInt8 is wrapped in the test above, so the range of 0 to 100 is what forces the conversion
    // here.
    grey.setRange(0, 100);
    const cViewerFrame frame = cViewerFrame::fromImg(grey, 0);
    EXPECT_FALSE(frame.wrapped);
    EXPECT_FALSE(frame.image.isNull());
    // An image without pixels gives an unwrapped frame and no failure.
    EXPECT_FALSE(cViewerFrame::fromImg(cImg(), 0).wrapped);
}

TEST(ViewerFrames, PresentationRecordsTheWrappedFrame)
{
    cImageWidget widget;
    cViewerCapture capture;
    capture.attach(&widget);
    const cImg img = filledImg(cImgType::RGB24, 1920, 1080, 3);
    widget.postImage(img, 42);
    presentNow(widget);
    ASSERT_EQ(capture.presentationCount(), 1u);
    const cViewerPresentation shown = capture.last();
    EXPECT_EQ(shown.stamp, 42);
    EXPECT_EQ(shown.size, QSize(1920, 1080));
    EXPECT_EQ(shown.pixelType, int(cImgType::RGB24));
    EXPECT_TRUE(shown.wrapped);
    EXPECT_EQ(shown.bits, img.getConstLine<uchar>(0));
    EXPECT_EQ(shown.superseded, 0u);
}

TEST(ViewerFrames, FastSourceKeepsTheLatestFrameAndReleasesTheRest)
{
    cImageWidget widget;
    cViewerCapture capture;
    capture.attachAll();
    // Warm the pool with the geometry the source sends.
    for (int i = 0; i < 4; ++i)
        widget.postImage(filledImg(cImgType::RGB24, 640, 480, 0), i);
    presentNow(widget);
    // Both baselines are read after the warm-up, which has itself allocated buffers and replaced
    // frames that were never presented.
    const quint64 allocations = pixcoreInternal::bufferAllocations();
    const quint64 supersededBefore = widget.supersededCount();
    int mostHeld = 0;
    for (int i = 0; i < 1000; ++i) {
        widget.postImage(filledImg(cImgType::RGB24, 640, 480, static_cast<unsigned char>(i)), 100 + i);
        mostHeld = std::max(mostHeld, widget.heldFrameCount());
    }
    // That is one frame on display and one waiting in the mailbox.
    EXPECT_LE(mostHeld, 2);
    // The warm-up frame has been presented, so the first post finds the mailbox empty. The other
    // 999 each replace the one before.
    EXPECT_EQ(widget.supersededCount() - supersededBefore, 999u);
    // The pool served every frame from what the replaced ones gave back.
    EXPECT_LE(pixcoreInternal::bufferAllocations() - allocations, 2u);
    presentNow(widget);
    // The last post has i = 999 and so stamp 100 + 999 = 1099.
    EXPECT_EQ(capture.last().stamp, 1099);
    EXPECT_EQ(capture.last().superseded, 999u);
    // One presentation comes from the warm-up and one from the whole burst.
    EXPECT_EQ(capture.presentations().size(), 2);
}

TEST(ViewerFrames, CaptureKeepsTheLastSixteenAndFollowsNewWidgets)
{
    cViewerCapture capture;
    // Attaching comes before the widget exists, so the capture has to pick up widgets built later.
    capture.attachAll();
    cImageWidget widget;
    for (int i = 0; i < 20; ++i) {
        widget.postImage(filledImg(cImgType::UInt8, 8, 8, 0), i);
        presentNow(widget);
    }
    EXPECT_EQ(capture.presentationCount(), 20u);
    // The count runs on to 20 while the list stays bounded. Stamps 0 to 19 were shown, so the
    // oldest of the last sixteen is 4.
    ASSERT_EQ(capture.presentations().size(), cViewerCapture::KeptPresentations);
    EXPECT_EQ(capture.presentations().first().stamp, 4);
    EXPECT_EQ(capture.render(QSize(16, 16)).size(), QSize(16, 16));
}
