/*
 * Gathers parameters, groups and update steps as finished text lines in two lists, one for each
 * file, and joins them into documents only when metaXml(), valuesXml() or write() is called. Lines
 * keep the order of the calls, while names and versions go into the root element at rendering, so
 * they may be set at any point before it. The adding calls return the builder so that they chain.
 * Text goes in as given, without XML escaping, so callers pass text that is already valid inside
 * an element or attribute.
 */
#pragma once
// Writes a sensor parameter set as a meta file and a values file from a few
// calls, so every file a test reads is made by the test. Parameters and
// groups go to both files; comments and raw meta text to the meta file only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace orvtest {

class ParamFileBuilder
{
public:
    explicit ParamFileBuilder(QString i_setName = QStringLiteral("TestSet"), QString i_version = QStringLiteral("1.0.0"))
        : m_setName(std::move(i_setName))
    {
        // Both versions start out equal; a later call to one of the two setters makes the meta and
        // values files differ.
        setMetaVersion(i_version);
        setValueVersion(i_version);
    }

    void setMetaVersion(const QString& i_version) { m_metaVersion = i_version.split(QLatin1Char('.')); }
    void setValueVersion(const QString& i_version) { m_valueVersion = i_version.split(QLatin1Char('.')); }
    // While this name is empty, valuesXml() uses the meta file's set name, so only a test that
    // wants two different names calls it.
    void setValueSetName(const QString& i_name) { m_valueSetName = i_name; }

    // One parameter: i_metaAttributes are extra meta attributes as XML text,
    // for example minValue="0" maxValue="9" or maxLength="7".
    ParamFileBuilder& param(const QString& i_kind, const QString& i_name, const QString& i_default,
                            const QString& i_value, const QString& i_metaAttributes = {})
    {
        // The element is left without its end, because a dependency() call may still follow;
        // metaXml() closes it. Passing all the strings to one arg() call keeps a %1 inside a value
        // from being replaced in turn.
        QString meta = QStringLiteral("<%1 name=\"%2\" default=\"%3\"").arg(i_kind, i_name, i_default);
        if (!i_metaAttributes.isEmpty())
            meta += QLatin1Char(' ') + i_metaAttributes;
        m_meta.append({meta, i_kind, QString(), false});
        m_values.append(indent() + QStringLiteral("<%1 name=\"%2\" value=\"%3\"/>").arg(i_kind, i_name, i_value));
        return *this;
    }

    // A dependency of the parameter added last.
    ParamFileBuilder& dependency(const QString& i_idref, const QString& i_relation)
    {
        // Applies to the last meta entry, so it must directly follow param(): with no entry there
        // is nothing to attach to, and on a group, comment or raw entry metaXml() ignores it. A
        // second call replaces the first.
        m_meta.last().dependency =
            QStringLiteral("<dependency idref=\"%1\" relation=\"%2\"/>").arg(i_idref, i_relation);
        return *this;
    }

    ParamFileBuilder& beginGroup(const QString& i_name)
    {
        m_meta.append({QStringLiteral("<parameter_group name=\"%1\">").arg(i_name), QString(), QString(), true});
        // Indented before the depth grows, so the group's tag lines up with its siblings and its
        // content sits four spaces deeper.
        m_values.append(indent() + QStringLiteral("<parameter_group name=\"%1\">").arg(i_name));
        ++m_depth;
        return *this;
    }

    ParamFileBuilder& endGroup()
    {
        // Lowered first so that the closing tag gets the same indent as its opening one. Each call
        // needs an earlier beginGroup().
        --m_depth;
        m_meta.append({QStringLiteral("</parameter_group>"), QString(), QString(), true});
        m_values.append(indent() + QStringLiteral("</parameter_group>"));
        return *this;
    }

    ParamFileBuilder& comment(const QString& i_text)
    {
        m_meta.append({QStringLiteral("<comment>%1</comment>").arg(i_text), QString(), QString(), true});
        return *this;
    }

    ParamFileBuilder& rawMeta(const QString& i_xml)
    {
        m_meta.append({i_xml, QString(), QString(), true});
        return *this;
    }

    // One update step from i_from to i_to ("1.2.0"; "1.2" leaves out the
    // patch attribute); i_changes are the step's change elements as XML text.
    ParamFileBuilder& updateStep(const QString& i_from, const QString& i_to, const QString& i_changes)
    {
        // Steps have their own list, so metaXml() puts them after all parameters wherever this is
        // called between them.
        m_steps.append(QStringLiteral("<update_step><src_value_version %1/><dest_value_version %2/>%3</update_step>")
                           .arg(versionAttributes(i_from), versionAttributes(i_to), i_changes));
        return *this;
    }

