#pragma once
// The FFmpeg video reader. Local files only: every name is opened as an
// absolute "file:" URL with only the file protocol allowed, and a "%d" in a
// name is taken literally. The reader has no lock; one thread at a time.

#include "mediacore/cVideoReader.h"

#include <memory>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

class cFFMpegReader : public cVideoReader
{
public:
    cFFMpegReader();
    ~cFFMpegReader() override;
    cFFMpegReader(const cFFMpegReader&) = delete;
    cFFMpegReader& operator=(const cFFMpegReader&) = delete;

    double getAviFramerate() const override;
    qint64 getStamp() const override { return m_currentStamp; }
    unsigned int getFrame() const override { return unsigned(m_currentFrame); }
    unsigned int getFrameNumber() const override { return 0; }
    bool setStamp(qint64 i_stamp) override;
    bool setFrame(int i_frame) override;
    void open(const QString& i_file, const QString& i_origFile) override;
    cImg getImage() override;
    qint64 getDuration() const override { return m_duration; }
    int getNumFrames() const override { return int(m_numFrames); }
    QString getFilename() override { return m_filename; }
    QString getOrigFilename() override { return m_origFilename; }
    bool isEof() const override { return m_eof; }
    qint64 getStartStamp() const override;

private:
    // The stream's start time in its time base; a missing one counts as 0.
    qint64 startTimeTb() const;
    AVRational guessFrameRate() const;
    void probeFrameRate();
    // Decodes until a picture at or past i_target (-1: the next picture)
    // comes out or the stream ends; the last picture converted, or empty.
    cImg decodeNextFrame(int i_target);
    // Sends packets until the decoder gives a picture into m_frame; false at
    // the end of the stream, once the decoder is drained.
    bool receivePicture();
    cImg pictureToImage();
    // The attributes of a frame at the rate: one map for every frame while
    // the rate stays, so that handing it over allocates nothing.
    const std::shared_ptr<const cMapObj>& rateAttributes(double i_rate);
    void closeCodec();

    int m_currentFrame = -1;
    qint64 m_currentStamp = 0;
    double m_rateNum = 1.0;
    double m_rateDen = 1.0;
    qint64 m_duration = 0;
    quint32 m_numFrames = 0;
    QString m_filename;
    QString m_origFilename;
    bool m_stillDelivered = false;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    cImg m_still;
    std::shared_ptr<const cMapObj> m_rateAttributes;
    double m_attributesRate = 0.0;
    AVStream* m_stream = nullptr;
    int m_pendingFrame = -1;
    qint64 m_pendingStamp = -1;
    qint64 m_faultyPts = 0;
    qint64 m_faultyDts = 0;
    qint64 m_lastPts = 0;
    qint64 m_lastDts = 0;
    bool m_eof = false;

    // The last picture's stamp in stream units, for pictures without one.
    qint64 m_lastStampTb = 0;
    bool m_haveStamp = false;
    bool m_draining = false;
    bool m_decodeOrderStamps = false;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
};
