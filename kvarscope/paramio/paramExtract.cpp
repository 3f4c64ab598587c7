// Packing values or defaults into a caller's record buffer.
#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramDocuments.h"
#include "kvarscope/paramio/paramNodes.h"
#include "kvarscope/paramio/paramNumbers.h"

#include <cstdint>
#include <cstring>

using namespace paramio;

namespace {

// Says how a fixed-size value is placed: its address is rounded up to alignment, it takes size
// bytes there, and kindName is the word used for it in the log.
struct cSlot
{
    int alignment;
    int size;
    const char* kindName;
};

// Slot of a fixed-size kind; size 0 for strings, groups and unknown kinds.
cSlot slotOf(EParamKind kind)
{
    // The 64-bit kinds take 8 bytes but are aligned to 4, so no slot asks for more than 4, and
    // maxAlignment relies on that when it stops early. Changing an alignment here can move the
    // fields that follow in the record.
    switch (kind) {
    case EParamKind::Signed8: return {1, 1, "sint8"};
    case EParamKind::Signed16: return {2, 2, "sint16"};
    case EParamKind::Signed32: return {4, 4, "sint32"};
    case EParamKind::Signed64: return {4, 8, "sint64"};
    case EParamKind::Unsigned8: return {1, 1, "uint8"};
    case EParamKind::Unsigned16: return {2, 2, "uint16"};
    case EParamKind::Unsigned32: return {4, 4, "uint32"};
    case EParamKind::Unsigned64: return {4, 8, "uint64"};
    case EParamKind::Float32: return {4, 4, "float32"};
    case EParamKind::Float64: return {4, 8, "float64"};
    default: return {1, 0, "string"};
    }
}

// Copies with memcpy because an 8-byte value may start at a multiple of 4 that is not a multiple
// of 8. The 8-bit and 16-bit kinds are parsed as 32-bit numbers and then cast, so a parsed 300
// would be stored as 44 in a uint8; ranges have to be checked before this point.
void store(uint8_t* at, EParamKind kind, const char* text)
{
    switch (kind) {
    case EParamKind::Signed8: { const int8_t v = int8_t(parseSigned32(text).value); std::memcpy(at, &v, 1); break; }
    case EParamKind::Signed16: { const int16_t v = int16_t(parseSigned32(text).value); std::memcpy(at, &v, 2); break; }
    case EParamKind::Signed32: { const int32_t v = int32_t(parseSigned32(text).value); std::memcpy(at, &v, 4); break; }
    case EParamKind::Signed64: { const int64_t v = parseSigned64(text).value; std::memcpy(at, &v, 8); break; }
    case EParamKind::Unsigned8: { const uint8_t v = uint8_t(parseUnsigned32(text).value); std::memcpy(at, &v, 1); break; }
    case EParamKind::Unsigned16: { const uint16_t v = uint16_t(parseUnsigned32(text).value); std::memcpy(at, &v, 2); break; }
    case EParamKind::Unsigned32: { const uint32_t v = uint32_t(parseUnsigned32(text).value); std::memcpy(at, &v, 4); break; }
    case EParamKind::Unsigned64: { const uint64_t v = parseUnsigned64(text).value; std::memcpy(at, &v, 8); break; }
    case EParamKind::Float32: { const float v = float(parseDouble(text).value); std::memcpy(at, &v, 4); break; }
    case EParamKind::Float64: { const double v = parseDouble(text).value; std::memcpy(at, &v, 8); break; }
    default: break;
    }
}

// One typed element at position; the bytes consumed, 0 on failure. text is
// the value or default, null when the element has none.
int32_t extractElement(mxml_node_t* meta, const char* text, uint8_t* position, int32_t bytesLeft)
{
    const char* element = elementName(meta);
    const char* name = attr(meta, "name");
    if (!name)
        name = "";
    // A missing value or default is packed like an empty text, so strlen and the parsers get a
    // real string.
    if (!text)
        text = "";
    const EParamKind kind = kindOf(element);
    switch (kind) {
    // kindOf judges the width by a single character, so uint9 ends up among the bad widths. The 0
    // returned here makes extractGroup give up the whole record.
    case EParamKind::SignedBadWidth:
        log_msg(3, "invalid sint... (%s) element '%s' detected.\n", element, name);
        return 0;
    case EParamKind::UnsignedBadWidth:
        log_msg(3, "invalid uint... (%s) element '%s' detected.\n", element, name);
        return 0;
    case EParamKind::FloatBadWidth:
        log_msg(3, "invalid float element '%s' detected.\n", name);
        return 0;
    case EParamKind::String: {
        // A string without a length has no slot the record could hold.
        const char* maxLengthText = attr(meta, "maxLength");
        // maxLength counts characters and the slot adds one byte for the terminator: maxLength 10
        // gives a slot of 11 bytes.
        const uint64_t slot = maxLengthText ? parseUnsigned32(maxLengthText).value + 1 : 0;
        const size_t length = std::strlen(text);
        // A text that is too long is refused, not cut. With maxLength 10, a text of 10 characters
        // needs 11 bytes and fits, while one of 11 characters fails.
        if (!maxLengthText || slot > uint64_t(bytesLeft) || length + 1 > slot) {
            log_msg(3, "could not extract string element '%s' (output buffer size is invalid).\n", name);
            return 0;
        }
        // Writes the text and its terminator but reports the whole slot, so the next element's
        // place does not depend on the text's length. For "abc" in a slot of 11, 4 bytes are
        // written and the other 7 keep what the buffer held.
        std::memcpy(position, text, length + 1);
        return int32_t(slot);
    }
    default: {
        const cSlot slot = slotOf(kind);
        const uintptr_t address = reinterpret_cast<uintptr_t>(position);
        // Padding up to the next aligned address. For alignment 4, an address with remainder 3
        // gives a gap of 1; with remainder 0 the outer modulo turns 4 into 0. It works on the real
        // address, not the offset in the record, so the layout is fixed only if the buffer starts
        // on the widest alignment.
        const int32_t gap = int32_t((slot.alignment - address % slot.alignment) % slot.alignment);
        // The padding counts against the space too: a gap of 3 before a uint32 needs 7 bytes.
        if (gap + slot.size > bytesLeft) {
            log_msg(3, "could not extract %s element '%s' (output buffer size is invalid).\n", slot.kindName, name);
            return 0;
        }
        store(position + gap, kind, text);
        return gap + slot.size;
    }
    }
}

// The largest slot alignment inside group, -1 for an unknown kind.
int maxAlignment(mxml_node_t* group, int depth)
{
    if (tooDeep(depth))
        return -1;
    int largest = 0;
    // Stops as soon as 4 is found, since no slot is wider; elements after that point are not
    // looked at.
    for (mxml_node_t* meta = firstMetaElement(group); meta && largest < 4; meta = nextMetaElement(meta)) {
        const char* element = elementName(meta);
        const EParamKind kind = kindOf(element);
        // Stays -1 for bad widths and unknown names, which have no slot size. An s-element counts
        // as a string here only if its second letter is t, which is stricter than kindOf.
        int alignment = -1;
        if (kind == EParamKind::Group)
            alignment = maxAlignment(meta, depth + 1);
        else if (kind == EParamKind::String)
            alignment = element[1] == 't' ? 1 : -1;
        else if (slotOf(kind).size > 0)
            alignment = slotOf(kind).alignment;
        if (alignment < 0)
            return -1;
        if (alignment > largest)
            largest = alignment;
    }
    return largest;
}

} // namespace

