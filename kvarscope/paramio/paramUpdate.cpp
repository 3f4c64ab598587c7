// Running a meta file's update steps over an outdated values file.
#include "kvarscope/paramio/paramUpdate.h"
#include "kvarscope/paramio/paramNodes.h"
#include "kvarscope/paramio/paramNumbers.h"

#include <cstring>
#include <string>

using namespace paramio;

namespace {

constexpr size_t kMaxPathComponent = 255;

const char* textOrNull(const char* text) { return text ? text : "NULL"; }
const char* textOrEmpty(const char* text) { return text ? text : ""; }

// MXML_DESCEND_FIRST limits the search to parent's immediate children, so an element of the same
// name deeper down is not picked up.
mxml_node_t* directChild(mxml_node_t* parent, const char* name)
{
    return mxmlFindElement(parent, parent, name, nullptr, nullptr, MXML_DESCEND_FIRST);
}

// The first element below start, depth first in document order, whose
// "name" is name; an iterative walk that refuses to go deeper than the
// library's nesting bound.
mxml_node_t* findNamedBelow(mxml_node_t* start, const std::string& name)
{
    // Beginning at the first child means start itself is never a match. level is 0 for start's
    // children and follows node up and down.
    mxml_node_t* node = mxmlGetFirstChild(start);
    int level = 0;
    while (node) {
        if (mxmlGetType(node) == MXML_ELEMENT) {
            const char* own = attr(node, "name");
            if (own && name == own)
                return node;
        }
        if (mxml_node_t* child = mxmlGetFirstChild(node)) {
            // Too much depth ends the whole search, so a match further on in the document is not
            // reached either.
            if (tooDeep(level + 1))
                return nullptr;
            node = child;
            ++level;
            continue;
        }
        // Climbs until a node has a next sibling. Coming back to start means its subtree is used
        // up; the check after the loop keeps the walk out of start's own siblings.
        while (node != start && !mxmlGetNextSibling(node)) {
            node = mxmlGetParent(node);
            --level;
        }
        if (node == start)
            return nullptr;
        node = mxmlGetNextSibling(node);
    }
    return nullptr;
}

// The step's version element read part by part; a part that is missing or
// no number reads as 0, as a version attribute of the files themselves does.
bool stepVersion(mxml_node_t* step, const char* element, param_version_t* version)
{
    mxml_node_t* node = directChild(step, element);
    // Only a missing element is a failure, and *version is then left as it was.
    if (!node)
        return false;
    auto part = [node](const char* name) {
        const char* text = attr(node, name);
        return text ? parseVersionPart(text) : 0u;
    };
    *version = {part("major"), part("minor"), part("patch")};
    return true;
}

enum class EInsert
{
    Child,
    Before,
    After,
    Invalid
};

// Compares prefixes and respects case, so "children" counts as Child while "After" is Invalid.
EInsert insertModeOf(const char* mode)
{
    if (std::strncmp(mode, "child", 5) == 0)
        return EInsert::Child;
    if (std::strncmp(mode, "before", 6) == 0)
        return EInsert::Before;
    if (std::strncmp(mode, "after", 5) == 0)
        return EInsert::After;
    return EInsert::Invalid;
}

// Where a new element goes: the checks and texts that adding and moving
// share; procedure is the message prefix.
struct cInsertPlace
{
    EInsert mode = EInsert::Invalid;
    mxml_node_t* position = nullptr;
    mxml_node_t* parent = nullptr;
};

// Fills place from the change's attributes, or logs the reason and returns false. upd_add and
// upd_move call it before they create an element, so a failure leaves no loose element behind.
bool findInsertPlace(const char* procedure, mxml_node_t* change, mxml_node_t* valueDocument, cInsertPlace* place)
{
    const char* mode = attr(change, "insert_mode");
    const char* position = attr(change, "position");
    if (!mode) {
        log_msg(3, "(%s): missing attribute 'insert_mode' in update element, abort!\n", procedure);
        return false;
    }
    if (!position) {
        log_msg(3, "(%s): missing attribute 'position' in update element, abort!\n", procedure);
        return false;
    }
    place->mode = insertModeOf(mode);
    if (place->mode == EInsert::Invalid) {
        log_msg(3, "(%s): invalid value ('%s') for attribute 'insert_mode', abort!\n", procedure, mode);
        return false;
    }
    // The path is resolved in the value tree as the earlier changes left it, so it can name an
    // element that one of them added.
    place->position = find_by_name_path(valueDocument, position);
    if (!place->position) {
        log_msg(3, "(%s): could not find the position element with attribute 'name' = '%s', abort!\n", procedure,
                position);
        return false;
    }
    place->parent = mxmlGetParent(place->position);
    if (!place->parent) {
        log_msg(3, "(%s): could not get parent node for element '%s' with attribute '%s', abort!\n", procedure,
                elementName(place->position), textOrNull(attr(place->position, "name")));
        return false;
    }
    return true;
}

// Links node into the value tree, which owns it from then on. place must come from a
// findInsertPlace call that returned true; that also rules out Invalid, so default means After.
void insertAt(const cInsertPlace& place, mxml_node_t* node)
{
    switch (place.mode) {
    case EInsert::Child:
        // MXML_ADD_BEFORE with MXML_ADD_TO_PARENT puts the node in front of all children.
        // Inserting A and then B as Child of the same group therefore leaves B ahead of A.
        mxmlAdd(place.position, MXML_ADD_BEFORE, MXML_ADD_TO_PARENT, node);
        break;
    case EInsert::Before:
        mxmlAdd(place.parent, MXML_ADD_BEFORE, place.position, node);
        break;
    default:
        mxmlAdd(place.parent, MXML_ADD_AFTER, place.position, node);
        break;
    }
}

bool upd_remove(const char* path, mxml_node_t* valueDocument)
{
    mxml_node_t* node = find_by_name_path(valueDocument, path);
    if (!node) {
        log_msg(3, "(upd_remove): could not find element with attribute '%s' in value file, abort!\n",
                textOrNull(path));
        return false;
    }
    // mxmlDelete unlinks the element and frees its whole subtree, so removing a group also removes
    // the parameters in it.
    mxmlDelete(node);
    return true;
}

enum class EChange
{
    Done,
    Failed,
    Cancel,
    Recreate,
    Invalid
};

// Picks the operation for one change element and hands it the attributes it needs. The meaning of
// "which" depends on the action: an add takes it as the new element's plain name, the other edits
// as a path to an existing element.
EChange runChange(mxml_node_t* metaRoot, mxml_node_t* change, mxml_node_t* valueDocument)
{
    const char* action = attr(change, "action");
    if (!action) {
        log_msg(3, "invalid action command 'NULL' found, abort!\n");
        return EChange::Invalid;
    }
    const char* which = attr(change, "which");
    bool ok = false;
    // The first letter alone decides, except that r is split by the third letter: "remove" has m,
    // "rename" has n. A new action word must not collide with these letters. An empty action ends
    // up in default.
    switch (action[0]) {
    case 'a': ok = upd_add(change, valueDocument); break;
    case 'd': ok = upd_set_to_default(metaRoot, which, valueDocument); break;
    case 'm': ok = upd_move(change, valueDocument); break;
    case 's': ok = upd_set_to_value(attr(change, "value"), which, valueDocument); break;
    case 'c': return EChange::Cancel;
    case 'r': {
        // For the one-letter text "r", action[1] is the terminator and action[2] would lie past
        // the end, so it is not read.
        const char third = action[1] ? action[2] : '\0';
        if (third == 'm') {
            ok = upd_remove(which, valueDocument);
            break;
        }
        if (third == 'n') {
            ok = upd_rename(which, attr(change, "dest_name"), valueDocument);
            break;
        }
        if (third == 'c')
            return EChange::Recreate;
        log_msg(3, "invalid action command '%s' found, abort!\n", action);
        return EChange::Invalid;
    }
    default:
        log_msg(3, "invalid action command '%s' found, abort!\n", action);
        return EChange::Invalid;
    }
    return ok ? EChange::Done : EChange::Failed;
}

// 0 when every change below the step succeeded, else the update's code.
int runStepChanges(mxml_node_t* metaRoot, mxml_node_t* step, mxml_node_t* valueDocument)
{
    // The walk descends, so changes nested in other elements of the step are found too and run in
    // document order. Edits go to the value tree while the walk stays in the meta tree, so
    // deleting an element does not disturb it.
    for (mxml_node_t* node = mxmlWalkNext(step, step, MXML_DESCEND); node; node = mxmlWalkNext(node, step, MXML_DESCEND)) {
        if (mxmlGetType(node) != MXML_ELEMENT || !startsWith(elementName(node), "change"))
            continue;
        switch (runChange(metaRoot, node, valueDocument)) {
        case EChange::Done: break;
        // The first failure ends the step, and nothing is rolled back: changes made before it stay
        // in the tree in memory.
        case EChange::Failed: return 8;
        case EChange::Cancel: return 8;
        case EChange::Recreate: return PUR_ErrNoUpdatePerfomed;
        case EChange::Invalid: return 7;
        }
    }
    return 0;
}

} // namespace

