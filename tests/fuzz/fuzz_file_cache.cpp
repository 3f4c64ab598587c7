// The file cache's index: the bytes as "database.dat" of a scratch cache
// folder, read by a handler made over it. "@" in the input stands for the
// scratch folder, so that lines can name the two copies the folder holds
// (and their originals beside it) and paths inside and outside the cache.
// What the handler kept it must read back the same from the index it left.
#include "fuzzSupport.h"

#include "scopedSetting.h"

#include "mediacore/internal/cCacheHandler.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char* const kOriginals[] = {"remote/a.avi", "remote/b.rec"};

QString root()
{
    static const QString s_root = QFileInfo(fuzzsupport::scratch().path()).canonicalFilePath();
    return s_root;
}

QString cacheDir()
{
    return root() + QStringLiteral("/cache");
}

// The originals and their copies, of one megabyte each so that they count;
// a run may have deleted a copy whose original a line claimed to be gone.
void writeFixture()
{
    for (const char* name : kOriginals) {
        const QString original = root() + QLatin1Char('/') + QLatin1String(name);
        const QString copy = cacheDir() + original;
        for (const QString& file : {original, copy}) {
            if (QFileInfo(file).size() == 1000000)
                continue;
            QDir().mkpath(QFileInfo(file).path());
            fuzzsupport::writeFile(file, QByteArray(1000000, 'c'));
        }
    }
}

qint64 readTotal()
{
    // The handler reads its settings once, while it is made.
    orvtest::ScopedSetting dir{QStringLiteral("globals/fileIO/cacheDir"), cacheDir()};
    orvtest::ScopedSetting size{QStringLiteral("globals/fileIO/cacheSize"), 100u};
    cCacheHandler handler;
    fuzzsupport::require(handler.getLimit() == 100, "the configured limit holds");
    return handler.getTotal();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool s_ready = [] {
        // The handler offers its switch in the main window's actions, which
        // need a GUI application; test paths keep the user's settings out.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        static int argc = 1;
        static char name[] = "orv_fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        fuzzsupport::init();
        return true;
    }();
    (void)s_ready;
    writeFixture();
    QByteArray index(reinterpret_cast<const char*>(data), int(size));
    index.replace('@', root().toLocal8Bit());
    if (!fuzzsupport::writeFile(cacheDir() + QStringLiteral("/database.dat"), index))
        return 0;
    const qint64 first = readTotal();
    fuzzsupport::require(first >= 0, "sizes count up");
    fuzzsupport::require(readTotal() == first, "the index left behind reads back the same");
    return 0;
}
