#pragma once
// Path text as the registry keeps it: configured paths may be written with
// '\', the registry works with '/'.

#include <QString>

namespace regPaths {

inline QString slashes(const QString& path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

} // namespace regPaths
