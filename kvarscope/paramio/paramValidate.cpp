// Checking a values file against its meta file.
#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramDocuments.h"
#include "kvarscope/paramio/paramNodes.h"
#include "kvarscope/paramio/paramNumbers.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace paramio;

namespace {

const char* const kMissingName = "Invalid document structure: Missing attribute 'name'.\n";
const char* const kMissingValue = "Invalid document structure: Missing attribute 'value'.\n";
// Reports the same condition as kMissingValue in other words: validate_sint64() and
// validate_uint() log this one, the other callers log kMissingValue.
const char* const kMissingMandatoryValue = "Invalid document structure: Missing mandatory attribute 'value'.\n";
const char* const kMissingMin = "Invalid document structure: Missing mandatory attribute 'minValue'.\n";
const char* const kMissingMax = "Invalid document structure: Missing mandatory attribute 'maxValue'.\n";

// Looks at the direct children of meta and takes the first match, so a dependency nested deeper is
// not found. Null means that the value has no relation to keep.
mxml_node_t* dependencyOf(mxml_node_t* meta)
{
    return mxmlFindElement(meta, meta, "dependency", nullptr, nullptr, MXML_DESCEND_FIRST);
}

// The last step of the numeric validators: by now the value has parsed and lies within its own
// bounds. The text is passed on instead of the number because check_dependency() parses by kind
// itself and compares floats for equality by their texts.
bool checkDependencyIfAny(mxml_node_t* valueRoot, const char* element, mxml_node_t* meta, const char* valueText)
{
    mxml_node_t* dependency = dependencyOf(meta);
    return !dependency || check_dependency(valueRoot, element, dependency, valueText);
}

bool validate_float(mxml_node_t* valueRoot, const char* element, mxml_node_t* meta, mxml_node_t* value)
{
    const char* text = attr(value, "value");
    if (!text) {
        log_msg(3, kMissingValue);
        return false;
    }
    const cParsedFloat v = parseDouble(text);
    if (!v.ok) {
        log_msg(3, "Invalid %s value %s\n", kindOf(element) == EParamKind::Float64 ? "float64" : "float32", text);
        return false;
    }
    if (const char* minText = attr(meta, "minValue")) {
        const double min = parseDouble(minText).value;
        if (v.value < min) {
            log_msg(3, "Value range violation (value = %f, min = %f)\n", v.value, min);
            return false;
        }
    }
    if (const char* maxText = attr(meta, "maxValue")) {
        const double max = parseDouble(maxText).value;
        if (v.value > max) {
            log_msg(3, "Value range violation (value = %f, max = %f)\n", v.value, max);
            return false;
        }
    }
    return checkDependencyIfAny(valueRoot, element, meta, text);
}

// The 64-bit kinds: mandatory bounds, no type-limit or ordering checks.
template <typename Parsed, Parsed (*parse)(const char*)>
bool validate64(mxml_node_t* valueRoot, const char* element, mxml_node_t* meta, mxml_node_t* value,
                const char* missingValue, const char* invalidValue, const char* rangeViolation)
{
    // The bounds are fetched before the value, so an incomplete meta element is reported as such
    // even when the value is missing too.
    const char* minText = attr(meta, "minValue");
    if (!minText) {
        log_msg(3, kMissingMin);
        return false;
    }
    const char* maxText = attr(meta, "maxValue");
    if (!maxText) {
        log_msg(3, kMissingMax);
        return false;
    }
    const char* text = attr(value, "value");
    if (!text) {
        log_msg(3, missingValue);
        return false;
    }
    // The parser is a template argument, so signed and unsigned kinds share this body. The value
    // and both bounds go through the same parser, which keeps the comparisons below within one
    // type.
    const Parsed v = parse(text);
    if (!v.ok) {
        log_msg(3, invalidValue, text);
        return false;
    }
    const auto min = parse(minText).value;
    const auto max = parse(maxText).value;
    if (v.value < min || v.value > max) {
        log_msg(3, rangeViolation, v.value, min, max);
        return false;
    }
    return checkDependencyIfAny(valueRoot, element, meta, text);
}

bool validate_sint64(mxml_node_t* valueRoot, const char* element, mxml_node_t* meta, mxml_node_t* value)
{
    static_assert(sizeof(long long) == sizeof(int64_t), "the messages print 64-bit numbers as long long");
    return validate64<cParsedSigned, parseSigned64>(valueRoot, element, meta, value, kMissingMandatoryValue,
                                                    "Invalid i64 value %s\n",
                                                    "Value range violation (value = %I64d, min = %I64d, max = %I64d)\n");
}

bool validate_uint64(mxml_node_t* valueRoot, const char* element, mxml_node_t* meta, mxml_node_t* value)
{
    return validate64<cParsedUnsigned, parseUnsigned64>(valueRoot, element, meta, value, kMissingValue,
                                                        "Invalid u64 value %s\n",
                                                        "Value range violation (value = %I64u, min = %I64u, max = %I64u)\n");
}

// Judges the meta element before the value: the bounds must be present, fit the type and be in
// order, and only then is the value read. A Signed8 element with minValue -200 therefore fails
// even if its value is 5.
bool validate_sint(mxml_node_t* valueRoot, const char* element, mxml_node_t* meta, mxml_node_t* value)
{
    int typeMin = 0;
    int typeMax = 0;
    switch (kindOf(element)) {
    case EParamKind::Signed8: typeMin = -128; typeMax = 127; break;
    case EParamKind::Signed16: typeMin = -32768; typeMax = 32767; break;
    case EParamKind::Signed32:
        typeMin = std::numeric_limits<int32_t>::min();
        typeMax = std::numeric_limits<int32_t>::max();
        break;
    // Has to leave before the bounds are read: the code below keeps them in int, which is too
    // narrow for 64-bit limits.
    case EParamKind::Signed64: return validate_sint64(valueRoot, element, meta, value);
    default: return false;
    }
    const char* minText = attr(meta, "minValue");
    if (!minText) {
        log_msg(3, kMissingMin);
        return false;
    }
    const int min = int(parseSigned32(minText).value);
    // Only the lower limit is tested here and only the upper one for max. Together with the
    // ordering test further down this gives typeMin <= min <= max <= typeMax, so neither bound can
    // lie outside the type.
    if (min < typeMin) {
        log_msg(3, "Invalid 'minValue' attribute value (min = %d, min_min = %d) for element from type '%s' found in meta file!\n",
                min, typeMin, element);
        return false;
    }
    const char* maxText = attr(meta, "maxValue");
    if (!maxText) {
        log_msg(3, kMissingMax);
        return false;
    }
    const int max = int(parseSigned32(maxText).value);
    if (max > typeMax) {
        log_msg(3, "Invalid value for attribute 'maxValue' (max = %d) for element from type '%s' found in meta file!\n",
                max, element);
        return false;
    }
    // Closes the gap the two limit tests leave: on a Signed8 element minValue 200 with maxValue
    // 100 passes both of them and is caught here. Equal bounds are accepted and allow exactly one
    // value.
    if (max < min) {
        log_msg(3, "Invalid attribute values for 'minValue' (= %d) and 'maxValue' (= %d) for element from type '%s' found in meta file!\n",
                min, max, element);
        return false;
    }
    const char* text = attr(value, "value");
    if (!text) {
        log_msg(3, kMissingValue);
        return false;
    }
    const cParsedSigned v = parseSigned32(text);
    if (!v.ok) {
        log_msg(3, "Invalid %s value %s\n", element, text);
        return false;
    }
    // Serves as the type's range check as well, because the bounds were confined to the type
    // above: 130 cannot pass for Signed8, where max is at most 127.
    if (v.value < min || v.value > max) {
        log_msg(3, "Value range violation (value = %d, min = %d, max = %d)\n", int(v.value), min, max);
        return false;
    }
    return checkDependencyIfAny(valueRoot, element, meta, text);
}

// Follows validate_sint(), but needs no test of min against a type limit, as zero is the lowest
// value an unsigned number has. The meta element is again judged before the value.
bool validate_uint(mxml_node_t* valueRoot, const char* element, mxml_node_t* meta, mxml_node_t* value)
{
    unsigned typeMax = 0;
    switch (kindOf(element)) {
    case EParamKind::Unsigned8: typeMax = 255u; break;
    case EParamKind::Unsigned16: typeMax = 65535u; break;
    case EParamKind::Unsigned32: typeMax = std::numeric_limits<uint32_t>::max(); break;
    // Leaves early for the same reason as the signed 64-bit kind: the variables below are plain
    // unsigned.
    case EParamKind::Unsigned64: return validate_uint64(valueRoot, element, meta, value);
    default: return false;
    }
    const char* minText = attr(meta, "minValue");
    if (!minText) {
        log_msg(3, kMissingMin);
        return false;
    }
    const char* maxText = attr(meta, "maxValue");
    if (!maxText) {
        log_msg(3, kMissingMax);
        return false;
    }
    const unsigned min = unsigned(parseUnsigned32(minText).value);
    const unsigned max = unsigned(parseUnsigned32(maxText).value);
    // Refuses a maxValue of 300 for Unsigned8, for example. For Unsigned32 typeMax is the largest
    // 32-bit number, so there the test has nothing left to catch where unsigned has 32 bits.
    if (max > typeMax) {
        log_msg(3, "Invalid value for attribute 'maxValue' (max = %u) for element from type '%s' found in meta file!\n",
                max, element);
        return false;
    }
    if (max < min) {
        log_msg(3, "Invalid attribute values for 'minValue' (= %u) and 'maxValue' (= %u) for element from type '%s' found in meta file!\n",
                min, max, element);
        return false;
    }
    const char* text = attr(value, "value");
    if (!text) {
        log_msg(3, kMissingMandatoryValue);
        return false;
    }
    const cParsedUnsigned v = parseUnsigned32(text);
    if (!v.ok) {
        log_msg(3, "Invalid %s value %s\n", element, text);
        return false;
    }
    if (v.value < min || v.value > max) {
        log_msg(3, "value range violation (value = %u, min = %u, max = %u)\n", unsigned(v.value), min, max);
        return false;
    }
    return checkDependencyIfAny(valueRoot, element, meta, text);
}

// Evaluates "value relation reference" from the first two letters of relation. With 5 on both
// sides GE and LE hold, GT and LT do not. What counts as equal is decided by the caller and handed
// in, since floats and integers differ in that. The relation must have passed the checks in
// check_dependency(): the default branch would treat an unknown letter as 'L'.
template <typename T>
bool relationHolds(const char* relation, T value, T reference, bool textuallyEqual)
{
    switch (relation[0]) {
    case 'E':
        return textuallyEqual;
    case 'G':
        if (relation[1] == 'E')
            return value >= reference;
        return value > reference;
    default: // 'L'
        if (relation[1] == 'E')
            return value <= reference;
        return value < reference;
    }
}

} // namespace