int meta_alignment(mxml_node_t* metaRoot)
{
    const int alignment = metaRoot ? maxAlignment(metaRoot, 0) : 0;
    // Folds the failure mark -1 into 0, so a missing root, an empty one and an unknown kind look
    // the same to the caller.
    return alignment < 0 ? 0 : alignment;
}

bool check_buffer_alignment(mxml_node_t* metaRoot, const void* buffer)
{
    const int alignment = meta_alignment(metaRoot);
    // The test for 0 must come first, as it keeps the modulo from dividing by zero.
    return alignment != 0 && reinterpret_cast<uintptr_t>(buffer) % uintptr_t(alignment) == 0;
}

namespace {

// The meta group's slots, with texts from valueGroup's elements, or from
// the meta elements' defaults when valueGroup is null.
int32_t extractGroup(mxml_node_t* metaGroup, mxml_node_t* valueGroup, uint8_t* position, int32_t bytesLeft, int depth)
{
    if (tooDeep(depth))
        return 0;
    const bool defaults = valueGroup == nullptr;
    int32_t filled = 0;
    // Values are paired with meta elements by position; names are not compared. Both files must
    // therefore list their elements in the same order, and surplus values at the end are ignored.
    mxml_node_t* value = defaults ? nullptr : firstElement(valueGroup);
    for (mxml_node_t* meta = firstMetaElement(metaGroup); meta; meta = nextMetaElement(meta)) {
        const char* element = elementName(meta);
        if (!defaults && !value) {
            log_msg(3, "invalid document structure: missing element %s\n", element);
            return 0;
        }
        const EParamKind kind = kindOf(element);
        int32_t used = 0;
        if (kind == EParamKind::Group) {
            // In defaults mode value is null here, which keeps the nested call in defaults mode.
            // Otherwise the check above has made sure it is not null.
            used = extractGroup(meta, value, position + filled, bytesLeft - filled, depth + 1);
        } else if (kind == EParamKind::Invalid) {
            log_msg(3, "invalid meta element (%s)\n", element);
            return 0;
        } else {
            const char* text = defaults ? attr(meta, "default") : attr(value, "value");
            used = extractElement(meta, text, position + filled, bytesLeft - filled);
        }
        // A nested group without any typed element also fills 0 bytes, and so fails the whole
        // walk.
        if (used == 0)
            return 0;
        filled += used;
        if (!defaults)
            value = nextElement(value);
    }
    return filled;
}

} // namespace

