#include "kvarscope/parameterFolder.h"

#include <QFileInfo>

namespace kvarscope {

bool findParameterFolder(const QString& i_videoFile, const QString& i_suffix, QDir& o_folder)
{
    if (i_videoFile.isEmpty() || i_suffix.isEmpty())
        return false;
    const QDir videoFolder = QFileInfo(i_videoFile).absoluteDir();
    const QFileInfoList entries =
        videoFolder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if (!entry->fileName().endsWith(i_suffix, Qt::CaseSensitive))
            continue;
        // Only the last match counts: a file or a closed folder there ends
        // the search instead of falling back to an earlier name.
        if (!entry->isDir() || !entry->isExecutable())
            return false;
        o_folder = QDir(entry->absoluteFilePath());
        return true;
    }
    return false;
}

} // namespace kvarscope
