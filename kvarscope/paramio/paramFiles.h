#pragma once
// The sensor's parameter files: a meta file that declares a parameter set
// (kinds, bounds, defaults, dependencies, version) and a values file that
// holds the values in force. Free functions over Mini-XML trees with no state
// between calls; every document is loaded and freed inside the call that
// needs it. Results are small codes (0 = success) and every condition is
// also logged through syslog().

#include "kvarscope/kvarscope_export.h"

#include <mxml.h>

#include <cstdint>

// The parameter-control namespace written into new values files.
extern KVARSCOPE_EXPORT const char* const kvarParamNamespace;

// Both paths are borrowed from the caller.
struct param_files_t
{
    const char* value_file = nullptr;
    const char* meta_file = nullptr;
};

struct param_version_t
{
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t patch = 0;
};

KVARSCOPE_EXPORT bool operator==(const param_version_t& a, const param_version_t& b);
KVARSCOPE_EXPORT bool operator<(const param_version_t& a, const param_version_t& b);

// File level.
KVARSCOPE_EXPORT int create_param_file_from_defaults(const param_files_t& files);
KVARSCOPE_EXPORT int WriteDefaults(const param_files_t& files);
KVARSCOPE_EXPORT int validate_param_file(const param_files_t& files);
KVARSCOPE_EXPORT int read_param_file(const param_files_t& files, int32_t bufferSize, void* buffer, int32_t* filledSize);
KVARSCOPE_EXPORT int read_param_values(const param_files_t& files, int32_t bufferSize, void* buffer, int32_t* filledSize);
KVARSCOPE_EXPORT int read_param_defaults(const char* metaFile, int32_t bufferSize, void* buffer, int32_t* filledSize);

// Tree level; a root is the first child of its loaded document.
KVARSCOPE_EXPORT int validate_param_trees(mxml_node_t* metaRoot, mxml_node_t* valueRoot);
KVARSCOPE_EXPORT bool get_meta_file_version(mxml_node_t* metaRoot, param_version_t* version);
KVARSCOPE_EXPORT bool get_value_file_version(mxml_node_t* valueRoot, param_version_t* version);
KVARSCOPE_EXPORT bool validate_group(mxml_node_t* valueRoot, mxml_node_t* metaGroup, mxml_node_t* valueGroup, int depth = 0);
KVARSCOPE_EXPORT bool check_dependency(mxml_node_t* valueRoot, const char* elementName, mxml_node_t* dependency, const char* valueText);
// The largest slot alignment of the meta file's typed elements, 0 when it
// has none or an element of unknown kind.
KVARSCOPE_EXPORT int meta_alignment(mxml_node_t* metaRoot);
KVARSCOPE_EXPORT bool check_buffer_alignment(mxml_node_t* metaRoot, const void* buffer);
// Bytes filled, 0 on any failure.
KVARSCOPE_EXPORT int32_t extract_values(mxml_node_t* metaGroup, mxml_node_t* valueGroup, uint8_t* position, int32_t bytesLeft,
                       int depth = 0);
KVARSCOPE_EXPORT int32_t extract_defaults(mxml_node_t* metaGroup, uint8_t* position, int32_t bytesLeft, int depth = 0);
KVARSCOPE_EXPORT bool write_defaults_group(mxml_node_t* metaGroup, mxml_node_t* valueGroup, int depth = 0);

// Loading and saving.
KVARSCOPE_EXPORT mxml_node_t* load_xml_file(const char* path);
// The old file stays as it was unless the whole document reached the disk.
KVARSCOPE_EXPORT bool save_xml_file(mxml_node_t* document, const char* path);
KVARSCOPE_EXPORT mxml_type_t xml_load_type_cb(mxml_node_t* node);
KVARSCOPE_EXPORT const char* xml_save_ws_cb(mxml_node_t* node, int where);
// The sensor locks its files; on the desktop nobody else writes them.
KVARSCOPE_EXPORT bool file_lock_read(int fd);
KVARSCOPE_EXPORT bool file_lock_write(int fd);
KVARSCOPE_EXPORT bool file_unlock(int fd);

// Logging, with the syslog levels (0 emergency ... 7 debug). Only levels 0
// to 4 reach the standard output tracer.
KVARSCOPE_EXPORT void log_msg(int level, const char* format, ...);
KVARSCOPE_EXPORT void syslog(int level, const char* text);

// Walks stop at this many nested groups: values files come with recordings.
constexpr int kMaxParamGroupDepth = 256;
