#pragma once
// Media files made by the tests themselves: videos and pictures written by
// the ffmpeg tool into a temporary folder that lives as long as the suite.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvtest {

// Runs ffmpeg with the arguments (the output file last); true when it
// succeeded and wrote the file.
inline bool runFfmpeg(const QStringList& i_args, const QString& i_output)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(ORV_FFMPEG_TOOL),
               QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                           QStringLiteral("-y")}
                   + i_args + QStringList{i_output});
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed: " << tool.readAll().constData();
        return false;
    }
    return QFile::exists(i_output);
}

// A test picture of the lavfi test source: i_args between input and output.
inline bool makeTestVideo(const QString& i_output, const QString& i_source, const QStringList& i_args)
{
    return runFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), i_source} + i_args,
                     i_output);
}

// Raw frames of the pixel format, as given, wrapped without change into a
// rawvideo stream.
inline bool makeRawVideo(const QString& i_output, const QString& i_pixFmt, int i_width, int i_height,
                         const QByteArray& i_frames, const QString& i_scratch)
{
    QFile raw(i_scratch);
    if (!raw.open(QIODevice::WriteOnly) || raw.write(i_frames) != i_frames.size())
        return false;
    raw.close();
    return runFfmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), i_pixFmt,
                                 QStringLiteral("-s"), QStringLiteral("%1x%2").arg(i_width).arg(i_height),
                                 QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-i"), i_scratch,
                                 QStringLiteral("-c:v"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                 i_pixFmt},
                     i_output);
}

} // namespace orvtest