// Follows "name" values separated by slashes. Each component is searched at any depth below the
// previous match, so "a/b" also finds a b several levels under a. The first match is final: if the
// first a has no b below it, a later a is not tried. The result is null for a null start or path
// and for an empty component, as in "", "/a" or "a//b".
mxml_node_t* find_by_name_path(mxml_node_t* start, const char* path)
{
    if (!start || !path)
        return nullptr;
    std::string rest(path);
    // One closing slash is tolerated: "a/b/" is read as "a/b".
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    mxml_node_t* node = start;
    size_t from = 0;
    while (true) {
        const size_t slash = rest.find('/', from);
        const std::string component = rest.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (component.empty() || component.size() > kMaxPathComponent)
            return nullptr;
        node = findNamedBelow(node, component);
        if (!node || slash == std::string::npos)
            return node;
        from = slash + 1;
    }
}

// Creates an element at the place the change describes. A missing "which" or "value" is written as
// an empty text, whereas a missing "elem_type" is a failure.
bool upd_add(mxml_node_t* change, mxml_node_t* valueDocument)
{
    if (!change) {
        log_msg(3, "(upd_add): invalid update element found, abort!\n");
        return false;
    }
    if (!valueDocument) {
        log_msg(3, "(upd_add): invalid value tree found, abort!\n");
        return false;
    }
    cInsertPlace place;
    if (!findInsertPlace("upd_add", change, valueDocument, &place))
        return false;
    const char* type = attr(change, "elem_type");
    mxml_node_t* node = type ? mxmlNewElement(MXML_NO_PARENT, type) : nullptr;
    if (!node) {
        log_msg(3, "(upd_add): could not create new element 'elemTypeStr'\n");
        return false;
    }
    mxmlElementSetAttr(node, "name", textOrEmpty(attr(change, "which")));
    // Groups get no "value" attribute; other types have one, if only an empty one.
    if (!startsWith(type, "parameter_group"))
        mxmlElementSetAttr(node, "value", textOrEmpty(attr(change, "value")));
    insertAt(place, node);
    return true;
}