int32_t extract_values(mxml_node_t* metaGroup, mxml_node_t* valueGroup, uint8_t* position, int32_t bytesLeft,
                       int depth)
{
    // A missing value group must not turn into a read of the defaults.
    if (!valueGroup)
        return 0;
    return extractGroup(metaGroup, valueGroup, position, bytesLeft, depth);
}

// The null value group is what selects the defaults in extractGroup.
int32_t extract_defaults(mxml_node_t* metaGroup, uint8_t* position, int32_t bytesLeft, int depth)
{
    return extractGroup(metaGroup, nullptr, position, bytesLeft, depth);
}

// Reads without calling validateDocuments, unlike read_param_file. Returns 2 if either document
// fails to load, otherwise the code from extractDocuments.
int read_param_values(const param_files_t& files, int32_t bufferSize, void* buffer, int32_t* filledSize)
{
    const cXmlDocument meta = loadMetaDocument(files.meta_file);
    if (!meta) {
        log_msg(3, "Could not read meta file '%s'!\n", files.meta_file);
        return 2;
    }
    const cXmlDocument value = loadDocument(files.value_file);
    if (!value) {
        log_msg(3, "Could not read value file '%s'!\n", files.value_file);
        return 2;
    }
    return extractDocuments(meta.get(), value.get(), bufferSize, buffer, filledSize);
}

int paramio::extractDocuments(mxml_node_t* meta, mxml_node_t* value, int32_t bufferSize, void* buffer,
                              int32_t* filledSize)
{
    mxml_node_t* metaRoot = mxmlGetFirstChild(meta);
    // Checked before the first byte is written, because extractElement pads by address. On this
    // path filledSize is left untouched.
    if (!check_buffer_alignment(metaRoot, buffer)) {
        log_msg(3, "Input buffer address is incorrect (alignment error), abort!\n");
        return 7;
    }
    const int32_t n = extract_values(metaRoot, mxmlGetFirstChild(value), static_cast<uint8_t*>(buffer), bufferSize);
    *filledSize = n;
    // On code 5 filledSize is 0, but the buffer may already hold the elements packed before the
    // failing one.
    return n == 0 ? 5 : 0;
}

int read_param_file(const param_files_t& files, int32_t bufferSize, void* buffer, int32_t* filledSize)
{
    log_msg(6, "Start reading the parameter file '%s'.\n", files.value_file);
    // Validated and read from the same two documents: one parse each, and
    // a file replaced in between cannot be read unchecked.
    const cXmlDocument meta = loadMetaDocument(files.meta_file);
    const cXmlDocument value = loadDocument(files.value_file);
    // Every validation failure becomes 4 here; a caller that needs the exact reason has to call
    // the validation itself.
    if (validateDocuments(files, meta.get(), value.get()) != 0)
        return 4;
    const int code = extractDocuments(meta.get(), value.get(), bufferSize, buffer, filledSize);
    if (code != 0)
        log_msg(3, "Reading the parameter file '%s' failed (error code: %d)!\n", files.value_file, code);
    else
        log_msg(6, "Reading the parameter file '%s' was successful.\n", files.value_file);
    return code;
}

int read_param_defaults(const char* metaFile, int32_t bufferSize, void* buffer, int32_t* filledSize)
{
    log_msg(6, "Start reading the default parameter values from meta file '%s'.\n", metaFile);
    const cXmlDocument meta = loadMetaDocument(metaFile);
    if (!meta) {
        log_msg(3, "Could not read meta file '%s'!\n", metaFile);
        return 2;
    }
    // Assumes the alignment error; the other branch replaces it with 0 or 5. As in
    // extractDocuments, filledSize is set only once the alignment has passed.
    int code = 7;
    mxml_node_t* metaRoot = rootOf(meta);
    if (!check_buffer_alignment(metaRoot, buffer)) {
        log_msg(3, "Input buffer address is incorrect (alignment error), abort!\n");
    } else {
        const int32_t n = extract_defaults(metaRoot, static_cast<uint8_t*>(buffer), bufferSize);
        *filledSize = n;
        if (n > 0) {
            log_msg(6, "Reading the default parameter values from meta file '%s' was successful.\n", metaFile);
            code = 0;
        } else {
            code = 5;
            log_msg(3, "Reading the default parameter values from meta file '%s' failed (error code: %d)!\n", metaFile,
                    code);
        }
    }
    return code;
}
