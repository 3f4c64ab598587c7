#pragma once
// Files a test lays out beside a played video: masks, stand-in videos,
// broken recordings.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace kvartest {

// Writes the bytes to the path, making its folder; true once all of them are
// on disk.
inline bool writeBytes(const QString& i_path, const QByteArray& i_bytes)
{
    if (!QDir().mkpath(QFileInfo(i_path).absolutePath()))
        return false;
    QFile file(i_path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(i_bytes) == i_bytes.size();
}

} // namespace kvartest
