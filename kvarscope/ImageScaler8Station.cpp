/*
 * Passes an image on with both sides rounded down to a multiple of 8, scaling the picture rather
 * than cropping it.
 */
#include "kvarscope/ImageScaler8Station.h"

#include "basecore/cTracer.h"
#include "pixcore/cImgScalerFunctor.h"

ImageScaler8Station::ImageScaler8Station()
{
    m_group.registerOutPorts({&m_out});
}

ImageScaler8Station::~ImageScaler8Station() = default;

void ImageScaler8Station::process(cBufferT<cImg>* i_img)
{
    if (!i_img)
        return;
    const cImg& src = i_img->getValue();
    const cBufferStamp stamp = i_img->getStamp();
    const unsigned w = src.getWidth();
    const unsigned h = src.getHeight();
    // An image of 0 x 0 also meets this test and goes out unchanged.
    if (w % 8 == 0 && h % 8 == 0) {
        m_out.send(src, stamp);
        return;
    }
    // The scaler cannot make an empty image: a side below 8 is dropped.
    if (w < 8 || h < 8) {
        cTracer::cerr << "ImageScaler8Station: image smaller than 8 x 8 dropped: " << w << " x " << h;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return;
    }
    cImgScalerFunctor scaler;
    // The integer division drops the remainder: 1283 x 725 becomes 1280 x 720.
    scaler.width = w / 8 * 8;
    scaler.height = h / 8 * 8;
    cImg scaled = scaler(src);
    scaled.setFrameIndex(src.getFrameIndex());
    m_out.send(std::move(scaled), stamp);
}