// Compares a value with another element of the same values tree, which the dependency names by
// idref. A missing attribute, a reference that is not found, text that does not parse and an
// unknown relation all count as a failed check, just like a relation that does not hold. The
// referenced element is not held against its own bounds here; that is left to its own turn in
// validate_group().
bool check_dependency(mxml_node_t* valueRoot, const char* element, mxml_node_t* dependency, const char* valueText)
{
    const char* idref = attr(dependency, "idref");
    if (!idref) {
        log_msg(3, "Missing attribute \"idref\" in element \"dependency\"!\n");
        return false;
    }
    const char* relation = attr(dependency, "relation");
    if (!relation) {
        log_msg(3, "Missing attribute \"relation\" in element \"dependency\"!\n");
        return false;
    }
    // Searches depth first from the root, not from the current group, and takes the first match,
    // so a name used in several groups resolves to the one that comes first in the document. The
    // element type has to match as well: a float element cannot refer to an integer one.
    mxml_node_t* referenced = mxmlFindElement(valueRoot, valueRoot, element, "name", idref, MXML_DESCEND);
    if (!referenced) {
        log_msg(3, "Could not find an element from type '%s' with attribute 'name' = '%s' in value tree.\n", element,
                idref);
        return false;
    }
    const char* referenceText = attr(referenced, "value");
    if (!referenceText) {
        log_msg(3, kMissingValue);
        return false;
    }
    const EParamKind kind = kindOf(element);
    // Groups and strings have no numeric order. Without this test the else branches below would
    // treat them as unsigned numbers.
    if (!isFloat(kind) && !isSigned(kind) && !isUnsigned(kind)) {
        log_msg(3, "Dependency check failed: invalid element type: %s", element);
        return false;
    }
    bool valueOk = false;
    bool referenceOk = false;
    // Integers of all widths go through the 64-bit parsers, so one branch per signedness is
    // enough. The limits of the narrower types are the business of the validators, which apply
    // them before they call this function.
    if (isFloat(kind)) {
        valueOk = parseDouble(valueText).ok;
        referenceOk = parseDouble(referenceText).ok;
    } else if (isSigned(kind)) {
        valueOk = parseSigned64(valueText).ok;
        referenceOk = parseSigned64(referenceText).ok;
    } else {
        valueOk = parseUnsigned64(valueText).ok;
        referenceOk = parseUnsigned64(referenceText).ok;
    }
    if (!valueOk) {
        log_msg(3, "Invalid value %s\n", valueText);
        return false;
    }
    if (!referenceOk) {
        log_msg(3, "Invalid reference value %s\n", referenceText);
        return false;
    }
    // Only the first two characters count. A lone "G" has its terminating null in second place,
    // matches neither letter and is refused. After an 'E' the second character is not looked at,
    // so "E" and "EQ" both mean equality. An empty relation falls through to the last of the three
    // tests. These tests must stay ahead of relationHolds(), which relies on them.
    if (relation[0] == 'G' && relation[1] != 'E' && relation[1] != 'T') {
        log_msg(3, "Invalid \"greater ...\" relation identifier found: %s\n", relation);
        return false;
    }
    if (relation[0] == 'L' && relation[1] != 'E' && relation[1] != 'T') {
        log_msg(3, "Invalid \"lower ...\" relation identifier found: %s\n", relation);
        return false;
    }
    if (relation[0] != 'E' && relation[0] != 'G' && relation[0] != 'L') {
        log_msg(3, "Invalid relation identifier found: %s\n", relation);
        return false;
    }
    bool holds = false;
    // An 'E' relation between 1.0 and 1.00 therefore fails, while GE and LE hold for the same pair
    // because they compare the parsed numbers.
    if (isFloat(kind)) {
        // Equality of floats is the equality of their texts.
        holds = relationHolds(relation, parseDouble(valueText).value, parseDouble(referenceText).value,
                              std::strcmp(valueText, referenceText) == 0);
    } else if (isSigned(kind)) {
        // Integers are compared for equality by number, so a different spelling of the same number
        // still counts as equal.
        const int64_t v = parseSigned64(valueText).value;
        const int64_t r = parseSigned64(referenceText).value;
        holds = relationHolds(relation, v, r, v == r);
    } else {
        const uint64_t v = parseUnsigned64(valueText).value;
        const uint64_t r = parseUnsigned64(referenceText).value;
        holds = relationHolds(relation, v, r, v == r);
    }
    if (!holds) {
        log_msg(3, "Dependency check failed (value = %s, reference value = %s, relation = '%s').\n", valueText,
                referenceText, relation);
        return false;
    }
    return true;
}

