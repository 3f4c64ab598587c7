#pragma once
// Switches the process's C locale to de_DE.UTF-8, generating the locale
// into the folder when the machine has none installed (LOCPATH then points
// there). False when neither works.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>

inline bool useGermanLocale(const QTemporaryDir& i_dir)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    const QString target = QDir(i_dir.path()).filePath(QStringLiteral("de_DE.UTF-8"));
    if (QProcess::execute(QStringLiteral("localedef"), {"-i", "de_DE", "-f", "UTF-8", target}) != 0)
        return false;
    qputenv("LOCPATH", QFile::encodeName(i_dir.path()));
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}
