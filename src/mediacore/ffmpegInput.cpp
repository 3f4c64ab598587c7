/*
 * Turns a file name into an opened FFmpeg context that the caller then owns and closes.
 */
#include "ffmpegInput.h"

#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace mediacore {

AVFormatContext* openLocalInput(const QString& i_file)
{
    if (i_file.isEmpty())
        return nullptr;
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(QFileInfo(i_file).absoluteFilePath());
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "pattern_type", "none", 0);
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        av_dict_free(&options);
        return nullptr;
    }
    // Frees the context itself on failure.
    const int result = avformat_open_input(&context, url.constData(), nullptr, &options);
    // Needed on success and failure alike: avformat_open_input replaces the dictionary with one of
    // the entries it did not use, which stays with the caller.
    av_dict_free(&options);
    return result < 0 ? nullptr : context;
}

} // namespace mediacore
