#pragma once
// Histogram equalisation: the grey values of a UInt8 or UInt16 image spread
// over the type's whole range by their cumulative histogram; an RGB24 image
// is equalised in the value channel of its HSV form.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <memory>

class cImg;
class cWorkBuffer;

namespace cipp {

class PIXCORE_EXPORT cEqualizeHistFunctor : public cImgFunctor
{
public:
    cEqualizeHistFunctor();
    // Copies take the scratch array's contents too.
    cEqualizeHistFunctor(const cEqualizeHistFunctor& other);
    cEqualizeHistFunctor& operator=(const cEqualizeHistFunctor& other);
    ~cEqualizeHistFunctor() override;

    // A new image of the input's type and size; throws std::runtime_error.
    cImg operator()(const cImg& image);

private:
    cImg apply8(const cImg& image);
    cImg apply16(const cImg& image);
    cImg applyRGB24(const cImg& image);
    template <typename T>
    cImg equalise(const cImg& image);

    // The histogram's work memory, kept from frame to frame.
    std::unique_ptr<cWorkBuffer> scratch;
};

} // namespace cipp
