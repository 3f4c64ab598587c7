// The canvas the data manager sends: the camera image in its top left
// corner, white panel columns beside it. Every frame's canvas must be the
// last one with the new image written over it, and a canvas sent earlier
// must never change while a receiver still holds it.

#include "visDataWorld.h"

#include <cstring>
#include <deque>
#include <string>

using namespace kvartest;

namespace {

// Every frame differs in every pixel, and no pixel is white.
cImg frameImage(unsigned i_width, unsigned i_height, int i_frame, cImgType::ImageTypes i_type)
{
    cImg img(i_type, i_width, i_height, 1);
    const unsigned bytes = i_width * img.getXPitch();
    for (unsigned y = 0; y < i_height; ++y) {
        uchar* line = img.getLine<uchar>(y);
        for (unsigned x = 0; x < bytes; ++x)
            line[x] = uchar((x + 3 * y + 29 * unsigned(i_frame)) % 250);
    }
    return img;
}

// What the canvas must hold, kept by plain row copies.
class CanvasModel
{
public:
    void startLayout(unsigned i_width, unsigned i_height)
    {
        m_canvas = cImg(cImgType::UInt8, i_width, i_height, 1);
        for (unsigned y = 0; y < i_height; ++y)
            std::memset(m_canvas.getLine<uchar>(y), 255, i_width);
    }
    // An image that is lower or higher, wider, or of another type is not copied.
    void write(const cImg& i_image)
    {
        if (!i_image.isKindOf(cImgType::UInt8) || i_image.getHeight() != m_canvas.getHeight() ||
            i_image.getWidth() > m_canvas.getWidth())
            return;
        for (unsigned y = 0; y < i_image.getHeight(); ++y)
            std::memcpy(m_canvas.getLine<uchar>(y), i_image.getConstLine<uchar>(y), i_image.getWidth());
    }
    cImg snapshot() const { return m_canvas.clone(); }

private:
    cImg m_canvas;
};

struct Held
{
    cImg canvas;
    cImg expected;
    std::string frame;
};

using VisDataCanvas = VisDataWorld;

TEST_F(VisDataCanvas, EveryCanvasHoldsItsFrameWhileReceiversKeepEarlierOnes)
{
    struct Step
    {
        const char* name;
        int frames;
        unsigned width;
        unsigned height;
        bool rebuild;
        // Canvases the test keeps while the next frame runs.
        size_t held;
        cImgType::ImageTypes type;
    };
    const Step steps[] = {
        {"a first layout", 1, 160, 120, true, 1, cImgType::UInt8},
        {"the last canvas held", 4, 160, 120, false, 1, cImgType::UInt8},
        {"no canvas held", 4, 160, 120, false, 0, cImgType::UInt8},
        {"three canvases held", 5, 160, 120, false, 3, cImgType::UInt8},
        {"a narrower image", 2, 150, 120, false, 1, cImgType::UInt8},
        {"the full width again", 3, 160, 120, false, 0, cImgType::UInt8},
        {"a lower image, not copied", 1, 160, 110, false, 1, cImgType::UInt8},
        {"another pixel type, not copied", 1, 160, 120, false, 1, cImgType::UInt16},
        {"a wider layout", 1, 200, 120, true, 2, cImgType::UInt8},
        {"two canvases held", 4, 200, 120, false, 2, cImgType::UInt8},
        {"ten canvases held", 14, 200, 120, false, 10, cImgType::UInt8},
        {"all let go", 3, 200, 120, false, 0, cImgType::UInt8},
        {"a layout of the same size", 1, 200, 120, true, 1, cImgType::UInt8},
        {"after it", 3, 200, 120, false, 1, cImgType::UInt8},
    };
    lineList.lineData = {line("1", 0x2), line("2", 0x2)};

    CanvasModel model;
    std::deque<Held> held;
    int frame = 0;
    for (const Step& step : steps) {
        for (int k = 0; k < step.frames; ++k, ++frame) {
            const std::string name = std::string(step.name) + ", frame " + std::to_string(frame);
            SCOPED_TRACE(name);
            lineList.changed = step.rebuild;
            const cImg image = frameImage(step.width, step.height, frame, step.type);
            sendFrame(image);
            const auto received = canvases->items();
            canvases->clear();
            ASSERT_EQ(received.size(), 1);
            const cImg canvas = received.first().value;
            if (step.rebuild) {
                ASSERT_EQ(canvas.getHeight(), step.height);
                ASSERT_GT(canvas.getWidth(), step.width) << "panel columns beside the image";
                model.startLayout(canvas.getWidth(), canvas.getHeight());
            }
            model.write(image);
            const cImg expected = model.snapshot();
            EXPECT_TRUE(canvas == expected);

            held.push_back(Held{canvas, expected, name});
            while (held.size() > step.held)
                held.pop_front();
            for (const Held& earlier : held)
                EXPECT_TRUE(earlier.canvas == earlier.expected) << "the canvas of " << earlier.frame << " changed";
        }
    }
}

} // namespace
