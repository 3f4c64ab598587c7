/*
 * Turns a library name into the path of an existing file, reads version numbers out of file names,
 * and asks the dynamic loader where a loaded module lives. resolve tries the spellings that
 * candidateNames lists, absolute ones first and then folder by folder. A lookup that finds nothing
 * answers a null QString rather than an error.
 */
#include "os/osLibraryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <dlfcn.h>
#include <link.h>

namespace osLibraryFiles {

QString platformName()
{
    return QStringLiteral("Linux64");
}

QString toolchainFolder()
{
    return QStringLiteral("gcc12-") + platformName();
}

// The name as given comes first, then the prefixed and the suffixed form: "foo.dll" gives "foo",
// "libfoo.so", "foo.so", and "sub/foo" gives "sub/foo", "sub/libfoo.so", "sub/foo.so".
QStringList candidateNames(const QString& name)
{
    QString bare = name;
    if (bare.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        bare.chop(4);
    if (bare.isEmpty())
        return QStringList();
    QStringList names;
    names << bare;
    const QFileInfo info(bare);
    const QString folder = bare.contains(QLatin1Char('/')) ? info.path() + QLatin1Char('/') : QString();
    const QString file = info.fileName();
    // "name.so" is the file "libname.so", not "libname.so.so".
    const bool hasSuffix = file.endsWith(QLatin1String(".so"));
    if (!file.startsWith(QLatin1String("lib")))
        names << folder + QStringLiteral("lib") + file + (hasSuffix ? QString() : QStringLiteral(".so"));
    if (!hasSuffix)
        names << bare + QStringLiteral(".so");
    return names;
}

QString resolve(const QString& name, const QStringList& folders)
{
    const QStringList names = candidateNames(name);
    for (const QString& candidate : names) {
        if (QFileInfo(candidate).isAbsolute()) {
            if (QFileInfo(candidate).isFile())
                return QDir::cleanPath(candidate);
        }
    }
    // An absolute name is not searched for below the folders, so a miss ends here. For an empty
    // list value(0) is an empty string, which is not absolute.
    if (QFileInfo(names.value(0)).isAbsolute())
        return QString();
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        // Folders form the outer loop, so any spelling in an earlier folder wins over the exact
        // name in a later one.
        for (const QString& candidate : names) {
            const QFileInfo info(QDir(folder), candidate);
            if (info.isFile())
                return QDir::cleanPath(info.absoluteFilePath());
        }
    }
    return QString();
}

QString versionFromFileName(const QString& fileName)
{
    // "libfoo.so.1.2" gives "1.2.0"; a fourth number is dropped, and a name without numbers after
    // ".so" gives "0.0.0".
    static const QRegularExpression s_suffix(QStringLiteral("\\.so((?:\\.\\d+)+)$"));
    const QRegularExpressionMatch match = s_suffix.match(QFileInfo(fileName).fileName());
    int numbers[3] = {0, 0, 0};
    if (match.hasMatch()) {
        const QStringList parts = match.captured(1).mid(1).split(QLatin1Char('.'));
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            numbers[i] = parts.at(i).toInt();
    }
    return QStringLiteral("%1.%2.%3").arg(numbers[0]).arg(numbers[1]).arg(numbers[2]);
}

QString loadedModulePath(const QString& fileName)
{
    const QByteArray file = QFile::encodeName(fileName);
    // RTLD_NOLOAD loads nothing, but a hit still adds a reference, which the dlclose below gives
    // back.
    void* handle = dlopen(file.constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return QString();
    QString path;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        path = QFile::decodeName(map->l_name);
    dlclose(handle);
    return path;
}

} // namespace osLibraryFiles