    // Adds to the values file only and without indent, so the values can hold something the meta
    // file does not describe.
    ParamFileBuilder& rawValue(const QString& i_xml)
    {
        m_values.append(i_xml);
        return *this;
    }

    QByteArray metaXml() const
    {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                      "<parameter_meta name=\"%1\" meta_version_major=\"%2\" "
                                      "meta_version_minor=\"%3\" meta_version_patch=\"%4\">\n")
                           .arg(m_setName, part(m_metaVersion, 0), part(m_metaVersion, 1), part(m_metaVersion, 2));
        // An entry takes one of three forms: raw text as it stands, a parameter closed in place,
        // or a parameter wrapped around its dependency, whose end tag is built from the stored
        // kind.
        for (const MetaLine& line : m_meta) {
            if (line.raw)
                text += line.open + QLatin1Char('\n');
            else if (line.dependency.isEmpty())
                text += line.open + QStringLiteral("/>\n");
            else
                text += line.open + QStringLiteral(">") + line.dependency +
                        QStringLiteral("</%1>\n").arg(line.kind);
        }
        // Without steps the whole procedure element is left out rather than written empty.
        if (!m_steps.isEmpty())
            text += QStringLiteral("<_update_procedure>\n") + m_steps.join(QLatin1Char('\n')) +
                    QStringLiteral("\n</_update_procedure>\n");
        text += QStringLiteral("</parameter_meta>\n");
        return text.toUtf8();
    }

    QByteArray valuesXml() const
    {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                      "<parameter_root name=\"%1\" value_version_major=\"%2\" "
                                      "value_version_minor=\"%3\" value_version_patch=\"%4\">\n")
                           .arg(m_valueSetName.isEmpty() ? m_setName : m_valueSetName, part(m_valueVersion, 0),
                                part(m_valueVersion, 1), part(m_valueVersion, 2));
        for (const QString& line : m_values)
            text += line + QLatin1Char('\n');
        text += QStringLiteral("</parameter_root>\n");
        return text.toUtf8();
    }

    // Writes <base>_meta.xml and, unless told not to, <base>_values.xml into
    // i_dir; gives the two paths, values first.
    std::pair<QString, QString> write(const QDir& i_dir, const QString& i_base, bool i_withValues = true) const
    {
        // Both paths are returned even when the values file is not written, so a test can pass on
        // the path of a file this call did not make.
        const QString values = i_dir.filePath(i_base + QStringLiteral("_values.xml"));
        const QString meta = i_dir.filePath(i_base + QStringLiteral("_meta.xml"));
        writeFile(meta, metaXml());
        if (i_withValues)
            writeFile(values, valuesXml());
        return {values, meta};
    }

    // Replaces an existing file. Folders are not created, so the path's folder must exist; a path
    // that cannot be opened is passed over without a report.
    static void writeFile(const QString& i_path, const QByteArray& i_bytes)
    {
        QFile file(i_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(i_bytes);
    }

private:
    // One entry of the meta file. With raw set, open is the complete text and the other fields are
    // unused; otherwise open is a start tag still lacking its end.
    struct MetaLine
    {
        QString open;
        QString kind;
        QString dependency;
        bool raw = false;
    };

    // Fills missing version parts with 0: "1.2" gives 1, 2 and 0, so the root elements carry all
    // three attributes.
    static QString part(const QStringList& i_parts, int i_index)
    {
        return i_index < i_parts.size() ? i_parts[i_index] : QStringLiteral("0");
    }
    // Unlike part(), leaves out what is missing: "1.2" gives only the major and minor attributes.
    // Parts after the third are dropped.
    static QString versionAttributes(const QString& i_version)
    {
        static const char* const names[] = {"major", "minor", "patch"};
        const QStringList parts = i_version.split(QLatin1Char('.'));
        QStringList attributes;
        for (int i = 0; i < parts.size() && i < 3; ++i)
            attributes.append(QStringLiteral("%1=\"%2\"").arg(QLatin1String(names[i]), parts[i]));
        return attributes.join(QLatin1Char(' '));
    }
    // The root element stands at column 0, so depth 0 gives 4 spaces and one open group gives 8.
    QString indent() const { return QString(4 * (m_depth + 1), QLatin1Char(' ')); }

    QString m_setName;
    QString m_valueSetName;
    QStringList m_metaVersion;
    QStringList m_valueVersion;
    QList<MetaLine> m_meta;
    QStringList m_values;
    QStringList m_steps;
    int m_depth = 0;
};

} // namespace orvtest