// Walks the children of both groups in step: element type, name, order and count have to agree,
// and two swapped parameters fail although both are present. Nested groups recurse, with valueRoot
// passed on unchanged so that dependencies are still searched from the top. The first failure ends
// the walk, and the enclosing levels add their own element to the log on the way out, so the
// messages read from the inside outwards.
bool validate_group(mxml_node_t* valueRoot, mxml_node_t* metaGroup, mxml_node_t* valueGroup, int depth)
{
    // Limits the recursion, because the nesting depth comes from the files. A group nested too
    // deeply counts as invalid.
    if (tooDeep(depth))
        return false;
    // The two root elements pass through here as well, so they need a name attribute just like the
    // groups below them.
    const char* metaName = attr(metaGroup, "name");
    const char* valueName = attr(valueGroup, "name");
    bool namesOk = true;
    if (!metaName || !valueName) {
        log_msg(3, kMissingName);
        namesOk = false;
    } else if (std::strncmp(metaName, valueName, 4) != 0) {
        log_msg(3, "Attribute name mismatch: %s - expected: %s\n", valueName, metaName);
        namesOk = false;
    }
    if (!namesOk) {
        log_msg(3, "name mismatch in attribute group.\n");
        return false;
    }
    // The meta side drives the loop. value moves on only after the body has found it non-null, so
    // nextElement() is not called with null.
    mxml_node_t* value = firstElement(valueGroup);
    for (mxml_node_t* meta = firstMetaElement(metaGroup); meta; meta = nextMetaElement(meta), value = nextElement(value)) {
        const char* element = elementName(meta);
        if (!value) {
            log_msg(3, "invalid document structure: missing element %s\n", element);
            return false;
        }
        // Has to come before the kind is chosen: from here on the one element name stands for both
        // trees, in the validators as well as in the messages.
        if (std::strcmp(element, elementName(value)) != 0) {
            log_msg(3, "invalid document structure: wrong element %s - expected %s\n", elementName(value), element);
            return false;
        }
        const char* metaElementName = attr(meta, "name");
        const char* valueElementName = attr(value, "name");
        if (!metaElementName || !valueElementName) {
            log_msg(3, kMissingName);
            return false;
        }
        if (std::strcmp(metaElementName, valueElementName) != 0) {
            log_msg(3, "invalid document structure: name missmatch (meta: %s, value: %s)\n", metaElementName,
                    valueElementName);
            return false;
        }
        // The kind comes from the meta element. A string is accepted on its structure alone,
        // without a look at its value attribute; an element that belongs to no known kind is
        // reported as an error of the meta file.
        const EParamKind kind = kindOf(element);
        bool ok = true;
        if (isFloat(kind))
            ok = validate_float(valueRoot, element, meta, value);
        else if (kind == EParamKind::Group)
            ok = validate_group(valueRoot, meta, value, depth + 1);
        else if (isSigned(kind))
            ok = validate_sint(valueRoot, element, meta, value);
        else if (kind == EParamKind::String)
            ok = true;
        else if (isUnsigned(kind))
            ok = validate_uint(valueRoot, element, meta, value);
        else {
            log_msg(3, "invalid meta element (%s)\n", element);
            return false;
        }
        if (!ok) {
            log_msg(3, "in %s name='%s'\n", element, metaElementName);
            return false;
        }
    }
    // Whatever is left here has no counterpart in the meta file: with three meta elements and four
    // values, value points to the fourth. The opposite case, too few values, was caught inside the
    // loop.
    if (value) {
        log_msg(3, "Junk data at end of parameter group.\n");
        return false;
    }
    return true;
}

