#pragma once
// The plug-in list file ("plugins.cfg") as the plug-in manager reads it: a
// small scanner of its own, because reading has to stop silently at the
// first character that does not fit and keep every entry before it.

#include <QByteArray>
#include <QList>
#include <QString>

namespace orvellane {

// One "#plugin(\"file, flag\");" entry: the text before the first comma, and
// the rest without white space (empty when there is no comma).
struct PluginListEntry
{
    QString file;
    QString flag;
};

// The entries of a list file's text: white space and "//" or "/* */"
// comments between the pieces, '{', the entries, '}'.
QList<PluginListEntry> parsePluginList(const QString& i_text);

// Bytes of a list file as text: UTF-8 after a byte-order mark, else Latin-1.
QString decodePluginList(const QByteArray& i_bytes);

} // namespace orvellane
