// The 7-Zip listing of a recording archive: the base folder, its files with
// their sizes, and the entries that would land outside it.

#include "kvarscope/recordingArchive.h"

#include <gtest/gtest.h>

namespace {

// Frames the rows the way 7-Zip prints them, between two dashed rulers with a banner above and a
// totals line below. Banner and totals are fixed text, so the totals (8 bytes, 2 files, 1 folder)
// need not agree with the rows, and the expectations come from the rows alone.
QString listing(const QStringList& i_rows)
{
    QString text = QStringLiteral(
        "\n7-Zip [64] 16.02\n\nListing archive: x.tar\n\n--\nPath = x.tar\nType = tar\n\n"
        "   Date      Time    Attr         Size   Compressed  Name\n"
        "------------------- ----- ------------ ------------  ------------------------\n");
    for (const QString& row : i_rows)
        text += row + QLatin1Char('\n');
    text += QStringLiteral(
        "------------------- ----- ------------ ------------  ------------------------\n"
        "2026-01-01 10:00:00                  8         1024  2 files, 1 folders\n");
    return text;
}

// One table line under the ruler's columns: a 19-character time, five attribute characters, two
// numbers right-aligned to 12, two blanks and the name. i_attr must be five characters long to
// keep the columns in place; a leading 'D' marks a folder and gives it a packed size of 0. The
// name is filled in last, so a percent sign in it is not taken for a placeholder.
QString row(const char* i_attr, qint64 i_size, const QString& i_name)
{
    return QStringLiteral("2026-01-01 10:00:00 %1 %2 %3  %4")
        .arg(QLatin1String(i_attr))
        .arg(i_size, 12)
        .arg(i_attr[0] == 'D' ? 0 : 512, 12)
        .arg(i_name);
}

TEST(ArchiveListing, BaseFolderFilesAndUnsafeEntries)
{
    struct Row
    {
        const char* name;
        QStringList rows;
        QString base;
        QStringList files;
        // Runs parallel to files: entry i is the size of file i.
        QList<quint64> sizes;
        QStringList unsafe;
    };
    // The files and unsafe lists are independent: "rec/../evil" and "record/x" start with the base
    // name and are expected in both, while "/etc/evil" is expected only as unsafe. A name with a
    // blank stays out of files but is still reported when it climbs out. The size 123456789012
    // does not fit into 32 bits.
    const Row rows[] = {
        {"a recording",
         {row("D....", 0, "rec"), row(".....", 2, "rec/rec.scene"), row(".....", 123456789012, "rec/rec.rec.gz")},
         "rec",
         {"rec/rec.scene", "rec/rec.rec.gz"},
         {2, 123456789012ULL},
         {}},
        {"a blank in a name takes no part",
         {row("D....", 0, "rec"), row(".....", 5, "rec/a b.avi"), row(".....", 1, "rec/ok.avi")},
         "rec",
         {"rec/ok.avi"},
         {1},
         {}},
        {"files before the base folder do not count",
         {row(".....", 3, "rec/early"), row("D....", 0, "rec"), row(".....", 4, "rec/late")},
         "rec",
         {"rec/late"},
         {4},
         {}},
        {"no base folder", {row(".....", 3, "loose.txt")}, "", {}, {}, {}},
        {"climbing out",
         {row("D....", 0, "rec"), row(".....", 3, "rec/../evil"), row(".....", 3, "rec/ok")},
         "rec",
         {"rec/../evil", "rec/ok"},
         {3, 3},
         {"rec/../evil"}},
        {"climbing out with a blank",
         {row("D....", 0, "rec"), row(".....", 3, "rec/../my evil")},
         "rec",
         {},
         {},
         {"rec/../my evil"}},
        {"absolute and drive names",
         {row("D....", 0, "rec"), row(".....", 3, "/etc/evil"), row(".....", 3, "C:\\evil"),
          row(".....", 3, "rec\\..\\evil")},
         "rec",
         {"rec\\..\\evil"},
         {3},
         {"/etc/evil", "C:\\evil", "rec\\..\\evil"}},
        {"a second top folder",
         {row("D....", 0, "rec"), row("D....", 0, "other"), row(".....", 3, "other/x")},
         "rec",
         {},
         {},
         {"other", "other/x"}},
        {"a sibling whose name starts like the base",
         {row("D....", 0, "rec"), row(".....", 3, "record/x")},
         "rec",
         {"record/x"},
         {3},
         {"record/x"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const kvarscope::ArchiveListing parsed = kvarscope::parseArchiveListing(listing(r.rows));
        EXPECT_EQ(parsed.baseFolder, r.base);
        QStringList files;
        QList<quint64> sizes;
        // Splits the name and size pairs, so that a failure shows which of the two lists differs.
        for (const auto& file : parsed.files) {
            files.append(file.first);
            sizes.append(file.second);
        }
        EXPECT_EQ(files, r.files);
        EXPECT_EQ(sizes, r.sizes);
        EXPECT_EQ(parsed.unsafeEntries, r.unsafe);
    }
}

} // namespace