// Takes all three parts or none: if an attribute is missing, *version keeps what it held before.
bool get_meta_file_version(mxml_node_t* metaRoot, param_version_t* version)
{
    const char* major = attr(metaRoot, "meta_version_major");
    const char* minor = attr(metaRoot, "meta_version_minor");
    const char* patch = attr(metaRoot, "meta_version_patch");
    if (!major || !minor || !patch)
        return false;
    *version = {parseVersionPart(major), parseVersionPart(minor), parseVersionPart(patch)};
    return true;
}

// Same rule for the root of the values file, which carries its version under attribute names of
// its own.
bool get_value_file_version(mxml_node_t* valueRoot, param_version_t* version)
{
    const char* major = attr(valueRoot, "value_version_major");
    const char* minor = attr(valueRoot, "value_version_minor");
    const char* patch = attr(valueRoot, "value_version_patch");
    if (!major || !minor || !patch)
        return false;
    *version = {parseVersionPart(major), parseVersionPart(minor), parseVersionPart(patch)};
    return true;
}

bool operator==(const param_version_t& a, const param_version_t& b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch;
}

// The first part that differs decides, and the parts are compared as numbers: 1.9.7 comes before
// 1.10.0, since 9 < 10 settles it before the patch is looked at.
bool operator<(const param_version_t& a, const param_version_t& b)
{
    if (a.major != b.major)
        return a.major < b.major;
    if (a.minor != b.minor)
        return a.minor < b.minor;
    return a.patch < b.patch;
}

