// A values file read as a string map by the sensor's loader. A file the
// loader takes from its own token list must give the map and the result the
// Qt reader alone gives for it.
#include "fuzzSupport.h"

#include "kvarscope/paramio/paramLoaders.h"
#include "kvarscope/paramio/plainXmlReader.h"

#include <QXmlStreamReader>

namespace {

using ParamMap = QMap<QString, QVariant>;

// The Qt reader alone; the loader reads the file as text, which drops every
// carriage return.
bool qtReading(QByteArray i_bytes, ParamMap& o_map)
{
    i_bytes.replace('\r', QByteArray());
    QXmlStreamReader xml(i_bytes);
    return SimpleXmlLoader::readValues(xml, o_map);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    static const QString s_values = fuzzsupport::scratchPath(QStringLiteral("map_values.xml"));
    if (!fuzzsupport::writeFile(s_values, bytes))
        return 0;
    // Without a meta file: the loader delivers whatever it parsed.
    static const QString s_meta = fuzzsupport::scratchPath(QStringLiteral("absent_meta.xml"));
    QString values = s_values;
    ParamMap loaded;
    bool ok = false;
    SimpleXmlLoader::load(values, s_meta, loaded, ok, QString());
    QByteArray text = bytes;
    text.replace('\r', QByteArray());
    if (cPlainXmlReader(text).isPlain()) {
        ParamMap expected;
        const bool expectedOk = qtReading(bytes, expected);
        fuzzsupport::require(ok == expectedOk, "the plain reading succeeds where the Qt reader does");
        fuzzsupport::require(!ok || loaded == expected, "the plain reading gives the Qt reader's map");
    }
    return 0;
}
