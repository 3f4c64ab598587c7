/*
 * Encodes the table into the raw file formats. Each saver opens a TableFile, writes its entries to
 * the memory stream and ends with commit, which passes all bytes to the file at once. Absolute
 * coordinates go through vgaEntry or qvgaEntry, whereas saveLutQvga2 works on the stored offsets
 * and packs them as signed bytes.
 */
#include "kvarscope/camera/zuvoLookUpTable.h"

#include "kvarscope/camera/zuvoLog.h"
#include "kvarscope/camera/zuvoText.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr std::uint16_t kNoSource = 0xFFFF;
// These limits are full-resolution coordinates times 8, so 638 and 478 correspond to 319 and 239
// in the half-size image.
constexpr int kQvgaLimitX = 638 * 8;
constexpr int kQvgaLimitY = 478 * 8;
// Stays free as a marker, because valid offsets reach only from -127 to 127.
constexpr int kPackedInvalid = -128;
constexpr int kPackedLimitX = 127;
constexpr int kPackedLimitY = 30;

// The full-resolution 12.4 pair of a pixel, both 0xFFFF without source.
void vgaEntry(double i_x, double i_y, std::uint16_t& o_x, std::uint16_t& o_y)
{
    // A source at 100.25 gives 100.25 * 16 + 0.5 = 1604.5, which is cut to 1604.
    const int x = zuvoLookUpTable::toFixed12_4(i_x);
    const int y = zuvoLookUpTable::toFixed12_4(i_y);
    // The sign is tested on the double: -0.01 would give 0.34, be cut to 0 and pass as a valid
    // entry. Not-a-number fails the same tests. One axis out of range marks both as without
    // source.
    const bool valid = i_x >= 0 && i_y >= 0 && x < zuvoLookUpTable::kVgaLimitX && y < zuvoLookUpTable::kVgaLimitY;
    o_x = valid ? std::uint16_t(x) : kNoSource;
    o_y = valid ? std::uint16_t(y) : kNoSource;
}

void qvgaEntry(double i_x, double i_y, std::uint16_t& o_x, std::uint16_t& o_y)
{
    // Halving the coordinate and scaling by 16 is one factor of 8: a source at 101 becomes 808,
    // which is 50.5 with four fraction bits.
    const int x = zuvoLookUpTable::toFixedPoint(i_x, 8);
    const int y = zuvoLookUpTable::toFixedPoint(i_y, 8);
    const bool valid = i_x >= 0 && i_y >= 0 && x < kQvgaLimitX && y < kQvgaLimitY;
    o_x = valid ? std::uint16_t(x) : kNoSource;
    o_y = valid ? std::uint16_t(y) : kNoSource;
}

// A table file is written whole or not at all: an existing file stays as it
// was when a write fails.
class TableFile
{
public:
    TableFile(const std::string& i_function, const std::string& i_fileName)
        : m_function(i_function), m_fileName(i_fileName), m_file(QFile::decodeName(i_fileName.c_str()))
    {
    }

    bool open()
    {
        // QSaveFile writes to a temporary file and puts it in place of the target only on commit,
        // so returning early leaves the target alone.
        if (m_file.open(QIODevice::WriteOnly))
            return true;
        zuvoLog::log(m_function + ": Could not open file " + m_fileName + "!", zuvoLog::eError);
        return false;
    }
    // Collects the bytes in memory; the file receives nothing before commit.
    std::ostream& stream() { return m_bytes; }

    bool commit(bool i_logSuccess)
    {
        const std::string bytes = m_bytes.str();
        // The order matters: a failed stream or a short write ends the expression before
        // m_file.commit() can replace the target.
        const bool written = m_bytes && m_file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size())
                             && m_file.commit();
        if (!written) {
            m_file.cancelWriting();
            zuvoLog::log(m_function + ": Could not write file " + m_fileName + "!", zuvoLog::eError);
            return false;
        }
        if (i_logSuccess)
            zuvoLog::log(m_function + ": Lut file " + m_fileName + " written.", zuvoLog::eLog);
        return true;
    }

private:
    std::string m_function;
    std::string m_fileName;
    QSaveFile m_file;
    std::ostringstream m_bytes;
};

} // namespace

