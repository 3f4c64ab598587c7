#pragma once
// A decoded FFmpeg picture as an image: the common planar YUV, packed RGB
// and grey formats straight into the image memory through the kit, every
// other format through FFmpeg's scaler. An empty image when the picture has
// a side above MaxSide or the memory cannot be had.

#include "pixcore/cImg.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVFrame;
struct SwsContext;

namespace mediacore {

constexpr int MaxSide = 32768;

// i_codecTag: the stream's codec tag ('Y', '_', '1', '2' gives 16-bit grey
// the range 0..4095). io_scaler is the caller's scaler, kept between calls
// (sws_getCachedContext); the caller frees it.
cImg frameToImage(const AVFrame* i_frame, unsigned int i_codecTag, SwsContext*& io_scaler);

// The FFmpeg pixel format an image type is stored in; AV_PIX_FMT_NONE for
// types FFmpeg has no format of.
AVPixelFormat pixelFormatOf(const cImg& i_image);

} // namespace mediacore
