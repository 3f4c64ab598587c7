/*
 * Reads a video file through FFmpeg and hands it out picture by picture, with a position in
 * nanoseconds and in frames. open starts the decoder of the first video stream and settles frame
 * rate, duration and frame count; a file that an image handler takes is held as a one-frame still
 * instead. setFrame and setStamp just note a request, which the next getImage seeks to, decodes up
 * to and clears. Underneath, receivePicture feeds the decoder and pictureToImage converts its
 * output and moves the position. Without a stream or a still, getImage gives empty images.
 */
#include "cFFMpegReader.h"

#include "ffmpegInput.h"
#include "ffmpegLog.h"
#include "ffmpegPicture.h"
#include "mediacoreLibrary.h"
#include "rateMath.h"

#include "basecore/cDataValObj.h"
#include "basecore/cMapObj.h"
#include "basecore/cRange.h"
#include "basecore/cTracer.h"
#include "pixcore/cImgIO.h"

#include <QSharedPointer>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>

namespace {

const AVRational kNanoBase = {1, 1000000000};
const AVRational kMicroBase = {1, 1000000};

// FFmpeg has one log callback for the whole process, so whichever reader or writer was opened last
// decides the trace channels used.
void readerLog(void*, int level, const char* format, va_list args)
{
    mediacore::forwardLog(mediacore::ETrace::PlayerFFmpegError, mediacore::ETrace::PlayerFFmpegDebug, level, format,
                          args);
}

// FFmpeg marks an unknown rate with a zero numerator or denominator; testing both also keeps such
// a rate out of divisions.
bool positive(AVRational r)
{
    return r.num > 0 && r.den > 0;
}

} // namespace

cFFMpegReader::cFFMpegReader()
{
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
}

