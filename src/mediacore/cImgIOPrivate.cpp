/*
 * Reads and writes single images with FFmpeg and turns to the base class when FFmpeg yields no
 * result. Files pass through decodeFile, images in memory through openImgFromMemoryIntern, and
 * both end in decodeOne, which makes one picture from one packet. Writing runs through encodeFile,
 * which converts the pixels to a format the encoder takes and stores the encoded packet as the
 * file. Helpers report failure by an empty image or false, while exceptions are caught and traced
 * in the three public methods. The handler classes at the end differ only in description, file
 * filter, flags and decoder name.
 */
#include "cImgIOPrivate.h"

#include "ffmpegInput.h"
#include "ffmpegPicture.h"
#include "mediacoreLibrary.h"

#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "flowcore/SEHException.h"

#include <QFile>
#include <QSaveFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstring>
#include <exception>
#include <memory>

namespace {

// Owners of the FFmpeg objects of one call; a codec context is opened and
// freed under the codec lock.
struct CodecCloser
{
    void operator()(AVCodecContext* c) const
    {
        std::lock_guard<std::mutex> lock(mediacore::codecMutex());
        avcodec_free_context(&c);
    }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

struct InputCloser
{
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct PacketFree
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree
{
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct ScalerFree
{
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

bool openCodec(AVCodecContext* i_codec, const AVCodec* i_which)
{
    // The lock covers the opening alone; decoding and encoding run without it.
    std::lock_guard<std::mutex> lock(mediacore::codecMutex());
    return avcodec_open2(i_codec, i_which, nullptr) >= 0;
}

// One packet in, the decoder drained, the picture out as an image.
cImg decodeOne(AVCodecContext* i_codec, AVPacket* i_packet)
{
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!frame || avcodec_send_packet(i_codec, i_packet) < 0)
        return cImg();
    // The null packet tells the decoder that no more input comes, so one that holds pictures back
    // gives out its picture now. A drained decoder takes no further packets, so each context
    // serves a single image.
    avcodec_send_packet(i_codec, nullptr);
    if (avcodec_receive_frame(i_codec, frame.get()) < 0)
        return cImg();
    // Starts as null because no scaler is kept between calls; freeing a null one does nothing.
    SwsContext* scaler = nullptr;
    cImg img = mediacore::frameToImage(frame.get(), 0, scaler);
    sws_freeContext(scaler);
    return img;
}

cImg decodeFile(const QString& i_file)
{
    // Declared first and so destroyed last: the codec parameters used below belong to this input.
    std::unique_ptr<AVFormatContext, InputCloser> input(mediacore::openLocalInput(i_file));
    if (!input || input->nb_streams == 0)
        return cImg();
    const AVCodecParameters* parameters = input->streams[0]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        return cImg();
    CodecPtr codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0 || !openCodec(codec.get(), decoder))
        return cImg();
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    // Only the first packet is read, so a file with several pictures yields its first one.
    if (!packet || av_read_frame(input.get(), packet.get()) < 0)
        return cImg();
    cImg img = decodeOne(codec.get(), packet.get());
    if (img.isValid())
        img.setName(i_file);
    return img;
}

bool encodeFile(const QString& i_file, const cImg& i_image)
{
    // The limits are checked while the sizes are still unsigned, before they are cast to int for
    // FFmpeg.
    if (!i_image.isValid() || i_image.getWidth() > unsigned(mediacore::MaxSide)
        || i_image.getHeight() > unsigned(mediacore::MaxSide))
        return false;
    const QByteArray name = QFile::encodeName(i_file);
    const AVOutputFormat* container = av_guess_format("image2", nullptr, nullptr);
    if (!container)
        return false;
    // For "image2" the codec follows from the file name's extension: "a.png" leads to the PNG
    // encoder, "a.bmp" to the BMP one.
    const AVCodecID id = av_guess_codec(container, "image2", name.constData(), nullptr, AVMEDIA_TYPE_VIDEO);
    const AVCodec* encoder = avcodec_find_encoder(id);
    if (!encoder)
        return false;
    CodecPtr codec(avcodec_alloc_context3(encoder));
    if (!codec)
        return false;
    const int width = int(i_image.getWidth()), height = int(i_image.getHeight());
    codec->codec_id = encoder->id;
    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    codec->width = width;
    codec->height = height;
    // Video encoders want a time base before they open; for a single picture its value has no
    // effect.
    codec->time_base = AVRational{1, 25};
    const AVPixelFormat source = mediacore::pixelFormatOf(i_image);
    if (source == AV_PIX_FMT_NONE)
        return false;
    // The image's own pixel format is kept if the encoder lists it or has no list at all.
    // Otherwise the closest listed format is taken, where a loss of alpha counts only for RGB32
    // images. A palette format is replaced by the first in the list, since the scaler cannot write
    // palettes.
    AVPixelFormat target = source;
    if (const AVPixelFormat* listed = encoder->pix_fmts) {
        bool found = false;
        for (const AVPixelFormat* f = listed; *f != AV_PIX_FMT_NONE; ++f)
            found = found || *f == source;
        if (!found) {
            target = avcodec_find_best_pix_fmt_of_list(listed, source, i_image.isKindOf(cImgType::RGB32), nullptr);
            if (target == AV_PIX_FMT_PAL8)
                target = listed[0];
        }
    }
    codec->pix_fmt = target;
    if (!openCodec(codec.get(), encoder))
        return false;

    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!frame)
        return false;
    frame->format = target;
    frame->width = width;
    frame->height = height;
    // Alignment 1 packs the rows without padding. The pixels are one plain block that the frame
    // does not own by reference, so av_frame_free would not release it.
    if (av_image_alloc(frame->data, frame->linesize, width, height, target, 1) < 0)
        return false;
    // Frees the pixels on each way out. It is declared after the frame and so runs before it,
    // while f still points to a living frame; the first plane's pointer is the start of the whole
    // block.
    struct PictureFree
    {
        AVFrame* f;
        ~PictureFree() { av_freep(&f->data[0]); }
    } picture{frame.get()};
    // Source and target have the same size, so this converts the pixel format only.
    std::unique_ptr<SwsContext, ScalerFree> scaler(
        sws_getContext(width, height, source, width, height, target, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return false;
    // The image's pixels form a single plane, so the other three entries stay null with pitch 0.
    const uint8_t* rows[4] = {i_image.getConstPixelPrivate(0, 0), nullptr, nullptr, nullptr};
    const int pitch[4] = {int(i_image.getYPitch()), 0, 0, 0};
    sws_scale(scaler.get(), rows, pitch, 0, height, frame->data, frame->linesize);

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet || avcodec_send_frame(codec.get(), frame.get()) < 0)
        return false;
    int received = avcodec_receive_packet(codec.get(), packet.get());
    // EAGAIN means that the encoder waits for more input before it gives anything out. The null
    // frame ends the input and makes it release the picture it holds.
    if (received == AVERROR(EAGAIN)) {
        avcodec_send_frame(codec.get(), nullptr);
        received = avcodec_receive_packet(codec.get(), packet.get());
    }
    if (received < 0)
        return false;
    // The packet already holds the complete image file, so no muxer is needed. QSaveFile writes to
    // a temporary file and replaces the target only in commit(), so a failed write leaves an
    // existing image as it was.
    QSaveFile file(i_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char*>(packet->data), packet->size) != packet->size)
        return false;
    return file.commit();
}

void traceFault(const char* i_where, const QString& i_what)
{
    cTracer::cerr << i_where << i_what;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
}

} // namespace

cImgIOPrivate::cImgIOPrivate(const QString& i_description, const QString& i_filter, QFlags<EFileIOFlag> i_flags)
    : cImgIO(i_description, i_filter, i_flags)
{
}

cImg cImgIOPrivate::openImg(const QString& i_file, const cMapObj& i_options)
{
    // The fallback runs inside the try as well, so its exceptions are also caught. An exception
    // from decodeFile skips the fallback and gives an empty image.
    try {
        cImg img = decodeFile(i_file);
        return img.isValid() ? img : cImgIO::openImg(i_file, i_options);
    } catch (const std::exception& e) {
        traceFault("cImgIOPrivate::openImg: ", QString::fromLocal8Bit(e.what()));
    } catch (const SEHException& e) {
        traceFault("cImgIOPrivate::openImg: ", e.what());
    }
    return cImg();
}

cImg cImgIOPrivate::openImgFromMemoryIntern(const char* i_data, unsigned int i_size, const QByteArray& i_decoder,
                                            const cMapObj&)
{
    try {
        // av_new_packet takes an int and adds the padding to it, so the sum must stay within
        // INT_MAX. With a padding of 64 the largest size accepted is 2147483583.
        if (!i_data || i_size == 0 || i_size > unsigned(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
            return cImg();
        const AVCodec* decoder = avcodec_find_decoder_by_name(i_decoder.constData());
        if (!decoder)
            return cImg();
        // There is no container to supply parameters here, so the decoder has to take size and
        // format from the data itself.
        CodecPtr codec(avcodec_alloc_context3(decoder));
        if (!codec || !openCodec(codec.get(), decoder))
            return cImg();
        std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
        // The packet gets its own buffer with the zeroed padding that decoders may read beyond the
        // end, so the caller's data needs no padding.
        if (!packet || av_new_packet(packet.get(), int(i_size)) < 0)
            return cImg();
        std::memcpy(packet->data, i_data, i_size);
        return decodeOne(codec.get(), packet.get());
    } catch (const std::exception& e) {
        traceFault("cImgIOPrivate::openImgFromMemoryIntern: ", QString::fromLocal8Bit(e.what()));
    } catch (const SEHException& e) {
        traceFault("cImgIOPrivate::openImgFromMemoryIntern: ", e.what());
    }
    return cImg();
}

bool cImgIOPrivate::writeImg(const QString& i_file, const cImg& i_image, const cObj* i_options)
{
    try {
        // The base writer is tried only after encodeFile returned false.
        return encodeFile(i_file, i_image) || cImgIO::writeImg(i_file, i_image, i_options);
    } catch (const std::exception& e) {
        traceFault("", QString::fromLocal8Bit(e.what()));
    } catch (const SEHException& e) {
        traceFault("", e.what());
    }
    return false;
}

// Defines a handler's constructor and its memory reader, which adds the fixed decoder name to the
// call.
#define MEDIACORE_BITMAP_HANDLER_BODY(Class, Description, Filter, Flags, Decoder)                            \
    Class::Class() : cImgIOPrivate(QStringLiteral(Description), QStringLiteral(Filter), Flags) {}            \
    cImg Class::openImgFromMemory(const char* i_data, unsigned int i_size, const cMapObj& i_options)         \
    {                                                                                                        \
        return openImgFromMemoryIntern(i_data, i_size, QByteArrayLiteral(Decoder), i_options);               \
    }

// GIF and ICO are declared for reading only; the other five can also be saved.
MEDIACORE_BITMAP_HANDLER_BODY(cBmpIo, "Bitmap Windows Format", "*.bmp", Read | Save, "bmp")
MEDIACORE_BITMAP_HANDLER_BODY(cGifIo, "Graphics Interchange Format", "*.gif", Read, "gif")
MEDIACORE_BITMAP_HANDLER_BODY(cIcoIo, "Icon Format", "*.ico", Read, "ico")
MEDIACORE_BITMAP_HANDLER_BODY(cJpgIo, "Joint Photographic Experts Group", "*.jpg *.jpeg", Read | Save, "jpegls")
MEDIACORE_BITMAP_HANDLER_BODY(cPngIo, "Portable Network Graphics", "*.png", Read | Save, "png")
MEDIACORE_BITMAP_HANDLER_BODY(cTgaIo, "Targa", "*.tga", Read | Save, "targa")
MEDIACORE_BITMAP_HANDLER_BODY(cTifIo, "Tagged Image File Format", "*.tif *.tiff", Read | Save, "tiff")
