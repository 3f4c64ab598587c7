// The uncompressed fields of one "recs.index" entry, packed into an index
// file beside a small sound text recording of 374 bytes and 8 records
// (three of them frames); the recording is then opened and walked. An entry
// whose stored size is 374 is taken as the description of the recording.
#include <QDataStream>
#include <QMap>

#include "fuzzSupport.h"

namespace {

const char s_recording[] =
    "{\n  Header = \n  {\n}\n  Events = [\n"
    "    cFrameNo( 100 1.000000 ffffffff )\n"
    "    cCAN( 0x123 1.010000 1 8 0x0102030405060708 )\n"
    "    cMsg( 0x1abc 1.020000 0  )\n"
    "    cFrameNo( 101 1.040000 ffffffff )\n"
    "    cFlexRay( 0x40 1.050000 2 7 3 0x010203 )\n"
    "    cVerif( 5 abcd 0x77 1.060000 1 0x42 )\n"
    "    cFrameNo( 102 1.080000 ffffffff )\n"
    "    cError( 0x2f 1.090000 10 0xBEEF0102030405060708 )\n"
    "  ]\n}";

QByteArray indexFile(const QByteArray& fields)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint64(0) << qCompress(fields);
    const qint64 mapPos = bytes.size();
    QMap<QString, qint64> names;
    names.insert(QStringLiteral("small.rec"), 8);
    out << names;
    out.device()->seek(0);
    out << mapPos;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    const QString recording = fuzzsupport::scratchPath(QStringLiteral("small.rec"));
    static const bool s_written =
        fuzzsupport::writeFile(recording, s_recording, sizeof(s_recording) - 1);
    const QByteArray fields(reinterpret_cast<const char*>(data), int(size));
    if (s_written && fuzzsupport::writeFile(fuzzsupport::scratchPath(QStringLiteral("recs.index")),
                                            indexFile(fields)))
        fuzzsupport::walkRecording(recording, qint64(sizeof(s_recording) - 1));
    return 0;
}
