#include "os/osSaveFile.h"

#include <QFile>
#include <QSaveFile>

namespace orvos {

bool saveFileBytes(const std::string& i_fileName, const std::string& i_bytes)
{
    // Unbuffered, so that a short write is seen here and not lost in a flush.
    QSaveFile file(QFile::decodeName(i_fileName.c_str()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(i_bytes.data(), qint64(i_bytes.size())) != qint64(i_bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace orvos
