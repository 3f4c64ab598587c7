// Play lists: the bytes as a ".seq", a ".cseq" or a ".scene" file (the first
// byte picks which one is read; the rest is written under all three names,
// so that a line naming another of them reads the same bytes in its
// grammar). Every scene read is then expanded and walked as the player
// station does. The list's folder holds a small video stand-in and a nested
// ".seq" naming it, so that lines can reach readable files.
#include "fuzzSupport.h"

#include "mediacore/cMultiPlayerStation.h"
#include "mediacore/cSceneFile.h"

#include "basecore/cVectorObj.h"

#include <QDir>

#include <memory>

namespace {

// More scenes than a small input can name are not walked one by one.
const int kMaxWalked = 64;

void writeFixture()
{
    static bool s_written = false;
    if (s_written)
        return;
    s_written = true;
    fuzzsupport::writeFile(fuzzsupport::scratchPath(QStringLiteral("clip.avi")), QByteArray("not a video"));
    fuzzsupport::writeFile(fuzzsupport::scratchPath(QStringLiteral("nested.seq")), QByteArray("clip.avi|1:2\n\"clip.avi\"\n"));
    QDir(fuzzsupport::scratch().path()).mkpath(QStringLiteral("sub"));
    fuzzsupport::writeFile(fuzzsupport::scratchPath(QStringLiteral("sub/more.avi")), QByteArray("not a video"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    // A pattern lists its folder and every folder below it: one that leaves
    // the scratch folder would walk the whole disk, which is what a user's
    // "/*" asks for, not a fault of the reader.
    if (bytes.contains('*') && bytes.contains('/'))
        return 0;
    writeFixture();
    const char* const kinds[] = {"input.seq", "input.cseq", "input.scene"};
    for (const char* kind : kinds)
        if (!fuzzsupport::writeFile(fuzzsupport::scratchPath(QLatin1String(kind)), bytes))
            return 0;
    const QString file = fuzzsupport::scratchPath(QLatin1String(kinds[data[0] % 3]));

    QList<cSceneFile> list;
    switch (data[0] % 3) {
    case 0: cSceneFile::readSequenceFile(list, file); break;
    case 1: cSceneFile::readContinuousSequenceFile(list, file); break;
    default: list << cSceneFile(file, file, cRange<qint64>(0, 0), QString()); break;
    }
    for (int i = 0; i < list.size() && i < kMaxWalked; ++i) {
        cSceneFile& scene = list[i];
        if (!scene.isExpanded())
            scene.expandScene();
        (void)scene.getMainFilename();
        QString unit;
        (void)scene.getRange(unit);
        const std::unique_ptr<cVectorObj> names(scene.collectionsToVectorObj());
        fuzzsupport::require(int(names->getNumEntries()) == scene.getCollections().size(),
                             "one name list per collection");
        fuzzsupport::require(cSceneFile::indexOfSceneFile(list, scene.getFilename()) <= i,
                             "a scene is found at its place or before");
    }
    fuzzsupport::require(cMultiPlayerStation::s_callstack.isEmpty(), "every list read leaves the call stack");
    return 0;
}
