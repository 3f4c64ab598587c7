#pragma once
// Upgrading an outdated values file in place with the update steps its meta
// file carries. Each step takes the values from one version to the next by
// changes to the value tree; the file is written only when every change of
// every applied step succeeded.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/paramio/paramFiles.h"

#include <mxml.h>

// No update step applied to the values file's version.
constexpr int PUR_ErrNoUpdatePerfomed = 11;

// 0 updated and written, 1 already current, 3/4 meta/values unreadable,
// 5 version check failed or a downgrade, 10 not written, otherwise the code
// of update_value_file().
KVARSCOPE_EXPORT int update_param_file(const param_files_t& files);

// 0 equal, 1 values older, 5 values newer, 2 a tree missing, 3 values root or
// version invalid, 4 meta root or version invalid.
KVARSCOPE_EXPORT int check_update_versions(mxml_node_t* metaRoot, mxml_node_t* valueRoot);
// valueDocument is the loaded document itself, not its root.
KVARSCOPE_EXPORT int update_value_file(mxml_node_t* metaRoot, mxml_node_t* valueDocument);
KVARSCOPE_EXPORT bool set_new_value_file_version(mxml_node_t* updateStep, mxml_node_t* valueDocument);

KVARSCOPE_EXPORT bool upd_add(mxml_node_t* change, mxml_node_t* valueDocument);
KVARSCOPE_EXPORT bool upd_move(mxml_node_t* change, mxml_node_t* valueDocument);
KVARSCOPE_EXPORT bool upd_rename(const char* path, const char* newName, mxml_node_t* valueDocument);
KVARSCOPE_EXPORT bool upd_set_to_default(mxml_node_t* metaRoot, const char* path, mxml_node_t* valueDocument);
KVARSCOPE_EXPORT bool upd_set_to_value(const char* value, const char* path, mxml_node_t* valueDocument);

// A '/'-separated path of "name" attributes, each component searched depth
// first among all elements below the element the previous one found.
KVARSCOPE_EXPORT mxml_node_t* find_by_name_path(mxml_node_t* start, const char* path);
