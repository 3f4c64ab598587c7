/*
 * Encodes images into a video file through FFmpeg, and lists the encoders and file filters to
 * choose from. open takes the container from the file's suffix and the encoder from the settings,
 * then writes the header. writeFrame converts an image to the encoder's pixel format, sends it and
 * writes the packets that come out; close fetches the delayed ones and writes the trailer. The
 * first image, given to open, fixes size and pixel format for the whole file. release undoes
 * whatever open got done, and open, close and the destructor share it. The encoder last opened per
 * container is remembered for the whole process.
 */
#include "cFFMpegWriter.h"

#include "ffmpegLog.h"
#include "ffmpegPicture.h"
#include "mediacoreLibrary.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cRange.h"
#include "basecore/cTracer.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

void writerLog(void*, int level, const char* format, va_list args)
{
    mediacore::forwardLog(mediacore::ETrace::RecorderFFmpegError, mediacore::ETrace::RecorderFFmpegDebug, level, format,
                          args);
}

// The encoder last opened for each container, listed first in its encoder
// list: FFmpeg's own format descriptions are constant.
struct cLastEncoders
{
    // Guards byContainer, which writers on different threads may reach at once.
    std::mutex mutex;
    std::map<std::string, std::string> byContainer;
};

// A local static is built on first use, and the language makes that safe between threads.
cLastEncoders& lastEncoders()
{
    static cLastEncoders s_encoders;
    return s_encoders;
}

// Called by open after success, so an encoder that failed to open is not offered first next time.
void rememberEncoder(const char* i_container, const char* i_encoder)
{
    cLastEncoders& encoders = lastEncoders();
    std::lock_guard<std::mutex> lock(encoders.mutex);
    encoders.byContainer[i_container] = i_encoder;
}

// Null if nothing has been opened for this container yet, or if FFmpeg does not know the name.
const AVCodec* lastEncoderOf(const AVOutputFormat* i_format)
{
    cLastEncoders& encoders = lastEncoders();
    std::lock_guard<std::mutex> lock(encoders.mutex);
    auto found = encoders.byContainer.find(i_format->name);
    return found == encoders.byContainer.end() ? nullptr : avcodec_find_encoder_by_name(found->second.c_str());
}

// Passes on the suffix alone: for "clip.avi" FFmpeg sees ".avi", so nothing else in the name, such
// as a "%d", sways the choice.
const AVOutputFormat* containerOf(const QString& i_file)
{
    const QByteArray extension = (QStringLiteral(".") + QFileInfo(i_file).suffix()).toLocal8Bit();
    return av_guess_format(nullptr, extension.constData(), nullptr);
}

// Gives the default without settings or when the read fails; it is assigned again then, whatever
// getValue left in value.
template <typename T>
T setting(const cObj* i_settings, const char* i_key, T i_default)
{
    T value = i_default;
    if (i_settings && !i_settings->getValue<T>(value, QString::fromLatin1(i_key)))
        value = i_default;
    return value;
}

bool isNamed(const AVOutputFormat* i_format, const char* i_name)
{
    return std::strcmp(i_format->name, i_name) == 0;
}

// Picks the pixel format the encoder is to be fed with. Raw video keeps the image's own format
// unless the container dictates one; other encoders get the closest match from their list.
// o_swapRgb reports that red and blue change places, which openEncoder needs for the codec tag.
AVPixelFormat encoderFormat(const AVCodec* i_encoder, const AVOutputFormat* i_container, const cImg& i_first,
                            bool& o_swapRgb)
{
    const AVPixelFormat m = mediacore::pixelFormatOf(i_first);
    o_swapRgb = false;
    if (i_encoder->id == AV_CODEC_ID_RAWVIDEO) {
        // Raw AVI rows store blue first, so RGB24 becomes BGR24 and RGBA becomes BGRA; other
        // formats pass unchanged.
        if (isNamed(i_container, "avi")) {
            if (m == AV_PIX_FMT_RGB24 || m == AV_PIX_FMT_RGBA)
                o_swapRgb = true;
            return m == AV_PIX_FMT_RGB24 ? AV_PIX_FMT_BGR24 : m == AV_PIX_FMT_RGBA ? AV_PIX_FMT_BGRA : m;
        }
        return isNamed(i_container, "filmstrip") ? AV_PIX_FMT_RGBA : m;
    }
    // Makes the loss of the alpha channel count in the choice, for images that carry one.
    const bool alpha = i_first.isKindOf(cImgType::RGB32);
    if (i_encoder->pix_fmts)
        return avcodec_find_best_pix_fmt_of_list(i_encoder->pix_fmts, m, alpha, nullptr);
    // Used when the encoder publishes no list of its own.
    if (i_encoder->id == AV_CODEC_ID_LJPEG) {
        static const AVPixelFormat s_jpeg[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV420P,
                                               AV_PIX_FMT_YUV422P, AV_PIX_FMT_NONE};
        return avcodec_find_best_pix_fmt_of_list(s_jpeg, m, alpha, nullptr);
    }
    return m;
}

} // namespace

