// The sensor's parameter files: the bytes up to the first NUL as the meta
// file, the rest as the values file. Both are validated against each other
// and read into a record buffer, the defaults read from the meta file alone,
// and a values file made from the defaults must read back.
#include "fuzzSupport.h"

#include "kvarscope/paramio/paramFiles.h"

#include <cstring>

namespace {

// Larger than any record of the sensor, and aligned for every slot kind.
constexpr int32_t kBufferSize = 1 << 16;
alignas(16) std::uint8_t s_buffer[kBufferSize + 16];

// The bytes past the buffer the readers are given must stay as they were.
constexpr std::uint8_t kGuard = 0xA5;

void readInto(int (*reader)(const param_files_t&, int32_t, void*, int32_t*), const param_files_t& files,
              int32_t size)
{
    std::memset(s_buffer, kGuard, sizeof(s_buffer));
    int32_t filled = -1;
    if (reader(files, size, s_buffer, &filled) == 0)
        fuzzsupport::require(filled > 0 && filled <= size, "a successful read fills part of the buffer");
    for (std::size_t i = std::size_t(size); i < sizeof(s_buffer); ++i)
        fuzzsupport::require(s_buffer[i] == kGuard, "no byte past the buffer is written");
}

int readDefaults(const param_files_t& files, int32_t size, void* buffer, int32_t* filled)
{
    return read_param_defaults(files.meta_file, size, buffer, filled);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(bytes, 0, size);
    const std::size_t metaSize = nul ? std::size_t(static_cast<const char*>(nul) - bytes) : size;
    static const QByteArray s_meta = fuzzsupport::scratchPath(QStringLiteral("set_meta.xml")).toLocal8Bit();
    static const QByteArray s_values = fuzzsupport::scratchPath(QStringLiteral("set_values.xml")).toLocal8Bit();
    static const QByteArray s_made = fuzzsupport::scratchPath(QStringLiteral("made_values.xml")).toLocal8Bit();
    if (!fuzzsupport::writeFile(QString::fromLocal8Bit(s_meta), bytes, metaSize))
        return 0;
    const std::size_t valuesAt = nul ? metaSize + 1 : size;
    if (!fuzzsupport::writeFile(QString::fromLocal8Bit(s_values), bytes + valuesAt, size - valuesAt))
        return 0;

    param_files_t files;
    files.meta_file = s_meta.constData();
    files.value_file = s_values.constData();
    (void)validate_param_file(files);
    // A small buffer as well, so that a record that does not fit is seen.
    for (int32_t bufferSize : {kBufferSize, int32_t(7)}) {
        readInto(read_param_file, files, bufferSize);
        readInto(read_param_values, files, bufferSize);
        readInto(readDefaults, files, bufferSize);
    }

    param_files_t made;
    made.meta_file = s_meta.constData();
    made.value_file = s_made.constData();
    QFile::remove(QString::fromLocal8Bit(s_made));
    if (create_param_file_from_defaults(made) != 0)
        return 0;
    (void)validate_param_file(made);
    // The made file holds the defaults: its record is the defaults' record.
    static std::uint8_t s_defaults[kBufferSize];
    int32_t defaultsSize = 0;
    std::memset(s_buffer, 0, sizeof(s_buffer));
    if (read_param_defaults(made.meta_file, kBufferSize, s_buffer, &defaultsSize) != 0)
        return 0;
    std::memcpy(s_defaults, s_buffer, std::size_t(defaultsSize));
    std::memset(s_buffer, 0, sizeof(s_buffer));
    int32_t valuesSize = 0;
    if (read_param_values(made, kBufferSize, s_buffer, &valuesSize) == 0)
        fuzzsupport::require(valuesSize == defaultsSize && std::memcmp(s_buffer, s_defaults, std::size_t(valuesSize)) == 0,
                             "a values file made from the defaults reads as the defaults");
    return 0;
}