// m_stream belongs to m_format and goes with it, so it is not freed on its own.
cFFMpegReader::~cFFMpegReader()
{
    closeCodec();
    if (m_format)
        avformat_close_input(&m_format);
    sws_freeContext(m_scaler);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

// Takes the shared codec mutex itself, so the caller must not hold it: a std::mutex cannot be
// locked twice by one thread.
void cFFMpegReader::closeCodec()
{
    if (!m_codec)
        return;
    std::lock_guard<std::mutex> lock(mediacore::codecMutex());
    avcodec_free_context(&m_codec);
}

double cFFMpegReader::getAviFramerate() const
{
    return m_rateDen != 0.0 ? m_rateNum / m_rateDen : 0.0;
}

// Records the request and drops a pending frame, so the later of setStamp and setFrame wins. A
// negative stamp counts as no request. Clearing m_stillDelivered lets a still be handed out once
// more.
bool cFFMpegReader::setStamp(qint64 i_stamp)
{
    m_pendingStamp = i_stamp;
    m_pendingFrame = -1;
    m_stillDelivered = false;
    return true;
}

bool cFFMpegReader::setFrame(int i_frame)
{
    m_pendingFrame = i_frame;
    m_pendingStamp = -1;
    m_stillDelivered = false;
    return true;
}

qint64 cFFMpegReader::startTimeTb() const
{
    if (!m_stream || m_stream->start_time == AV_NOPTS_VALUE)
        return 0;
    return m_stream->start_time;
}

qint64 cFFMpegReader::getStartStamp() const
{
    return m_stream ? av_rescale_q(startTimeTb(), m_stream->time_base, kNanoBase) : 0;
}

// Starts from r_frame_rate and corrects it twice; needs m_stream and m_codec set. An average below
// 70 replaces a rate above 210. Then the codec's own rate wins if it is clearly lower and the
// average disagrees by more than a tenth: time base 1/50 with 2 ticks per frame gives 50/2 = 25,
// and against r = 50 and an average of 25 both tests hold (25 < 35, 0.5 > 0.1).
AVRational cFFMpegReader::guessFrameRate() const
{
    AVRational r = m_stream->r_frame_rate;
    const AVRational a = m_stream->avg_frame_rate;
    const AVRational c = m_codec->time_base;
    const int t = m_codec->ticks_per_frame;
    if (positive(a) && positive(r) && av_q2d(a) < 70 && av_q2d(r) > 210)
        r = a;
    if (t > 1 && c.num != 0) {
        const AVRational codecRate = {c.den, c.num * t};
        if (positive(codecRate) && av_q2d(codecRate) < 0.7 * av_q2d(r) && positive(r)
            && std::fabs(1.0 - av_q2d(av_div_q(a, r))) > 0.1)
            r = codecRate;
    }
    return r;
}

// Fallback for streams without a usable rate: takes the rate from the first packet of the stream.
// With time base 1/1000 and a duration of 40 ticks it becomes 1000 / 40 = 25 frames a second.
void cFFMpegReader::probeFrameRate()
{
    const int index = m_stream->index;
    int result;
    while ((result = av_read_frame(m_format, m_packet)) >= 0 && m_packet->stream_index != index)
        av_packet_unref(m_packet);
    // No packet of the stream up to the end of the file: the rate stays.
    if (result < 0)
        return;
    // One frame per packet duration; a duration of 0 tells nothing.
    if (m_packet->duration > 0) {
        m_rateNum = m_stream->time_base.den;
        m_rateDen = double(m_stream->time_base.num) * double(m_packet->duration);
    }
    // The packet has been consumed. If the file cannot be rewound, or holds just this frame, it is
    // decoded here and kept as m_still, which getImage then serves in place of the stream.
    if (av_seek_frame(m_format, index, 0, 0) < 0 || m_stream->nb_frames == 1) {
        if (avcodec_send_packet(m_codec, m_packet) >= 0) {
            // The null packet starts draining, so a decoder that delays its output gives up the
            // picture without waiting for more input.
            avcodec_send_packet(m_codec, nullptr);
            if (avcodec_receive_frame(m_codec, m_frame) >= 0) {
                m_still = mediacore::frameToImage(m_frame, 0, m_scaler);
                if (m_still.isValid()) {
                    m_still.setName(m_origFilename);
                    m_still.setImgAttr(QStringLiteral("VideoFrameRate"), new cDataValObj<double>(getAviFramerate(), 0));
                }
                av_frame_unref(m_frame);
            }
        }
    }
    // Ends the draining state, in which the decoder would refuse further packets.
    avcodec_flush_buffers(m_codec);
    av_packet_unref(m_packet);
}

// Reports no result. m_codec and m_stream are set together once the decoder is open, so a new
// reader that fails earlier keeps a null m_stream, which getImage tests.
void cFFMpegReader::open(const QString& i_file, const QString& i_origFile)
{
    m_still = cImg();
    m_filename = i_file;
    m_origFilename = i_origFile;
    if (!m_packet || !m_frame)
        return;
    av_log_set_callback(&readerLog);

    // Image handlers go first, and once one claims the file FFmpeg is not tried, even if loading
    // fails. The still counts as one frame at 25 frames a second: 1 s / 25 = 40000000 ns.
    if (QSharedPointer<cImgIO> handler = cImgIO::findReadHandler(i_file)) {
        m_still = handler->openImg(i_file, cMapObj());
        if (m_still.isValid()) {
            m_rateNum = 25.0;
            m_rateDen = 1.0;
            m_duration = 40000000;
            m_numFrames = 1;
        }
        return;
    }

    m_format = mediacore::openLocalInput(i_file);
    if (!m_format)
        return;
    if (avformat_find_stream_info(m_format, nullptr) < 0)
        return;
    AVStream* stream = nullptr;
    for (unsigned int i = 0; i < m_format->nb_streams && !stream; ++i)
        if (m_format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            stream = m_format->streams[i];
    if (!stream)
        return;

    m_faultyPts = m_faultyDts = 0;
    // AV_NOPTS_VALUE is the smallest 64-bit value, so the first real stamp lies above it and is
    // not counted as faulty.
    m_lastPts = m_lastDts = AV_NOPTS_VALUE;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (!codec)
        return;
    if (avcodec_parameters_to_context(codec, stream->codecpar) < 0) {
        avcodec_free_context(&codec);
        return;
    }
    codec->pkt_timebase = stream->time_base;
    // FFmpeg's own threads: as many as it sees fit, by frame and by slice.
    codec->thread_count = 0;
    codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;

    // Held to the end of the function, rate probing included, so closeCodec, which locks the same
    // mutex, cannot be called from here on.
    std::lock_guard<std::mutex> lock(mediacore::codecMutex());
    if (avcodec_open2(codec, decoder, nullptr) < 0) {
        avcodec_free_context(&codec);
        return;
    }
    m_codec = codec;
    m_stream = stream;

    const AVRational guess = guessFrameRate();
    if (positive(guess)) {
        m_rateNum = guess.num;
        m_rateDen = guess.den;
    } else {
        probeFrameRate();
    }
    if (m_format->duration != AV_NOPTS_VALUE)
        m_duration = av_rescale_q(m_format->duration, kMicroBase, kNanoBase);
    if (m_stream->nb_frames > 0)
        m_numFrames = quint32(m_stream->nb_frames);
    // Without a count in the container it is estimated: 10 s at 25 frames a second give 250.5, cut
    // to 250. Failing a usable rate, the stream's duration in ticks stands in, which equals the
    // frame count where a tick is one frame.
    if (m_numFrames == 0) {
        const double f = positive(guess) ? av_q2d(guess) : 0.0;
        if (mediacore::isUsableRate(f))
            m_numFrames = mediacore::saturatingCast<quint32>(double(m_duration) * 1e-9 * f + 0.5);
        else if (m_stream->duration != AV_NOPTS_VALUE)
            m_numFrames = quint32(quint64(m_stream->duration) & 0xffffffffu);
    }
    if (m_numFrames == 0 || m_duration == 0) {
        cTracer::cerr << "File has no duration.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
}

bool cFFMpegReader::receivePicture()
{
    for (;;) {
        // Output is fetched before input is given. A decoder that has just answered EAGAIN accepts
        // the next packet, so the sends below need no retry.
        const int received = avcodec_receive_frame(m_codec, m_frame);
        if (received >= 0)
            return true;
        if (received != AVERROR(EAGAIN))
            return false; // drained, or a decoder that gives up
        const int read = av_read_frame(m_format, m_packet);
        if (read < 0) {
            // isEof turns true when the last packet has been read, while the decoder may still
            // hold pictures. Other read errors drain the decoder too but leave m_eof alone.
            if (read == AVERROR_EOF)
                m_eof = true;
            // The decoder still holds the pictures of the last packets.
            if (m_draining)
                return false;
            m_draining = true;
            avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_stream->index)
            avcodec_send_packet(m_codec, m_packet);
        av_packet_unref(m_packet);
    }
}

// Converts m_frame, releases it and moves the current position. Stamps may be missing or out of
// order, so the one to trust is chosen from how both kinds have behaved since the last seek.
cImg cFFMpegReader::pictureToImage()
{
    const AVRational tb = m_stream->time_base;
    const qint64 p = m_frame->pts;
    const qint64 d = m_frame->pkt_dts;
    // A stamp that does not rise above the one before counts as faulty. After presentation stamps
    // 0, 3, 2 with rising decode stamps the counts are 1 and 0, and the decode stamp is used
    // below.
    if (d != AV_NOPTS_VALUE) {
        if (d <= m_lastDts)
            ++m_faultyDts;
        m_lastDts = d;
    }
    if (p != AV_NOPTS_VALUE) {
        if (p <= m_lastPts)
            ++m_faultyPts;
        m_lastPts = p;
    }
    qint64 stamp = (p != AV_NOPTS_VALUE && (m_faultyPts <= m_faultyDts || d == AV_NOPTS_VALUE)) ? p : d;
    const double rate = getAviFramerate();
    // Length of a frame in stream ticks: 3600 for time base 1/90000 at 25 frames a second, 0 when
    // the rate is unusable.
    const qint64 frameTb = mediacore::saturatingCast<qint64>(
        (mediacore::isUsableRate(rate) && tb.num > 0 ? double(tb.den) / (double(tb.num) * rate) : 0.0) + 0.5);
    // Reference pictures without a presentation stamp (AVI) mean the
    // container counts in decode order: a picture then carries the stamp of
    // the packet that let it out, the decoder's reordering delay later.
    if (p == AV_NOPTS_VALUE && d != AV_NOPTS_VALUE)
        m_decodeOrderStamps = true;
    if (stamp == AV_NOPTS_VALUE) {
        // One frame after the last picture.
        stamp = m_haveStamp ? mediacore::saturatingAdd(m_lastStampTb, frameTb) : 0;
    } else if (m_decodeOrderStamps && m_codec->has_b_frames > 0) {
        // With a delay of 2 frames and one tick per frame, stamp 5 becomes 3.
        stamp = mediacore::saturatingAdd(stamp, -qint64(m_codec->has_b_frames) * frameTb);
    }
    m_lastStampTb = stamp;
    m_haveStamp = true;
    // The stamp includes the stream's start time, while the frame number below counts from it:
    // tick 7200 of a 1/90000 stream starting at 0 is frame 2 at 25 frames a second.
    m_currentStamp = av_rescale_q(stamp, tb, kNanoBase);
    const double toFrames = mediacore::isUsableRate(rate) && tb.den > 0 ? double(tb.num) * rate / double(tb.den) : 0.0;
    m_currentFrame = mediacore::saturatingCast<int>(toFrames * double(stamp - startTimeTb()) + 0.5);

    cImg img = mediacore::frameToImage(m_frame, m_stream->codecpar->codec_tag, m_scaler);
    av_frame_unref(m_frame);
    if (!img.isValid())
        return img;
    // cFFMpegWriter stores the value range of 16-bit images as map text in the container's
    // comment; here it is read back. A comment that does not parse, or has no range, leaves the
    // image's range alone.
    if (img.isKindOf(cImgType::UInt16)) {
        if (const AVDictionaryEntry* comment = av_dict_get(m_format->metadata, "comment", nullptr, 0)) {
            cMapObj settings;
            if (settings.readString(QString::fromUtf8(comment->value))
                && settings.getSubObject(QStringLiteral("range"))->isValid()) {
                cRange<double> range(0, 0);
                if (!settings.getValue<cRange<double>>(range, QStringLiteral("range")))
                    range = cRange<double>(0, 0);
                img.setRange(range);
            }
        }
    }
    // An image without attributes shares the cached map; one that brought its own keeps them and
    // gains the rate.
    if (img.getImgAttributes().getNumEntries() == 0)
        img.setImgAttributes(rateAttributes(rate));
    else
        img.setImgAttr(QStringLiteral("VideoFrameRate"), new cDataValObj<double>(rate, 0));
    img.setName(m_origFilename);
    img.setNumFrames(m_numFrames);
    return img;
}

const std::shared_ptr<const cMapObj>& cFFMpegReader::rateAttributes(double i_rate)
{
    if (!m_rateAttributes || !(m_attributesRate == i_rate)) {
        // A new map is built instead of changing the old one, which images handed out earlier may
        // still share.
        auto attributes = std::make_shared<cMapObj>();
        (*attributes)[QStringLiteral("VideoFrameRate")] = new cDataValObj<double>(i_rate, 0);
        m_rateAttributes = attributes;
        m_attributesRate = i_rate;
    }
    return m_rateAttributes;
}

// Skipped pictures are converted as well, because pictureToImage is what works out m_currentFrame.
cImg cFFMpegReader::decodeNextFrame(int i_target)
{
    cImg image;
    while (receivePicture()) {
        image = pictureToImage();
        if (i_target < 0 || m_currentFrame >= i_target)
            break;
    }
    return image;
}

// Without a request this decodes the next picture. With one it seeks to a key frame at or before
// the target and decodes forward; for a frame request it tries again from further back if that
// misses.
cImg cFFMpegReader::getImage()
{
    if (m_still.isValid()) {
        m_currentFrame = 0;
        m_currentStamp = 0;
        if (m_stillDelivered)
            return cImg();
        m_stillDelivered = true;
        m_eof = true;
        return m_still;
    }
    if (!m_stream)
        return cImg();
    if (m_pendingFrame < 0 && m_pendingStamp < 0)
        return decodeNextFrame(-1);

    const double rate = getAviFramerate();
    const AVRational tb = m_stream->time_base;
    int target = 0;
    cImg image;
    // Frames the next attempt seeks before the requested one.
    int back = 0;
    for (int attempt = 0;;) {
        const qint64 start = getStartStamp();
        qint64 seekNs;
        if (m_pendingStamp >= 0) {
            target = mediacore::nsToFrame(double(m_pendingStamp) - double(start), rate);
            seekNs = m_pendingStamp;
        } else {
            target = m_pendingFrame;
            seekNs = mediacore::saturatingAdd(mediacore::framesToNs(double(m_pendingFrame) - back, rate), start);
        }
        const qint64 seekTb = av_rescale_q(seekNs, kNanoBase, tb);
        // If no position before the target can be found, any position near it will do. Target -1
        // then accepts the first picture, ends the attempts and keeps the message below silent.
        if (av_seek_frame(m_format, m_stream->index, seekTb, AVSEEK_FLAG_BACKWARD) < 0) {
            av_seek_frame(m_format, m_stream->index, seekTb, 0);
            target = -1;
        }
        // Drops pictures held from the old position and ends draining, hence the reset of
        // m_draining with it.
        avcodec_flush_buffers(m_codec);
        // A new run of stamps: the guess starts over, as FFmpeg's own does
        // after a flush.
        m_draining = false;
        m_haveStamp = false;
        m_faultyPts = m_faultyDts = 0;
        m_lastPts = m_lastDts = AV_NOPTS_VALUE;
        // Stays -1 if nothing decodes, so the checks below see the target as missed.
        m_currentFrame = -1;
        m_currentStamp = -1;
        image = decodeNextFrame(target);
        ++attempt;
        if (m_pendingStamp >= 0 || target < 0)
            break;
        // Steps back one frame more per attempt: if frame 100 was asked for and 102 came, the next
        // seeks aim at 99, then 98.
        if (m_pendingFrame < m_currentFrame && m_pendingFrame - attempt > 0) {
            // The key frame found shows after the frame asked for.
            back = attempt;
        } else if (m_currentFrame < target && m_pendingFrame < int(m_numFrames) && m_pendingFrame - back > 0) {
            // The end came first: the key frame found shows after the frame
            // asked for and the pictures before it could not be decoded
            // (B-frames of the previous group). Seek further back.
            back = back == 0 ? 1 : 2 * back;
        } else {
            break;
        }
    }
    if (m_currentFrame < target) {
        cTracer::cerr << "Invalid seek event occurred.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
    }
    // With the request cleared, the next call continues from here.
    m_pendingFrame = -1;
    m_pendingStamp = -1;
    return image;
}