cFFMpegWriter::cFFMpegWriter() = default;

// Does not finish the file: without a close before it, delayed packets and the trailer are
// missing. The packet is freed here because release keeps it for the next file.
cFFMpegWriter::~cFFMpegWriter()
{
    release();
    av_packet_free(&m_packet);
}

// Turns frames per second into seconds per frame as a fraction. u is doubled until u times the
// rate lies at most 0.001 above a whole number i, and the result is u/i: for 12.5, u = 1 leaves
// 0.5 over, u = 2 gives exactly 25, so 2/25. A rate that is not positive and finite, or too small
// to reach i = 1, gives 1/25.
AVRational cFFMpegWriter::timeBaseOf(double i_framerate)
{
    if (!(i_framerate > 0.0) || !std::isfinite(i_framerate))
        return AVRational{1, 25};
    double u = 1.0;
    double i = 0.0;
    for (;;) {
        i = std::floor(u * i_framerate);
        if (u * i_framerate - i <= 0.001)
            break;
        // Both are doubled so that the ratio holds if the limit ends the search for a rate that
        // comes close to no whole number.
        u *= 2.0;
        i *= 2.0;
        if (i >= 65536.0)
            break;
    }
    AVRational reduced{1, 25};
    if (i < 1.0 || i > double(INT32_MAX))
        return reduced;
    av_reduce(&reduced.num, &reduced.den, qint64(u), qint64(i), 65535);
    return reduced;
}

// This and the next three read the live codec context, so they tell what the encoder works with
// between open and close. At other times they give neutral values, here 0/1.
AVRational cFFMpegWriter::getCodecTimeBase() const
{
    return m_codec ? m_codec->time_base : AVRational{0, 1};
}

int cFFMpegWriter::getGlobalQuality() const
{
    return m_codec ? m_codec->global_quality : 0;
}

qint64 cFFMpegWriter::getBitRate() const
{
    return m_codec ? m_codec->bit_rate : 0;
}

bool cFFMpegWriter::isFixedQuantiser() const
{
    return m_codec && (m_codec->flags & AV_CODEC_FLAG_QSCALE);
}

