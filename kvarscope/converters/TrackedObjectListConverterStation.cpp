/*
 * Turns each version map into converter settings, where a missing key means mode off or version
 * part 0, so every call replaces both settings.
 */
#include "kvarscope/converters/TrackedObjectListConverterStation.h"

namespace {

template <typename T>
T valueOr(const cMapObj& i_map, const char* i_key, T i_fallback)
{
    T value = i_fallback;
    if (!i_map.getValue<T>(value, QString::fromLatin1(i_key)))
        return i_fallback;
    return value;
}

} // namespace

TrackedObjectListConverterStation::TrackedObjectListConverterStation()
{
    m_versionData.registerOutPorts({});
}

void TrackedObjectListConverterStation::processVersionData(cBufferT<cMapObj>* i_buffer)
{
    // A null buffer acts as an empty map and brings the fallbacks back, rather than keeping the
    // earlier settings.
    const cMapObj map = i_buffer ? i_buffer->getValue() : cMapObj();
    const bool rs = valueOr<bool>(map, "isRSMode", false);
    const auto part = [&](const char* key) { return valueOr<unsigned short>(map, key, 0); };
    m_converter.setRSMode(rs);
    m_converter.setFirmwareVersion(zuvoVersion(part("FW_Major"), part("FW_Minor"), part("FW_Patch"), 0));
}