// Returns 0 for a valid pair, 4 for an unusable meta root or version, 5 for the same on the values
// side, 6 for differing versions and 7 for content that does not match. The meta side is tested
// first at each stage.
int validate_param_trees(mxml_node_t* metaRoot, mxml_node_t* valueRoot)
{
    if (!metaRoot) {
        log_msg(3, "invalid meta file XML tree registered.\n");
        return 4;
    }
    if (!valueRoot) {
        log_msg(3, "invalid value file  XML tree registered.\n");
        return 5;
    }
    if (!startsWith(elementName(metaRoot), "parameter_meta")) {
        log_msg(3, "Invalid parameter meta file: '%s'\n", elementName(metaRoot));
        return 4;
    }
    if (!startsWith(elementName(valueRoot), "parameter_root")) {
        log_msg(3, "invalid parameter value file: '%s'\n", elementName(valueRoot));
        return 5;
    }
    param_version_t metaVersion;
    if (!get_meta_file_version(metaRoot, &metaVersion)) {
        log_msg(3, "missing version information in meta file!\n");
        return 4;
    }
    log_msg(6, "extracted meta file version: %d.%d.%d.\n", metaVersion.major, metaVersion.minor, metaVersion.patch);
    param_version_t valueVersion;
    if (!get_value_file_version(valueRoot, &valueVersion)) {
        log_msg(3, "missing version information in value file!\n");
        return 5;
    }
    log_msg(6, "extracted value file version: %d.%d.%d.\n", valueVersion.major, valueVersion.minor,
            valueVersion.patch);
    // The versions must be equal; an older and a newer values file both end here with 6. The
    // content is not walked then, because it would be measured against the layout of another
    // version.
    if (!(metaVersion == valueVersion))
        return 6;
    // The roots are treated as the outermost groups. valueRoot goes in twice: as the place where
    // dependency searches start and as the group to check.
    return validate_group(valueRoot, metaRoot, valueRoot) ? 0 : 7;
}

