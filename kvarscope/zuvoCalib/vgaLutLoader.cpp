/*
 * Fills the x and y maps of a left and a right lookup table, either by decoding a binary file or
 * by computing them from a stereo calibration. Both loaders run their checks on the input first
 * and only then build a WritableMaps, which gives row pointers into the four maps under one index.
 * The file path splits interleaved records into those rows; the ini path converts the rectifier's
 * float maps row by row through fixedPointRow12_4. Apart from a missing table file, each failure
 * is reported through the error tracer before false is returned.
 */
#include "kvarscope/zuvoCalib/vgaLutLoader.h"

#include "kvarscope/camera/zuvoRectify.h"
#include "kvarscope/camera/zuvoStereoCamera.h"
#include "kvarscope/kvarscopeLibrary.h"
#include "kvarscope/zuvoCalib/fixedPointRow.h"

#include "basecore/cTracer.h"

#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>

namespace {

constexpr int kWidth = LookUpTableVGA::kWidth;
constexpr int kHeight = LookUpTableVGA::kHeight;
constexpr qint64 kRecordBytes = 8;
constexpr qint64 kFileSize = qint64(kWidth) * kHeight * kRecordBytes;
constexpr double kMaxScale = 1.2;

cTracer& errorTracer()
{
    return kvarscope::tracer(kvarscope::ETrace::LutLoaderError);
}

// The line is a parameter because __LINE__ expanded in here would name this function instead of
// the place that reports.
void endLine(cTracer& tracer, int line)
{
    tracer.endMessage("zuvoCalib/VgaLutLoader", line);
}

// The four maps' rows, left x, left y, right x, right y; detached from any
// copy and marked as changed.
struct WritableMaps
{
    WritableMaps(LookUpTableVGA& left, LookUpTableVGA& right)
    {
        LookUpTableVGA* tables[2] = {&left, &right};
        for (int i = 0; i < 4; ++i) {
            // i / 2 picks the table and i % 2 the axis, so index 2 is the right table's first map
            // and index 3 its second.
            LookUpTableVGA& t = *tables[i / 2];
            maps[i] = &t.mapForWriting(i % 2);
            maps[i]->detach();
            t.setMergedMapValid(false);
        }
    }
    uint16_t* row(int index, int r) { return maps[index]->getLine<uint16_t>(unsigned(r)); }

    cImg* maps[4];
};

} // namespace

bool loadVgaLutFiles(const QString& path, LookUpTableVGA& left, LookUpTableVGA& right)
{
    QFile file(path);
    // A missing file returns false without a trace message, unlike one that exists but cannot be
    // opened.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        errorTracer() << "Could not open lut file '" << path << "'";
        endLine(errorTracer(), __LINE__);
        return false;
    }
    const qint64 size = file.size();
    if (size != kFileSize) {
        file.close();
        errorTracer() << "File has wrong filesize: " << size << " != " << kFileSize;
        endLine(errorTracer(), __LINE__);
        return false;
    }
    // Built only after the size check, so a rejected file leaves both tables untouched. A read
    // that fails later leaves them partly overwritten.
    WritableMaps maps(left, right);
    // Streamed a row at a time and never more than the size allows, however
    // long the file has grown since its size was read.
    QByteArray row(int(kWidth * kRecordBytes), Qt::Uninitialized);
    int records = 0;
    for (int r = 0; r < kHeight; ++r) {
        const qint64 got = file.read(row.data(), row.size());
        // A read error gives -1 and counts as no records; a trailing partial record is dropped by
        // the division, so 20 bytes give 2.
        const int whole = got > 0 ? int(got / kRecordBytes) : 0;
        const auto* raw = reinterpret_cast<const uint8_t*>(row.constData());
        for (int i = 0; i < 4; ++i) {
            uint16_t* out = maps.row(i, r);
            for (int c = 0; c < whole; ++c) {
                // For column 3 and map 2 the offset is 3 * 8 + 4 = 28. Joining the bytes by
                // shifting keeps the result independent of the host's byte order: 0x34, 0x12 gives
                // 0x1234.
                const uint8_t* v = raw + c * kRecordBytes + 2 * i;
                out[c] = uint16_t(v[0] | (v[1] << 8));
            }
        }
        records += whole;
        // A short row ends the loop, which leaves the total below the count tested next.
        if (whole < kWidth)
            break;
    }
    if (records != kWidth * kHeight) {
        file.close();
        errorTracer() << "Could not read all data in lut file '" << path << "'";
        endLine(errorTracer(), __LINE__);
        return false;
    }
    cTracer& info = kvarscope::tracer(kvarscope::ETrace::LutLoaderInfo);
    info << "Successfully loaded parameter file '" << path << "'";
    endLine(info, __LINE__);
    return true;
}

bool loadLutFromStereoIni(const QString& path, const s_INTERN_RELATIVE_CALIB_t& internal, LookUpTableVGA& left,
                          LookUpTableVGA& right)
{
    zuvoStereoCamera stereo;
    // A file that cannot be read leaves the camera as it was; the scale
    // test below refuses a camera without focal lengths.
    stereo.loadIniFile(path.toLatin1().toStdString());
    const zuvoCamera& l = *stereo.getCamera(0);
    const zuvoCamera& r = *stereo.getCamera(1);
    const double meanFocal = (l.getFx() + l.getFy() + r.getFx() + r.getFy()) / 4;
    // With pxFocalLength 256000 and a mean of 800 this is 1000 / 800 = 1.25, above the limit, so
    // 0.625 is used.
    float scale = float((internal.pxFocalLength / 256.0) / meanFocal);
    if (scale > kMaxScale)
        scale /= 2;
    // A zero mean makes the quotient infinite or NaN, and halving changes neither. The negated
    // comparison also catches a NaN mean.
    if (!(meanFocal > 0) || !std::isfinite(scale)) {
        errorTracer() << "Internal error: Ini-file doesn't describe a correct VGA calibration";
        endLine(errorTracer(), __LINE__);
        return false;
    }
    const zuvoRectify rectify(stereo, scale, true);
    const zuvoLookUpTable& table = rectify.lookUpTable();
    // The copy below takes kWidth values from each of kHeight rows, so a table of another size
    // must be refused before the maps are touched.
    if (table.height() != kHeight || table.width() != kWidth) {
        errorTracer() << "Internal error: Ini-file doesn't describe a correct VGA calibration";
        endLine(errorTracer(), __LINE__);
        return false;
    }
    WritableMaps maps(left, right);
    for (int row = 0; row < kHeight; ++row)
        for (int camera = 0; camera < 2; ++camera)
            fixedPointRow12_4(table.map(camera, 0).ptr<float>(row), table.map(camera, 1).ptr<float>(row), row, kWidth,
                              maps.row(2 * camera, row), maps.row(2 * camera + 1, row));
    return true;
}