bool zuvoLookUpTable::saveLut(const std::string& i_fileName, int i_kind, int i_camera, int i_axis) const
{
    // Handled before a TableFile exists, since saveLutQvga2 opens its own for the same name.
    if (i_kind == 3)
        return saveLutQvga2(i_fileName, i_camera);
    TableFile out("zuvoLookUpTable::saveLut", i_fileName);
    if (!out.open())
        return false;
    std::ostream& file = out.stream();
    const int rows = height();
    const int columns = width();
    // Kind 2 visits rows and columns 1, 3, 5 and so on, so a 640 x 480 table yields 320 x 240
    // entries.
    const int first = i_kind == 2 ? 1 : 0;
    const int step = i_kind == 2 ? 2 : 1;
    bool written = true;
    for (int r = first; r < rows && written; r += step) {
        for (int c = first; c < columns && written; c += step) {
            std::uint16_t x = 0;
            std::uint16_t y = 0;
            if (i_kind == 0) {
                // Each pixel takes four words: x and y of camera 0, then x and y of camera 1.
                // i_camera and i_axis play no part here.
                for (int camera = 0; camera < 2 && written; ++camera) {
                    vgaEntry(sourceCoordinate(camera, 0, c, r), sourceCoordinate(camera, 1, c, r), x, y);
                    // The combined file is little-endian: on this platform
                    // the bytes in memory order.
                    written = zuvoText::writeNative16(file, x) && zuvoText::writeNative16(file, y);
                }
                continue;
            }
            const double sx = sourceCoordinate(i_camera, 0, c, r);
            const double sy = sourceCoordinate(i_camera, 1, c, r);
            if (i_kind == 2)
                qvgaEntry(sx, sy, x, y);
            else
                vgaEntry(sx, sy, x, y);
            // Both axes are computed even though one is written, because the validity of an entry
            // depends on the pair.
            written = zuvoText::writeBigEndian16(file, i_axis == 0 ? x : y);
        }
    }
    return out.commit(true);
}

bool zuvoLookUpTable::saveLutQvga2(const std::string& i_fileName, int i_camera) const
{
    TableFile out("zuvoLookUpTable::saveLutQvga2", i_fileName);
    if (!out.open())
        return false;
    std::ostream& file = out.stream();
    const int columns = width() / 2;
    const int rows = height() / 2;
    char pair[4] = {};
    int index = 0;
    for (int r2 = 0; r2 < rows && file; ++r2) {
        for (int c2 = 0; c2 < columns && file; ++c2) {
            // Samples the odd pixel of each 2 x 2 group: for c2 = 3 and r2 = 0 that is column 7,
            // row 1. A stored offset of -5 becomes -2.5 and is cut to -2 below.
            const double hx = value(i_camera, 0, 2 * c2 + 1, 2 * r2 + 1) / 2.0;
            const double hy = value(i_camera, 1, 2 * c2 + 1, 2 * r2 + 1) / 2.0;
            // The offset limits are tested before the cut, so that no value
            // is converted that an int cannot hold.
            bool valid = hx > -(kPackedLimitX + 1) && hx < kPackedLimitX + 1 && hy > -(kPackedLimitY + 1)
                         && hy < kPackedLimitY + 1;
            int ox = valid ? int(hx) : kPackedInvalid;
            int oy = valid ? int(hy) : kPackedInvalid;
            // The target must also lie inside the half-size image: an offset of -5 at c2 = 3
            // points to column -2 and is marked invalid.
            valid = valid && c2 + ox >= 0 && c2 + ox < columns && r2 + oy >= 0 && r2 + oy < rows;
            if (!valid) {
                ox = kPackedInvalid;
                oy = kPackedInvalid;
            }
            // Bytes oy(Q), ox(Q), oy(P), ox(P): P, the even pixel, is the
            // low half of the big-endian word.
            const int at = index % 2 == 0 ? 2 : 0;
            pair[at] = char(std::int8_t(oy));
            pair[at + 1] = char(std::int8_t(ox));
            if (index % 2 == 1)
                file.write(pair, sizeof pair);
            ++index;
        }
    }
    return out.commit(false);
}

bool zuvoLookUpTable::fileExists(const std::string& i_fileName)
{
    // Tells whether the file can be opened for reading, so one that exists but may not be read
    // gives false.
    return std::ifstream(i_fileName).is_open();
}