bool upd_move(mxml_node_t* change, mxml_node_t* valueDocument)
{
    if (!change) {
        log_msg(3, "(upd_move): invalid update element found, abort!\n");
        return false;
    }
    if (!valueDocument) {
        log_msg(3, "(upd_move): invalid value tree found, abort!\n");
        return false;
    }
    const char* which = attr(change, "which");
    mxml_node_t* source = find_by_name_path(valueDocument, which);
    if (!source) {
        log_msg(3, "(upd_move): could not find element with attribute '%s' in value file, abort!\n", textOrNull(which));
        return false;
    }
    cInsertPlace place;
    if (!findInsertPlace("upd_move", change, valueDocument, &place))
        return false;
    const char* type = elementName(source);
    mxml_node_t* node = mxmlNewElement(MXML_NO_PARENT, type);
    if (!node) {
        log_msg(3, "(upd_move): could not create new element 'elemTypeStr'\n");
        return false;
    }
    const char* destName = attr(change, "dest_name");
    mxmlElementSetAttr(node, "name", destName ? destName : which);
    if (!startsWith(type, "parameter_group"))
        mxmlElementSetAttr(node, "value", textOrEmpty(attr(source, "value")));
    insertAt(place, node);
    // The delete goes last because source supplies the type and value of the new element. The
    // position may also be source itself, and Before or After needs it in the tree for the insert.
    mxmlDelete(source);
    return true;
}

