#pragma once
// The parameter sub-folder that belongs to a played video: the stations
// that read files beside a recording (parameter loaders, table loader,
// visualizers) all find it the same way.

#include "kvarscope/kvarscope_export.h"

#include <QDir>
#include <QString>

namespace kvarscope {

// The suffix the sensor's recordings give their parameter sub-folder.
inline QString defaultParameterFolderSuffix()
{
    return QStringLiteral("params");
}

// Lists the entries of the folder that holds i_videoFile (made absolute)
// in name order with case ignored and takes the last one whose name ends
// with i_suffix (case counts). True with o_folder set to its absolute path
// when that entry is a folder that can be entered; false otherwise, and
// o_folder is left alone. The process's working folder never changes.
KVARSCOPE_EXPORT bool findParameterFolder(const QString& i_videoFile, const QString& i_suffix, QDir& o_folder);

} // namespace kvarscope
