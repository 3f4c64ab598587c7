// The plug-in list file's reader. The bytes are decoded as the plug-in
// manager decodes a list file and scanned; every entry read is then written
// in the manager's own entry form and must read back the same.
#include "fuzzSupport.h"

#include "dialogs/pluginList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString text = orvellane::decodePluginList(bytes);
    const QList<orvellane::PluginListEntry> entries = orvellane::parsePluginList(text);
    fuzzsupport::require(entries.size() <= text.count(QStringLiteral("#plugin")), "one entry per keyword at most");

    // A listed path holding a comma cannot come back: the first comma ends it.
    QList<orvellane::PluginListEntry> kept;
    QString written = QStringLiteral("{\n");
    for (const orvellane::PluginListEntry& entry : entries) {
        for (const QChar c : entry.file)
            fuzzsupport::require(c != QLatin1Char('"') && c != QLatin1Char('\n') && c != QLatin1Char('\r'),
                                 "a path stays inside its quotes and its line");
        for (const QChar c : entry.flag)
            fuzzsupport::require(!c.isSpace() && c != QLatin1Char('"') && c != QLatin1Char('\n'),
                                 "a flag holds no white space");
        if (entry.file.contains(QLatin1Char(',')))
            continue;
        kept.append(entry);
        written += QStringLiteral("  #plugin(\"") + entry.file + QStringLiteral(", ") + entry.flag
                   + QStringLiteral("\");\n");
    }
    written += QStringLiteral("}\n");

    const QList<orvellane::PluginListEntry> again = orvellane::parsePluginList(written);
    fuzzsupport::require(again.size() == kept.size(), "a written list reads back whole");
    for (int i = 0; i < kept.size() && i < again.size(); ++i)
        fuzzsupport::require(again[i].file == kept[i].file && again[i].flag == kept[i].flag,
                             "a written entry reads back the same");
    return 0;
}
