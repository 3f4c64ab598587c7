#pragma once
// Loaded Mini-XML documents with their owner, and the meta files kept loaded
// between calls. A meta file belongs to the sensor's installation and is read
// by every load of its values files; it is parsed again only when the file
// no longer holds the bytes it was parsed from.

#include "kvarscope/kvarscope_export.h"
#include "kvarscope/paramio/paramFiles.h"

#include <mxml.h>

#include <memory>

namespace paramio {

// A whole document; null when the file could not be loaded.
using cXmlDocument = std::shared_ptr<mxml_node_t>;

cXmlDocument loadDocument(const char* path);
// Shared, read-only: callers walk it and never change it.
KVARSCOPE_EXPORT cXmlDocument loadMetaDocument(const char* path);
// How many meta files were parsed since the start.
KVARSCOPE_EXPORT long metaDocumentLoads();

// validate_param_file and the packing step of read_param_file over
// documents already loaded (null: could not be loaded), with their codes and
// messages.
int validateDocuments(const param_files_t& files, mxml_node_t* meta, mxml_node_t* value);
int extractDocuments(mxml_node_t* meta, mxml_node_t* value, int32_t bufferSize, void* buffer, int32_t* filledSize);

// The root of a loaded document, null for none.
inline mxml_node_t* rootOf(const cXmlDocument& document)
{
    return document ? mxmlGetFirstChild(document.get()) : nullptr;
}

} // namespace paramio
