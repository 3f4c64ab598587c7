#pragma once
// The FFmpeg video writer. Files are local: the name is opened as an
// absolute "file:" URL, so no other protocol can be reached through it. One
// scaler and one frame serve every image of a file. Each frame is stamped
// with its index, so encoders that reorder (B-frames) get valid stamps.

#include "mediacore/cVideoWriter.h"

#include <QStringList>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVBufferPool;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

// Exported for the unit tests.
class MEDIACORE_EXPORT cFFMpegWriter : public cVideoWriter
{
public:
    cFFMpegWriter();
    ~cFFMpegWriter() override;
    cFFMpegWriter(const cFFMpegWriter&) = delete;
    cFFMpegWriter& operator=(const cFFMpegWriter&) = delete;

    bool open(const QString& i_file, const cImg& i_first, const cObj* i_settings) override;
    bool writeFrame(const cImg& i_image, unsigned int i_index) override;
    void close() override;

    // The codec time base of a frame rate: the doubling search for an exact
    // fraction, reduced to terms of at most 65535.
    static AVRational timeBaseOf(double i_framerate);
    // The encoders that suit the file's container, sorted without regard to
    // case; the encoder last opened for that container leads the choice.
    // io_codec becomes the list's first entry when the list lacks it.
    static QStringList getEncoderNames(const QString& i_file, QString& io_codec);
    // One file-dialog filter per description of the video containers,
    // sorted; the AVI one goes into o_default.
    static QStringList getVideoFilterList(QString& o_default);
    // The time base the encoder of the open file works in.
    AVRational getCodecTimeBase() const;
    // The rate control the encoder of the open file was given.
    int getGlobalQuality() const;
    qint64 getBitRate() const;
    bool isFixedQuantiser() const;

private:
    bool openEncoder(const QString& i_file, const cImg& i_first, double i_framerate, double i_qscale, int i_bitrate);
    // Writes every packet the encoder has ready; false when writing fails.
    bool writePackets();
    void release();
    // The scaler of a file, made for its first image.
    bool makeScaler();
    // m_frame with buffers the encoder holds no more.
    bool writableFrame();
    // Scales the image into m_frame: in place where its rows leave room for
    // the scaler's vector reads behind them, the last rows from a copy in the
    // padded rows of m_padded.
    bool scaleImage(const cImg& i_image);
    // Scales the frame's rows i_first to i_first + i_count - 1 from the
    // source rows at i_pixels.
    bool scaleRows(const uint8_t* i_pixels, int i_pitch, int i_first, int i_count);

    const AVCodec* m_encoder = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVStream* m_stream = nullptr;
    SwsContext* m_scaler = nullptr;
    AVFrame* m_frame = nullptr;
    // The encoder may keep the last pictures: their buffers come back to the
    // pool when it lets them go, so no frame is copied or allocated anew.
    AVBufferPool* m_pool = nullptr;
    // The image handed to the scaler, its rows borrowed.
    AVFrame* m_source = nullptr;
    // Rows with room behind each for the last rows of images without it,
    // made at the first such image of a file and kept for the next.
    uint8_t* m_padded = nullptr;
    int m_paddedPitch = 0;
    // The row count the frame's parts are scaled in multiples of; 0 when
    // the scaler takes the frame only whole.
    int m_sliceAlign = 0;
    AVPacket* m_packet = nullptr;
    bool m_swapRgb = false;
    int m_sourceFormat = -1;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
};