// The element keeps its place and its children. newName is a plain name, not a path: one that is
// empty or holds a slash can't be matched by find_by_name_path afterwards. Later changes have to
// use the new name.
bool upd_rename(const char* path, const char* newName, mxml_node_t* valueDocument)
{
    mxml_node_t* node = find_by_name_path(valueDocument, path);
    if (!node) {
        log_msg(3, "(upd_rename): could not find element with attribute '%s' in value file, abort!\n",
                textOrNull(path));
        return false;
    }
    mxmlElementSetAttr(node, "name", textOrEmpty(newName));
    return true;
}

// Copies the meta element's "default" to the value element with the same path, so the path must
// lead to an element in both trees. Nothing is written unless both exist and a default is given.
bool upd_set_to_default(mxml_node_t* metaRoot, const char* path, mxml_node_t* valueDocument)
{
    mxml_node_t* meta = find_by_name_path(metaRoot, path);
    if (!meta) {
        log_msg(3, "(upd_set_to_default): could not find element with attribute '%s' in meta file, abort!\n",
                textOrNull(path));
        return false;
    }
    const char* text = attr(meta, "default");
    if (!text) {
        // A null path has already failed in the lookup above, so path can be printed as it is from
        // here on.
        log_msg(3, "(upd_set_to_default): could not find default value for element '%s' in meta file, abort!\n", path);
        return false;
    }
    mxml_node_t* value = find_by_name_path(valueDocument, path);
    if (!value) {
        log_msg(3, "(upd_set_to_default): could not find element with attribute '%s' in value file, abort!\n", path);
        return false;
    }
    mxmlElementSetAttr(value, "value", text);
    return true;
}

// A null value, from a change with no "value" attribute, empties the parameter and counts as
// success.
bool upd_set_to_value(const char* value, const char* path, mxml_node_t* valueDocument)
{
    mxml_node_t* node = find_by_name_path(valueDocument, path);
    if (!node) {
        log_msg(3, "(upd_set_to_value): could not find element with attribute '%s' in value file, abort!\n",
                textOrNull(path));
        return false;
    }
    mxmlElementSetAttr(node, "value", textOrEmpty(value));
    return true;
}

