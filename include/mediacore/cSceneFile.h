#pragma once
// One scene of the player station's play list: its collections (one per
// player: a prefix, the files the player plays one after the other, the
// file it was taken from, a range and the player's parameters), the file
// the scene was made from, its range and unit ("s": nanoseconds, anything
// else: frames).

#include "mediacore/mediacore_export.h"

#include "basecore/cMapObj.h"
#include "basecore/cRange.h"

#include <QList>
#include <QString>
#include <QStringList>

class cVectorObj;

class MEDIACORE_EXPORT cSceneFile
{
public:
    struct Collection
    {
        QString prefix;
        QStringList files;
        QString name;
        cRange<qint64> range{0, 0};
        cMapObj params;
    };

    cSceneFile();
    // A plain file: one collection holding it, named i_name. A ".cseq" joins
    // the file lists of its lines into one stream per player; a ".scene"
    // stays unexpanded until expandScene.
    cSceneFile(const QString& i_file, const QString& i_name, const cRange<qint64>& i_range, const QString& i_unit);
    // Files played together, one collection per file; lists of different
    // lengths or empty ones give no collection.
    cSceneFile(const QStringList& i_files, const QString& i_name, const QList<cRange<qint64>>& i_ranges);

    const QList<Collection>& getCollections() const { return m_collections; }
    QString getFilename() const { return m_filename; }
    bool isExpanded() const { return m_expanded; }
    // The first file of the first collection, or empty.
    QString getMainFilename() const;
    // The first collection's range, (0, 0) without one; o_unit the scene's unit.
    cRange<qint64> getRange(QString& o_unit) const;
    // Per collection a vector of its file names; owned by the caller.
    cVectorObj* collectionsToVectorObj() const;

    // The first scene whose file has the canonical path of i_file (ignoring
    // case); -1 when none.
    static int indexOfSceneFile(const QList<cSceneFile>& i_list, const QString& i_file);
    static bool containsMainFile(const QList<Collection>& i_list, const QString& i_file);

    // Reads a ".seq" into o_list (cleared first), one scene per usable line,
    // nested sequences flattened in place. Errors go to the error channel;
    // a file already being read is refused.
    static void readSequenceFile(QList<cSceneFile>& o_list, const QString& i_file);
    // One scene per line of a ".cseq"; nothing when it cannot be opened.
    static void readContinuousSequenceFile(QList<cSceneFile>& o_list, const QString& i_file);
    // Appends the collections of the ".scene" the scene was made from.
    void expandScene();
    // The collections as a ".scene" document; false when it was not written.
    bool writeScene(const QString& i_file) const;

private:
    QList<Collection> m_collections;
    QString m_filename;
    bool m_expanded = false;
    cRange<qint64> m_range{0, 0};
    QString m_unit;
};
