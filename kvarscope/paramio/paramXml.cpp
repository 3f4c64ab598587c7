#include "kvarscope/paramio/paramFiles.h"
#include "kvarscope/paramio/paramNodes.h"

#include <QSaveFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>

using namespace paramio;

const char* const kvarParamNamespace = "http://kvarscope.invalid/xml/Wuxal_ParamCtrl_d";

bool file_lock_read(int) { return true; }
bool file_lock_write(int) { return true; }
bool file_unlock(int) { return true; }

mxml_type_t xml_load_type_cb(mxml_node_t* node)
{
    // Text is allowed in comments only; anywhere else it fails the load.
    return startsWith(elementName(node), "comment") ? MXML_IGNORE : MXML_ELEMENT;
}

const char* xml_save_ws_cb(mxml_node_t* node, int where)
{
    static const char* const indents[] = {
        "\n",
        "\n    ",
        "\n        ",
        "\n            ",
        "\n                ",
        "\n                    ",
        "\n                        ",
        "\n                            ",
        "\n                                ",
    };
    if (!mxmlGetParent(node))
        return nullptr;
    if (where != MXML_WS_BEFORE_OPEN && !(where == MXML_WS_BEFORE_CLOSE && mxmlGetFirstChild(node)))
        return nullptr;
    int depth = -1;
    for (mxml_node_t* p = mxmlGetParent(node); p; p = mxmlGetParent(p))
        ++depth;
    depth = depth < 0 ? 0 : depth > 8 ? 8 : depth;
    return indents[depth];
}

namespace {

// The first two bytes after leading whitespace, EOF where the file ends.
void firstMarkup(int fd, int* o_first, int* o_second)
{
    *o_first = *o_second = EOF;
    char chunk[256];
    off_t at = 0;
    bool found = false;
    for (ssize_t n; (n = ::pread(fd, chunk, sizeof chunk, at)) > 0; at += n) {
        for (ssize_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(chunk[i]);
            if (!found) {
                if (std::isspace(c))
                    continue;
                found = true;
                *o_first = c;
            } else {
                *o_second = c;
                return;
            }
        }
    }
}

} // namespace

mxml_node_t* load_xml_file(const char* path)
{
    // Read through the descriptor: Mini-XML buffers it itself, where a
    // stdio stream would take a lock per character.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
        return nullptr;
    }
    if (!file_lock_read(fd)) {
        std::fprintf(stderr, "%s: %s\n", path, std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    // A document that opens with its element leaves that element without a
    // parent, and Mini-XML then leaks it when its attributes are malformed:
    // such a document is loaded below a node of our own, freed with it. A
    // declaration or comment first becomes the parent of what follows.
    int first = EOF;
    int second = EOF;
    firstMarkup(fd, &first, &second);
    const bool elementFirst = first == '<' && second != '?' && second != '!';
    mxml_node_t* top = elementFirst ? mxmlNewElement(MXML_NO_PARENT, "load") : nullptr;
    mxml_node_t* document = mxmlLoadFd(top, fd, xml_load_type_cb);
    file_unlock(fd);
    ::close(fd);
    if (top) {
        document = document ? mxmlGetFirstChild(top) : nullptr;
        // A second element beside it is a second root, as without a parent.
        for (mxml_node_t* next = document ? mxmlGetNextSibling(document) : nullptr; next;
             next = mxmlGetNextSibling(next)) {
            if (mxmlGetType(next) == MXML_ELEMENT) {
                std::fprintf(stderr, "%s: a second root element\n", path);
                document = nullptr;
                break;
            }
        }
        if (document)
            mxmlRemove(document);
        mxmlDelete(top);
    }
    return document;
}

bool save_xml_file(mxml_node_t* document, const char* path)
{
    mxmlSetWrapMargin(1024);
    char* text = mxmlSaveAllocString(document, xml_save_ws_cb);
    if (!text)
        return false;
    const qint64 size = qint64(std::strlen(text));
    QSaveFile file(QString::fromLocal8Bit(path));
    // Unbuffered, so that a short write (a full disk) shows in write()'s
    // result; a buffered file would flush it away and still commit.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", path, qPrintable(file.errorString()));
    } else if (!file_lock_write(file.handle())) {
        file.cancelWriting();
        ok = false;
    } else {
        ok = file.write(text, size) == size;
        file_unlock(file.handle());
        if (ok)
            ok = file.commit();
        else
            file.cancelWriting();
    }
    std::free(text);
    return ok;
}