// Loads both files before judging either. The documents stay alive as locals until the check
// returns, which merely borrows their pointers.
int validate_param_file(const param_files_t& files)
{
    const cXmlDocument meta = loadMetaDocument(files.meta_file);
    const cXmlDocument value = loadDocument(files.value_file);
    return validateDocuments(files, meta.get(), value.get());
}

// Works on documents that are already loaded, with null standing for one that could not be read;
// files supplies just the names for the messages. The meta file is tested first, so the code is 2
// when both are missing.
int paramio::validateDocuments(const param_files_t& files, mxml_node_t* meta, mxml_node_t* value)
{
    log_msg(6, "Start validation of parameter file '%s'.\n", files.value_file);
    int code = 0;
    if (!meta) {
        log_msg(3, "Could not read meta file '%s'!\n", files.meta_file);
        code = 2;
    } else if (!value) {
        log_msg(3, "Could not read value file '%s'!\n", files.value_file);
        code = 3;
    } else {
        // A document without any child yields a null root, which validate_param_trees() turns into
        // 4 or 5.
        code = validate_param_trees(mxmlGetFirstChild(meta), mxmlGetFirstChild(value));
    }
    if (code == 0)
        log_msg(6, "Validation of the parameter file '%s' was successful.\n", files.value_file);
    else
        log_msg(3, "Validation of the parameter file '%s' failed (with code %d)!\n", files.value_file, code);
    return code;
}
