// The rectification tables: the first byte picks the table and its file
// name (bits 0-1: packed 320 x 240, 640 x 480 x map, y map, or a name of
// neither ending); with bit 2 the rest is repeated to the size the table
// wants, else it is the file as it is. A loaded table then remaps a test
// picture, which reads the source wherever the table's values point.
#include "fuzzSupport.h"

#include "kvarscope/zuvoCalib/LookUpTableQVGA.h"
#include "kvarscope/zuvoCalib/LookUpTableVGA.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace {

QByteArray repeatedTo(const QByteArray& i_bytes, int i_size)
{
    QByteArray result;
    if (i_bytes.isEmpty())
        return QByteArray(i_size, '\0');
    result.reserve(i_size);
    while (result.size() < i_size)
        result.append(i_bytes.left(i_size - result.size()));
    return result;
}

cImg makePicture(cImgType::ImageTypes type, int width, int height, unsigned channels)
{
    cImg picture(type, unsigned(width), unsigned(height), channels);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = picture.getLine<std::uint8_t>(unsigned(y));
        for (int x = 0; x < width * int(picture.getXPitch()); ++x)
            line[x] = std::uint8_t(x + y);
    }
    return picture;
}

// Made once per kind and size: the remaps only read it.
const cImg& testPicture(cImgType::ImageTypes type, int width, int height, unsigned channels = 1)
{
    static std::map<std::tuple<int, int, int, unsigned>, cImg> s_pictures;
    const auto key = std::make_tuple(int(type), width, height, channels);
    auto found = s_pictures.find(key);
    if (found == s_pictures.end())
        found = s_pictures.emplace(key, makePicture(type, width, height, channels)).first;
    return found->second;
}

cImg targetPicture(cImgType::ImageTypes type, int width, int height, unsigned channels = 1)
{
    return cImg(type, unsigned(width), unsigned(height), channels);
}

void remapQvga(const QString& file)
{
    LookUpTableQVGA table;
    if (!table.load(file))
        return;
    const cImg& source = testPicture(cImgType::UInt8, LookUpTableQVGA::kWidth, LookUpTableQVGA::kHeight);
    cImg target = targetPicture(cImgType::UInt8, LookUpTableQVGA::kWidth, LookUpTableQVGA::kHeight);
    fuzzsupport::require(table.remap(source, target), "a loaded table remaps a picture of its size");
}

void remapVga(const QString& file, const QString& other)
{
    LookUpTableVGA table;
    const bool loaded = table.load(file);
    if (!other.isEmpty())
        table.load(other);
    if (!loaded)
        return;
    const int w = LookUpTableVGA::kWidth;
    const int h = LookUpTableVGA::kHeight;
    for (cImgType::ImageTypes type : {cImgType::UInt8, cImgType::UInt16}) {
        const cImg& source = testPicture(type, w, h);
        cImg target = targetPicture(type, w, h);
        fuzzsupport::require(table.remap(source, target), "a loaded table remaps a picture of its size");
    }
    const cImg& colour = testPicture(cImgType::RGB24, w, h, 3);
    cImg colourTarget = targetPicture(cImgType::RGB24, w, h, 3);
    table.remapRgb24(colour, colourTarget);
    table.buildMergedMap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size < 1)
        return 0;
    const int kind = data[0] & 3;
    const bool fitted = (data[0] & 4) != 0;
    QByteArray bytes(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const int wanted = kind == 0 ? LookUpTableQVGA::kWidth * LookUpTableQVGA::kHeight * 2
                                 : LookUpTableVGA::kWidth * LookUpTableVGA::kHeight * 2;
    if (fitted)
        bytes = repeatedTo(bytes, wanted);
    const char* const names[] = {"table.lut", "tablex.vgalut", "tabley.vgalut", "table.vga"};
    const QString file = fuzzsupport::scratchPath(QLatin1String(names[kind]));
    if (!fuzzsupport::writeFile(file, bytes))
        return 0;
    if (kind == 0) {
        remapQvga(file);
        return 0;
    }
    // The other map from the same bytes turned around, so that both maps
    // come from the input.
    QString other;
    if (kind != 3 && fitted) {
        std::reverse(bytes.begin(), bytes.end());
        other = fuzzsupport::scratchPath(QLatin1String(names[kind == 1 ? 2 : 1]));
        if (!fuzzsupport::writeFile(other, bytes))
            other.clear();
    }
    remapVga(file, other);
    return 0;
}