// Stamps the step's destination version on the value file's root. It has to follow the step's
// changes, and the next step's source version is compared with what is written here.
bool set_new_value_file_version(mxml_node_t* updateStep, mxml_node_t* valueDocument)
{
    mxml_node_t* dest = directChild(updateStep, "dest_value_version");
    if (!dest) {
        log_msg(3, "(set_new_value_file_version): could not find element '%s' in meta file, abort!\n",
                "dest_value_version");
        return false;
    }
    const char* major = attr(dest, "major");
    const char* minor = attr(dest, "minor");
    const char* patch = attr(dest, "patch");
    // Stricter than stepVersion, which reads a missing part as 0: a dest_value_version with no
    // patch lets the step run and then fails here, which gives code 9. Testing all three before
    // writing keeps the root from getting half a version.
    if (!major || !minor || !patch) {
        log_msg(3, "(set_new_value_file_version): could not extract version from meta file, abort!\n");
        return false;
    }
    mxml_node_t* root = directChild(valueDocument, "parameter_root");
    if (!root) {
        log_msg(3, "(set_new_value_file_version): could not find element '%s' in value file, abort!\n",
                "parameter_root");
        return false;
    }
    mxmlElementSetAttr(root, "value_version_major", major);
    mxmlElementSetAttr(root, "value_version_minor", minor);
    mxmlElementSetAttr(root, "value_version_patch", patch);
    return true;
}

// Goes through the steps once, in document order, and runs those whose source version equals the
// file's current one. With 1.0.0 to 1.1.0 listed before 1.1.0 to 1.2.0, a 1.0.0 file gets both;
// listed the other way round, it stops at 1.1.0. valueDocument is the node above parameter_root,
// whereas metaRoot is the root element itself. A result of 0 means that at least one step ran, not
// that the meta file's version was reached.
int update_value_file(mxml_node_t* metaRoot, mxml_node_t* valueDocument)
{
    if (!metaRoot || !valueDocument) {
        log_msg(3, "an invalid XML tree detected (update_value_file(...) aborted)!\n");
        return 2;
    }
    mxml_node_t* procedure = directChild(metaRoot, "_update_procedure");
    if (!procedure) {
        log_msg(3, "could not find element '_update_procedure' (update_value_file(...) aborted)!\n");
        return 6;
    }
    mxml_node_t* firstStep = directChild(procedure, "update_step");
    if (!firstStep) {
        log_msg(3, "could not find element 'update_step' (update_value_file(...) aborted)!\n");
        return 6;
    }
    bool performed = false;
    for (mxml_node_t* step = firstStep; step; step = nextElement(step)) {
        param_version_t source;
        if (!stepVersion(step, "src_value_version", &source)) {
            log_msg(3, "could not find element 'src_value_version' (getSrcVer(...) aborted)!\n");
            return 2;
        }
        param_version_t dest;
        if (!stepVersion(step, "dest_value_version", &dest)) {
            log_msg(3, "could not find element 'dest_value_version' (getUpdDestVer(...) aborted)!\n");
            return 2;
        }
        param_version_t current;
        // The version is read afresh in each round because the previous step may have changed it.
        mxml_node_t* valueRoot = directChild(valueDocument, "parameter_root");
        if (!valueRoot || !get_value_file_version(valueRoot, &current))
            return 2;
        if (!(current == source)) {
            log_msg(6,
                    "skip update step cause current value version (%d.%d.%d) not equals source version "
                    "(%d.%d.%d)in update step description.\n",
                    int(current.major), int(current.minor), int(current.patch), int(source.major), int(source.minor),
                    int(source.patch));
            continue;
        }
        log_msg(6, "try to execute update step from version '%d.%d.%d' to version '%d.%d.%d'.\n", int(source.major),
                int(source.minor), int(source.patch), int(dest.major), int(dest.minor), int(dest.patch));
        if (const int code = runStepChanges(metaRoot, step, valueDocument))
            return code;
        if (!set_new_value_file_version(step, valueDocument)) {
            log_msg(3, "Could not update version in updated value file, abort!\n");
            return 9;
        }
        log_msg(5, "update step from version '%d.%d.%d' to version '%d.%d.%d' successfully performed.\n",
                int(source.major), int(source.minor), int(source.patch), int(dest.major), int(dest.minor),
                int(dest.patch));
        performed = true;
    }
    if (!performed) {
        log_msg(3, "No update step performed, abort!\n");
        return PUR_ErrNoUpdatePerfomed;
    }
    return 0;
}

