#include "kvarscope/paramio/paramDocuments.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace paramio {

namespace {

// The whole file; false when it cannot be read.
bool readWhole(const char* path, std::string* o_bytes)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    o_bytes->clear();
    if (ok)
        o_bytes->reserve(size_t(status.st_size));
    char chunk[16384];
    for (ssize_t n = 0; ok && (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0)
            ok = false;
        else
            o_bytes->append(chunk, size_t(n));
    }
    ::close(fd);
    return ok;
}

struct cCachedDocument
{
    std::string bytes;
    cXmlDocument document;
};

// A graph names a handful of meta folders; the bound only keeps a long run
// over many folders from holding every file it ever read.
const size_t kMaxCachedDocuments = 64;

std::mutex s_mutex;
std::map<std::string, cCachedDocument> s_documents;
std::atomic<long> s_loads{0};

} // namespace

cXmlDocument loadDocument(const char* path)
{
    return cXmlDocument(load_xml_file(path), [](mxml_node_t* node) { mxmlDelete(node); });
}

cXmlDocument loadMetaDocument(const char* path)
{
    // A kept document is used while the file holds the bytes it was parsed
    // from; comparing them costs a read, parsing them again costs far more.
    std::string bytes;
    const bool readable = path && readWhole(path, &bytes);
    if (readable) {
        std::lock_guard<std::mutex> lock(s_mutex);
        const auto it = s_documents.find(path);
        if (it != s_documents.end() && it->second.bytes == bytes)
            return it->second.document;
    }
    ++s_loads;
    cXmlDocument document = loadDocument(path);
    // Failures are not kept: each load reports them again. Nor is a file
    // that changed while it was parsed.
    std::string after;
    if (readable && document && readWhole(path, &after) && after == bytes) {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_documents.size() >= kMaxCachedDocuments)
            s_documents.clear();
        s_documents[path] = cCachedDocument{std::move(bytes), document};
    }
    return document;
}

long metaDocumentLoads()
{
    return s_loads.load();
}

} // namespace paramio
