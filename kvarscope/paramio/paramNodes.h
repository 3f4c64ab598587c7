#pragma once
// What the library's walkers share: element kinds told by letters of the
// element name, the children a meta walk visits, and the depth guard.

#include <mxml.h>

#include <cstring>

namespace paramio {

enum class EParamKind
{
    Signed8, Signed16, Signed32, Signed64, SignedBadWidth,
    Unsigned8, Unsigned16, Unsigned32, Unsigned64, UnsignedBadWidth,
    Float32, Float64, FloatBadWidth,
    String, // every s-element whose second letter is not i
    Group,
    Invalid
};

inline EParamKind kindOf(const char* name)
{
    const size_t n = name ? std::strlen(name) : 0;
    if (n == 0)
        return EParamKind::Invalid;
    const char fifth = n > 4 ? name[4] : '\0';
    switch (name[0]) {
    case 's':
        if (n > 1 && name[1] == 'i') {
            switch (fifth) {
            case '8': return EParamKind::Signed8;
            case '1': return EParamKind::Signed16;
            case '3': return EParamKind::Signed32;
            case '6': return EParamKind::Signed64;
            default: return EParamKind::SignedBadWidth;
            }
        }
        return EParamKind::String;
    case 'u':
        switch (fifth) {
        case '8': return EParamKind::Unsigned8;
        case '1': return EParamKind::Unsigned16;
        case '3': return EParamKind::Unsigned32;
        case '6': return EParamKind::Unsigned64;
        default: return EParamKind::UnsignedBadWidth;
        }
    case 'f': {
        const char sixth = n > 5 ? name[5] : '\0';
        return sixth == '3' ? EParamKind::Float32 : sixth == '6' ? EParamKind::Float64 : EParamKind::FloatBadWidth;
    }
    case 'p':
        return EParamKind::Group;
    default:
        return EParamKind::Invalid;
    }
}

inline bool isSigned(EParamKind k) { return k >= EParamKind::Signed8 && k <= EParamKind::SignedBadWidth; }
inline bool isUnsigned(EParamKind k) { return k >= EParamKind::Unsigned8 && k <= EParamKind::UnsignedBadWidth; }
inline bool isFloat(EParamKind k) { return k >= EParamKind::Float32 && k <= EParamKind::FloatBadWidth; }

inline bool startsWith(const char* text, const char* prefix)
{
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

inline const char* elementName(mxml_node_t* node)
{
    const char* name = mxmlGetElement(node);
    return name ? name : "";
}

// The next element child from node on (node itself included).
inline mxml_node_t* elementFrom(mxml_node_t* node)
{
    while (node && mxmlGetType(node) != MXML_ELEMENT)
        node = mxmlGetNextSibling(node);
    return node;
}

inline mxml_node_t* firstElement(mxml_node_t* parent) { return elementFrom(mxmlGetFirstChild(parent)); }
inline mxml_node_t* nextElement(mxml_node_t* node) { return elementFrom(mxmlGetNextSibling(node)); }

// Documentation and the update steps are no part of the record.
inline bool isSkippedInMeta(mxml_node_t* node)
{
    const char* name = elementName(node);
    return startsWith(name, "comment") || startsWith(name, "_update_procedure");
}

inline mxml_node_t* metaFrom(mxml_node_t* node)
{
    while (node && isSkippedInMeta(node))
        node = nextElement(node);
    return node;
}

inline mxml_node_t* firstMetaElement(mxml_node_t* group) { return metaFrom(firstElement(group)); }
inline mxml_node_t* nextMetaElement(mxml_node_t* node) { return metaFrom(nextElement(node)); }

inline const char* attr(mxml_node_t* node, const char* name) { return mxmlElementGetAttr(node, name); }

// Logs and fails when a walk would go deeper than the library allows.
bool tooDeep(int depth);

} // namespace paramio