// Takes the root elements of both files. Returns 0 for equal versions, 1 when the value file needs
// an update and 5 when it is newer than the meta file; 2 stands for a missing tree, 3 for an
// unusable value file and 4 for an unusable meta file.
int check_update_versions(mxml_node_t* metaRoot, mxml_node_t* valueRoot)
{
    if (!metaRoot || !valueRoot) {
        log_msg(3, "invalid XML tree registered.\n");
        return 2;
    }
    if (!startsWith(elementName(valueRoot), "parameter_root")) {
        log_msg(3, "invalid value file: '%s'.\n", elementName(valueRoot));
        return 3;
    }
    if (!startsWith(elementName(metaRoot), "parameter_meta")) {
        log_msg(3, "invalid meta file: '%s'.\n", elementName(metaRoot));
        return 4;
    }
    param_version_t meta;
    if (!get_meta_file_version(metaRoot, &meta)) {
        log_msg(3, "could not extract meta file version, abort.\n");
        return 4;
    }
    log_msg(6, "extracted meta file version: %d.%d.%d.\n", int(meta.major), int(meta.minor), int(meta.patch));
    param_version_t value;
    if (!get_value_file_version(valueRoot, &value)) {
        log_msg(3, "could not extract value file version, abort.\n");
        return 3;
    }
    log_msg(6, "extracted value file version: %d.%d.%d.\n", int(value.major), int(value.minor), int(value.patch));
    if (meta == value)
        return 0;
    return meta < value ? 5 : 1;
}

// Loads both files, compares their versions, updates the value tree in memory and writes it back
// over the value file. Code 1 means already up to date and, like 0, is no failure. The codes are
// not those of check_update_versions: here 3 is an unreadable meta file and 4 an unreadable value
// file, and its errors all come out as 5. Codes from update_value_file are passed on unchanged.
int update_param_file(const param_files_t& files)
{
    log_msg(6, "start updating the parameter file '%s'.\n", files.value_file);
    mxml_node_t* meta = load_xml_file(files.meta_file);
    mxml_node_t* value = meta ? load_xml_file(files.value_file) : nullptr;
    int code = 0;
    if (!meta) {
        log_msg(3, "could not read meta file '%s'!\n", files.meta_file);
        code = 3;
    } else if (!value) {
        log_msg(3, "could not read value file '%s'!\n", files.value_file);
        code = 4;
    } else {
        mxml_node_t* metaRoot = mxmlGetFirstChild(meta);
        switch (const int check = check_update_versions(metaRoot, mxmlGetFirstChild(value))) {
        case 0:
            log_msg(6, "no update required.\n");
            log_msg(6, "parameter file '%s' is up to date, nothing to do.\n", files.value_file);
            code = 1;
            break;
        case 1:
            log_msg(5, "an update is required for file '%s'.\n", files.value_file);
            code = update_value_file(metaRoot, value);
            if (code == 0) {
                // Saving waits for code 0, so an update that stops halfway leaves the file on disk
                // as it was.
                if (save_xml_file(value, files.value_file)) {
                    log_msg(5, "updating the parameter file '%s' was successful.\n", files.value_file);
                } else {
                    log_msg(3, "Could not write updated data to file '%s'!\n", files.value_file);
                    code = 10;
                }
            }
            break;
        case 5:
            log_msg(3, "version check detects a downgrade, abort!\n");
            code = 5;
            break;
        default:
            log_msg(3, "version check returned an error (code %d), abort!\n", check);
            code = 5;
            break;
        }
    }
    if (code != 0 && code != 1)
        log_msg(3, "updating the parameter file '%s' failed (code %d)!\n", files.value_file, code);
    // Every outcome comes through here to free both trees. value is null when the meta file could
    // not be read, and mxmlDelete ignores null.
    mxmlDelete(meta);
    mxmlDelete(value);
    return code;
}
