/*
 * Holds the work shared by the HSV functors: check the input, make a result like it, run a kit
 * primitive over it in strips and check the joint status. bindNumThreads also serves the CMYK
 * functor.
 */
#include "stripConversion.h"

#include "pixcore/cImgFunctor.h"
#include "pixcore/runStripParallel.h"

#include "../filter/filterSupport.h"
#include "../functorChecks.h"

namespace stripConversion {

void bindNumThreads(cObj* io_params, int& io_numThreads)
{
    filterSupport::bindValue(io_params, io_numThreads, QStringLiteral("numThreads"));
}

cImg convertBytes(const cImgFunctor& i_functor, const cImg& i_input, int i_numThreads, BytePrimitive i_rgb24,
                  BytePrimitive i_rgb32, const char* i_where)
{
    functorChecks::checkImage(i_functor, i_input, i_where);
    cImg result = filterSupport::newLike(i_input);
    IppStatus status;
    // Any channel count but 3 takes the second path, so a functor that calls this must accept only
    // three- and four-channel byte images.
    if (i_input.getNumChannels() == 3) {
        status = runStripParallel(i_input, result, i_numThreads, i_rgb24);
    } else {
        // The AC4 forms leave the fourth byte alone.
        ippiSet_8u_C4CR(255, result.getPixel<Ipp8u>(0, 0) + 3, int(result.getYPitch()),
                        functorChecks::roiOf(result));
        // i_rgb32 must be an AC4 form: one that writes four channels would overwrite the 255 set
        // above.
        status = runStripParallel(i_input, result, i_numThreads, i_rgb32);
    }
    functorChecks::checkStatus(status, i_where);
    return result;
}

} // namespace stripConversion
