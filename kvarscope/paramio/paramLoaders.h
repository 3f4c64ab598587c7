#pragma once
// The loaders of the parameter loader stations. Each has one static load():
// io_valuesFilename names the values file (empty when none was found) and,
// after a successful read, the file actually read; i_metaFile is the meta
// file's full path; o_ok is true only when the record was filled;
// i_tempDir is the folder in which a missing values file may be created.

#include "kvarscope/kvarscope_export.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class QXmlStreamReader;
class cImg;

// Fixed-layout records through the parameter-file library: validated,
// updated or created from the meta defaults, then packed in meta-file order.
struct KVARSCOPE_EXPORT XmlLoader
{
    template <typename T>
    static void load(QString& io_valuesFilename, const QString& i_metaFile, T& o_record, bool& o_ok,
                     const QString& i_tempDir)
    {
        static_assert(std::is_trivially_copyable<T>::value, "a record is a byte image of the values file");
        // The library checks the buffer against the meta file's widest slot,
        // which need not be the record's own alignment.
        std::vector<std::max_align_t> storage((sizeof(T) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
        o_ok = loadBytes(io_valuesFilename, i_metaFile, storage.data(), int32_t(sizeof(T)), i_tempDir);
        if (o_ok)
            std::memcpy(static_cast<void*>(&o_record), storage.data(), sizeof(T));
    }

    // Fills exactly i_size bytes of io_buffer; true when the file was read.
    static bool loadBytes(QString& io_valuesFilename, const QString& i_metaFile, void* io_buffer, int32_t i_size,
                          const QString& i_tempDir);
};

// Any values file as nested maps of strings; delivered whatever the meta
// file says of it.
struct KVARSCOPE_EXPORT SimpleXmlLoader
{
    static void load(QString& io_valuesFilename, const QString& i_metaFile, QMap<QString, QVariant>& o_map,
                     bool& o_ok, const QString& i_tempDir);
    // Reads the elements up to the end of the current group into io_map:
    // groups as maps, parameters as their "value" text.
    static void readParameterGroup(QXmlStreamReader& io_xml, QMap<QString, QVariant>& io_map, int i_depth = 0);
    // A whole values file: "version" from the root, then the root's name
    // with its contents; false when the reader failed.
    static bool readValues(QXmlStreamReader& io_xml, QMap<QString, QVariant>& io_map);
};

// A floor-map image.
struct KVARSCOPE_EXPORT PgmLoader
{
    static void load(QString& io_valuesFilename, const QString& i_metaFile, cImg& o_image, bool& o_ok,
                     const QString& i_tempDir);
};

// Reads nothing; the base of the table loader, which loads on its own.
struct KVARSCOPE_EXPORT DummyLoader
{
    static void load(QString& io_valuesFilename, const QString& i_metaFile, int& o_value, bool& o_ok,
                     const QString& i_tempDir);
};