// Ends a previous file without a trailer, so close has to come first if that file is to be
// complete. On failure everything acquired so far is released again and false returned.
bool cFFMpegWriter::open(const QString& i_file, const cImg& i_first, const cObj* i_settings)
{
    release();
    av_log_set_callback(&writerLog);
    const AVOutputFormat* container = containerOf(i_file);

    const QString name = setting<QString>(i_settings, "codec/name", QString());
    const int bitrate = setting<int>(i_settings, "codec/bitrate", 0);
    // A negative qscale means none was given; openEncoder then goes by the bitrate.
    const double qscale = setting<double>(i_settings, "codec/qscale", -1.0);
    double framerate = setting<double>(i_settings, "framerate", -1.0);
    // -1 stands for no rate in the settings. The first image's VideoFrameRate comes next, which
    // cFFMpegReader attaches to its pictures, so a video copied frame by frame keeps its rate; 25
    // is the last resort.
    if (framerate == -1.0) {
        framerate = -1.0;
        if (const cObj* attr = i_first.getImgAttr(QStringLiteral("VideoFrameRate")))
            if (!attr->getValue<double>(framerate))
                framerate = -1.0;
        if (framerate == -1.0)
            framerate = 25.0;
    }

    m_encoder = name.isEmpty() ? nullptr : avcodec_find_encoder_by_name(name.toLatin1().constData());
    if (!m_encoder || !container) {
        if (name.isEmpty())
            cTracer::cerr << "Error: No Codec specified!";
        else
            cTracer::cerr << "Error: Codec not found: " << name << "!";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        m_encoder = nullptr;
        return false;
    }
    if (avformat_alloc_output_context2(&m_format, container, nullptr, nullptr) < 0 || !m_format) {
        m_format = nullptr;
        cTracer::cerr << "Stream could not be created.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    // The format context owns its url and frees it with av_free, so it needs a copy from FFmpeg's
    // allocator.
    m_format->url = av_strdup(i_file.toLocal8Bit().constData());
    m_stream = avformat_new_stream(m_format, nullptr);
    m_codec = avcodec_alloc_context3(m_encoder);
    if (!m_stream || !m_codec) {
        cTracer::cerr << "Stream could not be created.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        release();
        return false;
    }
    if (!openEncoder(i_file, i_first, framerate, qscale, bitrate)) {
        release();
        cTracer::cerr << "File could not be created. Maybe unsupported codec.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return false;
    }
    rememberEncoder(container->name, m_encoder->name);
    return true;
}

// The order matters: the context is filled before the encoder opens, its parameters are copied to
// the stream afterwards, and the header comes last, once file and metadata are in place. Cleaning
// up after a false is left to open.
bool cFFMpegWriter::openEncoder(const QString& i_file, const cImg& i_first, double i_framerate, double i_qscale,
                                int i_bitrate)
{
    const AVOutputFormat* container = m_format->oformat;
    // Such containers keep the codec's setup data in their header instead of in the packets; the
    // encoder has to know before it is opened.
    if (container->flags & AVFMT_GLOBALHEADER)
        m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    m_codec->codec_id = m_encoder->id;
    m_codec->codec_type = m_encoder->type;
    m_codec->width = int(i_first.getWidth());
    m_codec->height = int(i_first.getHeight());
    m_codec->time_base = timeBaseOf(i_framerate);
    m_codec->framerate = av_inv_q(m_codec->time_base);
    // Admits encoders that FFmpeg marks as experimental and would otherwise refuse to open.
    m_codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    if (i_qscale >= 0.0) {
        m_codec->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg counts quality in lambda units, 118 to one step of the quantiser: a qscale of 5
        // becomes 590.
        m_codec->global_quality = int(i_qscale * FF_QP2LAMBDA);
    } else {
        m_codec->bit_rate = i_bitrate;
    }
    // As many encoder threads as FFmpeg finds useful, as its own tool does.
    m_codec->thread_count = 0;
    m_codec->pix_fmt = encoderFormat(m_encoder, container, i_first, m_swapRgb);
    // Format and size of the first image are kept for writeFrame, which refuses images that
    // differ.
    m_sourceFormat = mediacore::pixelFormatOf(i_first);
    m_width = i_first.getWidth();
    m_height = i_first.getHeight();
    if (m_sourceFormat == AV_PIX_FMT_NONE || m_codec->pix_fmt == AV_PIX_FMT_NONE)
        return false;

    {
        // The block ends the lock right after the encoder is opened, so file access below does not
        // hold up other codecs.
        std::lock_guard<std::mutex> lock(mediacore::codecMutex());
        if (avcodec_open2(m_codec, m_encoder, nullptr) < 0)
            return false;
    }
    // Without a tag the muxer chooses the one that fits. Both tag changes have to precede the copy
    // into the stream's parameters.
    if (m_swapRgb)
        m_codec->codec_tag = 0;
    // Raw rows elsewhere carry the tag of their pixel format; one fixed tag
    // (16-bit grey) would make every other format unreadable.
    if (m_encoder->id == AV_CODEC_ID_RAWVIDEO && !isNamed(container, "avi"))
        m_codec->codec_tag = avcodec_pix_fmt_to_codec_tag(m_codec->pix_fmt);
    // Copied after opening because the encoder fills in its setup data there.
    if (avcodec_parameters_from_context(m_stream->codecpar, m_codec) < 0)
        return false;
    // A proposal: avformat_write_header may replace the stream's time base, which is why
    // writePackets rescales.
    m_stream->time_base = m_codec->time_base;
    m_stream->avg_frame_rate = m_codec->framerate;

    // Containers with this flag handle their output themselves and get no pb.
    if (!(container->flags & AVFMT_NOFILE)) {
        // A file, whatever the name looks like: no other protocol is reached.
        const QString absolute = QDir::cleanPath(QFileInfo(i_file).absoluteFilePath());
        const QByteArray url = (QStringLiteral("file:") + absolute).toLocal8Bit();
        if (avio_open2(&m_format->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0)
            return false;
    }
    // The value range of 16-bit images has no field in a container, so it travels as map text in
    // the comment, where cFFMpegReader looks for it. Metadata has to be set before the header is
    // written.
    if (i_first.isKindOf(cImgType::UInt16)) {
        cMapObj comment;
        comment.setSubObject(new cDataValObj<cRange<double>>(i_first.getRange(), 0), QStringLiteral("range"), true);
        av_dict_set(&m_format->metadata, "comment", comment.toString(false).toLatin1().constData(), 0);
    }
    if (avformat_write_header(m_format, nullptr) < 0)
        return false;
    if (!m_packet)
        m_packet = av_packet_alloc();
    return m_packet != nullptr;
}

// i_index is the presentation time in units of the codec's time base: at 1/25, index 50 shows
// after 2 s. It has to rise from frame to frame, as encoders and muxers expect.
bool cFFMpegWriter::writeFrame(const cImg& i_image, unsigned int i_index)
{
    if (!m_format || !m_stream || !m_codec || !i_image.isValid())
        return false;
    // The scaler and frame are made for the first image: another size or
    // type would read past the image.
    if (i_image.getWidth() != m_width || i_image.getHeight() != m_height
        || mediacore::pixelFormatOf(i_image) != m_sourceFormat)
        return false;
    if (!m_scaler && !makeScaler())
        return false;
    // writableFrame comes first because the scaler writes into the buffer it provides.
    if (!writableFrame() || !scaleImage(i_image))
        return false;
    // An encoder with a fixed quantiser takes the quality from the frame, not just from its
    // context.
    m_frame->quality = m_codec->global_quality;
    m_frame->pts = i_index;
    // Packets are fetched until none is left after a frame is sent, so the encoder has room for
    // the next one and does not answer EAGAIN.
    if (avcodec_send_frame(m_codec, m_frame) < 0)
        return false;
    return writePackets();
}

// Converts the image into m_frame without letting the scaler read past the image's memory. Images
// with enough room behind their rows are used in place; otherwise the bottom part comes from a
// padded copy.
bool cFFMpegWriter::scaleImage(const cImg& i_image)
{
    // The scaler's vector reads run up to this far past a row's last pixel.
    // Within the image that lands in the rows below; behind the last row it
    // lands inside the image's memory only when its line leaves that much
    // room. A view may end where its buffer ends, whatever its pitch.
    const int slack = AV_INPUT_BUFFER_PADDING_SIZE;
    const int rowBytes = av_image_get_linesize(AVPixelFormat(m_sourceFormat), int(m_width), 0);
    if (rowBytes <= 0)
        return false;
    const uint8_t* pixels = i_image.getConstPixelPrivate(0, 0);
    const int pitch = int(i_image.getYPitch());
    const int height = int(m_height);
    if (i_image.isCompact() && qint64(pitch) >= qint64(rowBytes) + slack)
        return scaleRows(pixels, pitch, 0, height);

    // Only the last rows lack that room: the scaler takes the rows above
    // them in place and the rest from padded rows. A row's reads reach this
    // many rows below it, and the scaler reads source rows ahead of those it
    // needs, as far as its line ring holds (four rows in our tests; sixteen
    // leave room for larger filters).
    const int below = (slack + pitch - 1) / pitch;
    const int reach = 16;
    // The first row taken from the copy. Height 480, below 1 and alignment 2 give (480 - 17) / 2 *
    // 2 = 462, so rows 0 to 461 are scaled in place. At 0 the whole image goes through the copy:
    // for low images, where the sum turns negative, and where the scaler cannot work in slices.
    int split = 0;
    if (m_sliceAlign > 0 && height % m_sliceAlign == 0)
        split = (height - below - reach) / m_sliceAlign * m_sliceAlign;
    split = std::max(split, 0);
    // The scaler also reads source rows above the split, so the copy begins earlier: at row 446 in
    // the example. Rows above that stay unfilled.
    const int from = std::max(split - reach, 0);
    if (!m_padded) {
        // Whole-height rows so that the scaler finds every row where it looks
        // for it. Cleared: at odd widths the scaler's half-width chroma takes
        // one pixel behind the row into the last column, and that pixel is
        // to be the same in every frame.
        m_paddedPitch = FFALIGN(rowBytes + slack, 64);
        m_padded = static_cast<uint8_t*>(av_mallocz(size_t(m_paddedPitch) * m_height));
        if (!m_padded)
            return false;
    }
    av_image_copy_plane(m_padded + qint64(from) * m_paddedPitch, m_paddedPitch, pixels + qint64(from) * pitch, pitch,
                        rowBytes, height - from);
    if (split > 0 && !scaleRows(pixels, pitch, 0, split))
        return false;
    return scaleRows(m_padded, m_paddedPitch, split, height - split);
}

// Describes the whole image to the scaler but asks it for i_count output rows from i_first on, so
// two calls with different buffers can fill one frame. i_pixels points to row 0 of the image, not
// to row i_first.
bool cFFMpegWriter::scaleRows(const uint8_t* i_pixels, int i_pitch, int i_first, int i_count)
{
    // The rows go to the scaler as a frame of their own, borrowed: the
    // buffer's release does nothing.
    m_source->format = m_sourceFormat;
    m_source->width = int(m_width);
    m_source->height = int(m_height);
    m_source->data[0] = const_cast<uint8_t*>(i_pixels);
    m_source->linesize[0] = i_pitch;
    // The scaler takes a reference to the source frame, which calls for a counted buffer; the
    // read-only flag matches the const pixels behind the cast.
    m_source->buf[0] = av_buffer_create(m_source->data[0], int(qint64(i_pitch) * m_height), [](void*, uint8_t*) {},
                                        nullptr, AV_BUFFER_FLAG_READONLY);
    if (!m_source->buf[0])
        return false;
    int result = sws_frame_start(m_scaler, m_frame, m_source);
    if (result >= 0)
        result = sws_send_slice(m_scaler, 0, m_height);
    if (result >= 0)
        result = sws_receive_slice(m_scaler, unsigned(i_first), unsigned(i_count));
    // Runs after a failure too, since it drops the scaler's references to both frames. The pixels
    // are borrowed and must not stay referenced after the return.
    sws_frame_end(m_scaler);
    av_frame_unref(m_source);
    return result >= 0;
}

// Source and target have the same size, so the scaler converts just the pixel format. The options
// have to be set before sws_init_context.
bool cFFMpegWriter::makeScaler()
{
    // Threads as the ffmpeg tool gives its scaler: as many as FFmpeg finds
    // useful ("threads" 0).
    m_scaler = sws_alloc_context();
    if (!m_scaler)
        return false;
    const struct
    {
        const char* name;
        int64_t value;
    } options[] = {
        {"srcw", m_width},  {"srch", m_height},           {"src_format", m_sourceFormat},
        {"dstw", m_width},  {"dsth", m_height},           {"dst_format", m_codec->pix_fmt},
        {"threads", 0},     {"sws_flags", SWS_FAST_BILINEAR},
    };
    bool ok = true;
    for (const auto& option : options)
        ok = ok && av_opt_set_int(m_scaler, option.name, option.value, 0) >= 0;
    if (!ok || sws_init_context(m_scaler, nullptr, nullptr) < 0) {
        // Back to null, or writeFrame would take the unfinished scaler for a ready one.
        sws_freeContext(m_scaler);
        m_scaler = nullptr;
        return false;
    }
    // Rows of the frame can be scaled apart only in whole chroma rows, and
    // not at all where the scaler carries its rounding error from row to row
    // (paletted and few-bit outputs): those frames go through it whole.
    const AVPixFmtDescriptor* output = av_pix_fmt_desc_get(m_codec->pix_fmt);
    // Judged by the first component: a 5-6-5 output has 5 bits there and counts as diffused.
    const bool diffused = !output || (output->flags & AV_PIX_FMT_FLAG_PAL) || output->comp[0].depth < 8;
    // 0 tells scaleImage not to split. Otherwise it is the number of rows a slice must be a
    // multiple of, 2 for 4:2:0 output, and it is known only after the scaler's initialisation.
    m_sliceAlign = diffused ? 0 : int(sws_receive_slice_alignment(m_scaler));
    return true;
}

// Gives m_frame a buffer that nobody else reads. Encoders may keep references to frames sent
// earlier, and writing into those would change pictures not yet encoded.
bool cFFMpegWriter::writableFrame()
{
    const AVPixelFormat format = m_codec->pix_fmt;
    if (!m_frame) {
        m_frame = av_frame_alloc();
        m_source = av_frame_alloc();
        // The alignment of 32 has to match the one in av_image_fill_arrays below, or the planes
        // would not fit the buffer.
        const int size = av_image_get_buffer_size(format, int(m_width), int(m_height), 32);
        m_pool = size > 0 ? av_buffer_pool_init(size_t(size), nullptr) : nullptr;
        if (!m_frame || !m_source || !m_pool)
            return false;
    }
    if (m_frame->buf[0] && av_frame_is_writable(m_frame))
        return true;
    // Leaves the old buffer to the encoder; it returns to the pool when the last reference goes.
    // The call also resets format and size, so they are set again below.
    av_frame_unref(m_frame);
    m_frame->buf[0] = av_buffer_pool_get(m_pool);
    if (!m_frame->buf[0])
        return false;
    m_frame->format = format;
    m_frame->width = int(m_width);
    m_frame->height = int(m_height);
    return av_image_fill_arrays(m_frame->data, m_frame->linesize, m_frame->buf[0]->data, format, int(m_width),
                                int(m_height), 32) >= 0;
}

// Writes what the encoder has ready. EAGAIN means it wants more frames and EOF that it is drained,
// so both are a normal end.
bool cFFMpegWriter::writePackets()
{
    for (;;) {
        const int received = avcodec_receive_packet(m_codec, m_packet);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return false;
        // From the encoder's time base to the one the muxer settled on: stamp 50 at 1/25 becomes
        // 2000 at 1/1000.
        av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
        m_packet->stream_index = m_stream->index;
        // Takes over the packet's reference and leaves the packet blank, so it can be filled again
        // without an unref.
        if (av_interleaved_write_frame(m_format, m_packet) != 0)
            return false;
    }
}

// A failed open has released m_format, so a trailer is written only where a header was. The null
// frame makes the encoder give out the packets it still holds, which must reach the file before
// the trailer.
void cFFMpegWriter::close()
{
    if (m_format && m_codec && avcodec_is_open(m_codec)) {
        if (avcodec_send_frame(m_codec, nullptr) >= 0)
            writePackets();
        av_write_trailer(m_format);
    }
    release();
}

// Works from any state open can leave behind, and a second call finds nothing to do. The codec
// mutex is taken here, so callers must not hold it.
void cFFMpegWriter::release()
{
    if (m_codec) {
        std::lock_guard<std::mutex> lock(mediacore::codecMutex());
        avcodec_free_context(&m_codec);
    }
    if (m_format) {
        // Closing writes out the buffered rest. It precedes freeing the context, which would not
        // close the file; the stream goes with the context and is just set to null.
        if (m_format->pb && !(m_format->oformat->flags & AVFMT_NOFILE))
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
    m_stream = nullptr;
    m_encoder = nullptr;
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    // The frame is made for the first image of a file.
    av_frame_free(&m_frame);
    av_frame_free(&m_source);
    av_buffer_pool_uninit(&m_pool);
    av_freep(&m_padded);
    m_paddedPitch = 0;
    m_sliceAlign = 0;
}

// Lists the encoders that fit the file's container, and changes io_codec to the preferred one if
// it is not among them. An unknown suffix gives an empty list and leaves io_codec alone.
QStringList cFFMpegWriter::getEncoderNames(const QString& i_file, QString& io_codec)
{
    const QString suffix = QFileInfo(i_file).suffix();
    const AVOutputFormat* container = containerOf(i_file);
    if (!container) {
        cTracer::cerr << suffix << " file extension is not supported.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return QStringList();
    }
    cTracer::cout << QString::fromUtf8(container->long_name) << " selected.";
    cTracer::cout.endMessage(__FILE__, __LINE__);

    QStringList names;
    // For single images the suffix fixes the codec, so the list has one entry and io_codec is
    // replaced whatever it was.
    if (isNamed(container, "image2")) {
        const AVCodecID id =
            av_guess_codec(container, nullptr, i_file.toLocal8Bit().constData(), nullptr, AVMEDIA_TYPE_VIDEO);
        if (const AVCodec* encoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id)) {
            names.append(QString::fromLatin1(encoder->name));
            io_codec = names.first();
        } else {
            cTracer::cerr << "No codec found for extension: " << "." << suffix;
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
        return names;
    }
    // The encoder last used for this container leads, else the container's default one.
    const AVCodec* first = lastEncoderOf(container);
    if (!first && container->video_codec != AV_CODEC_ID_NONE)
        first = avcodec_find_encoder(container->video_codec);
    if (first)
        names.append(QString::fromLatin1(first->name));
    // The tag table shows which codecs the container can hold. Without one the list stays at the
    // preferred encoder.
    if (container->codec_tag) {
        void* at = nullptr;
        while (const AVCodec* codec = av_codec_iterate(&at)) {
            unsigned int tag = 0;
            if (codec->type != AVMEDIA_TYPE_VIDEO || !av_codec_is_encoder(codec)
                || !av_codec_get_tag2(container->codec_tag, codec->id, &tag))
                continue;
            const QString name = QString::fromLatin1(codec->name);
            // The preferred encoder is in the list already and may turn up here again.
            if (!names.contains(name))
                names.append(name);
        }
    }
    // Has to happen before sorting, while the preferred encoder still stands first.
    if (!names.isEmpty() && !names.contains(io_codec))
        io_codec = names.first();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Builds file dialog filters from FFmpeg's muxers that have a video codec and extensions. Muxers
// with the same description share one entry, so their extensions are merged.
QStringList cFFMpegWriter::getVideoFilterList(QString& o_default)
{
    QMap<QString, QStringList> byDescription;
    void* at = nullptr;
    while (const AVOutputFormat* container = av_muxer_iterate(&at)) {
        if (container->video_codec == AV_CODEC_ID_NONE || !container->extensions || !*container->extensions)
            continue;
        QString description = QString::fromUtf8(container->long_name ? container->long_name : container->name);
        // A text in brackets replaces the whole name: "AVI (Audio Video Interleaved)" becomes
        // "Audio Video Interleaved". Without a closed pair the name stays whole.
        const int open = description.indexOf(QLatin1Char('('));
        const int end = open < 0 ? -1 : description.indexOf(QLatin1Char(')'), open);
        if (end > open)
            description = description.mid(open + 1, end - open - 1);
        QStringList& extensions = byDescription[description];
        for (const QString& extension : QString::fromLatin1(container->extensions).split(QLatin1Char(',')))
            extensions.append(QStringLiteral("*.") + extension);
    }
    QStringList filters;
    for (auto entry = byDescription.begin(); entry != byDescription.end(); ++entry) {
        QStringList extensions = entry.value();
        extensions.removeDuplicates();
        const QString filter =
            entry.key() + QStringLiteral(" (") + extensions.join(QLatin1Char(' ')) + QStringLiteral(")");
        // Goes by the first pattern of an entry; o_default keeps its value if no entry starts with
        // AVI.
        if (extensions.first() == QLatin1String("*.avi"))
            o_default = filter;
        filters.append(filter);
    }
    // The map is ordered by case, so the list is sorted again without regard to it.
    filters.sort(Qt::CaseInsensitive);
    return filters;
}
