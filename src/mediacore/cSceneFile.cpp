#include "mediacore/cSceneFile.h"

#include "basecore/cDataValObj.h"
#include "basecore/cVectorObj.h"

#include <QFileInfo>

cSceneFile::cSceneFile() {}

cSceneFile::cSceneFile(const QString& i_file, const QString& i_name, const cRange<qint64>& i_range,
                       const QString& i_unit)
    : m_filename(i_file), m_range(i_range), m_unit(i_unit)
{
    if (i_file.endsWith(QLatin1String(".scene")) || i_file.endsWith(QLatin1String(".cseq")))
        return;
    Collection collection;
    collection.files << i_file;
    collection.name = i_name;
    collection.range = i_range;
    m_collections << collection;
    m_expanded = true;
}

cSceneFile::cSceneFile(const QStringList& i_files, const QString& i_name, const QList<cRange<qint64>>& i_ranges)
    : m_expanded(true)
{
    if (i_files.isEmpty() || i_files.size() != i_ranges.size())
        return;
    for (int i = 0; i < i_files.size(); ++i) {
        Collection collection;
        collection.files << i_files[i];
        collection.name = i_name;
        collection.range = i_ranges[i];
        // A video given beside its stamp file plays with it.
        if (i_files[i].endsWith(QLatin1String(".avi"))) {
            const QString base = QString(i_files[i]).remove(QStringLiteral(".avi"));
            for (int k = 0; k < i_files.size(); ++k)
                if (k != i && i_files[k].startsWith(base)) {
                    collection.params[QStringLiteral("useStampFile")] = new cDataValObj<bool>(true, 0);
                    break;
                }
        }
        m_collections << collection;
    }
}

QString cSceneFile::getMainFilename() const
{
    if (m_collections.isEmpty() || m_collections.first().files.isEmpty())
        return QString();
    return m_collections.first().files.first();
}

cRange<qint64> cSceneFile::getRange(QString& o_unit) const
{
    o_unit = m_unit;
    return m_collections.isEmpty() ? cRange<qint64>(0, 0) : m_collections.first().range;
}

cVectorObj* cSceneFile::collectionsToVectorObj() const
{
    cVectorObj* result = new cVectorObj;
    for (const Collection& collection : m_collections) {
        cVectorObj* names = new cVectorObj;
        for (const QString& file : collection.files) {
            cObj* name = new cDataValObj<QString>(file, 0);
            name->setFlag(cObj::EObjFlag(0x10), true);
            names->append(name);
        }
        result->append(names);
    }
    return result;
}

namespace {

// A file that does not exist has no canonical path; its absolute one stands in.
QString comparablePath(const QString& i_file)
{
    const QFileInfo info(i_file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

int cSceneFile::indexOfSceneFile(const QList<cSceneFile>& i_list, const QString& i_file)
{
    const QString wanted = comparablePath(i_file);
    for (int i = 0; i < i_list.size(); ++i)
        if (comparablePath(i_list[i].m_filename).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool cSceneFile::containsMainFile(const QList<Collection>& i_list, const QString& i_file)
{
    for (const Collection& collection : i_list)
        if (!collection.files.isEmpty() && collection.files.first() == i_file)
            return true;
    return false;
}
