// Creating a values file from the meta file's defaults.
#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramNodes.h"

#include <string>

using namespace paramio;

// Appends one value element for each meta element, in the same order and under the same element
// name. An element whose name starts with 'p' is a group and is descended into; another gets its
// default as text, so default="5" gives value="5". False only when the nesting goes too deep,
// which leaves a partial tree under valueGroup.
bool write_defaults_group(mxml_node_t* metaGroup, mxml_node_t* valueGroup, int depth)
{
    if (tooDeep(depth))
        return false;
    for (mxml_node_t* meta = firstMetaElement(metaGroup); meta; meta = nextMetaElement(meta)) {
        const char* element = elementName(meta);
        mxml_node_t* value = mxmlNewElement(valueGroup, element);
        if (const char* name = attr(meta, "name"))
            mxmlElementSetAttr(value, "name", name);
        if (element[0] == 'p') {
            if (!write_defaults_group(meta, value, depth + 1))
                return false;
        } else {
            // A parameter without a default starts out empty.
            const char* text = attr(meta, "default");
            mxmlElementSetAttr(value, "value", text ? text : "");
        }
    }
    return true;
}

// Returns 0 on success, 2 when the meta file cannot be loaded, 1 when its root lacks a version
// part, and 6 when the groups nest too deep or the file cannot be saved.
int WriteDefaults(const param_files_t& files)
{
    mxml_node_t* document = mxmlNewXML("1.0");
    mxml_node_t* meta = load_xml_file(files.meta_file);
    int code = 0;
    mxml_node_t* root = meta ? mxmlGetFirstChild(meta) : nullptr;
    const char* major = root ? attr(root, "meta_version_major") : nullptr;
    const char* minor = root ? attr(root, "meta_version_minor") : nullptr;
    const char* patch = root ? attr(root, "meta_version_patch") : nullptr;
    // Tested first because an unloaded meta file also leaves the three version strings null and
    // would otherwise be reported as 1.
    if (!meta) {
        log_msg(3, "meta file '%s' not found!\n", files.meta_file);
        code = 2;
    } else if (!major || !minor || !patch) {
        log_msg(3, "WriteDefaults(): could not extract meta file version data!\n");
        code = 1;
    } else {
        mxml_node_t* valueRoot = mxmlNewElement(document, "parameter_root");
        const std::string schemaLocation =
            std::string(kvarParamNamespace) + " ../../SchemaGeneration/Wuxal_ParamCtrl_d/Wuxal_ParamCtrl_d.xsd";
        mxmlElementSetAttr(valueRoot, "xmlns", kvarParamNamespace);
        mxmlElementSetAttr(valueRoot, "xmlns:ns0", "http://www.w3.org/2001/XMLSchema-instance");
        mxmlElementSetAttr(valueRoot, "ns0:schemaLocation", schemaLocation.c_str());
        if (const char* name = attr(root, "name"))
            mxmlElementSetAttr(valueRoot, "name", name);
        mxmlElementSetAttr(valueRoot, "value_version_major", major);
        mxmlElementSetAttr(valueRoot, "value_version_minor", minor);
        mxmlElementSetAttr(valueRoot, "value_version_patch", patch);
        // The short circuit keeps an incomplete tree from being saved over an existing values
        // file.
        if (!write_defaults_group(root, valueRoot) || !save_xml_file(document, files.value_file)) {
            log_msg(3, "could not write input data to file '%s'!\n", files.value_file);
            code = 6;
        }
    }
    // Success and failure both end here, so the two trees are released whatever the code.
    mxmlDelete(document);
    mxmlDelete(meta);
    return code;
}

int create_param_file_from_defaults(const param_files_t& files)
{
    log_msg(6, "start creating the parameter file '%s' from default values.\n", files.value_file);
    const int code = WriteDefaults(files);
    // On failure this line follows the one in which WriteDefaults named the cause.
    if (code != 0)
        log_msg(3, "creating the parameter file '%s' from default values failed (error code: %d)!\n", files.value_file,
                code);
    else
        log_msg(5, "creating the parameter file '%s' from default values was successful.\n", files.value_file);
    return code;
}
