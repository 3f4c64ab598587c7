// A graph file read into a graph. The first byte chooses the file: with bit
// 0 clear the rest is the file as it stands; with bit 0 set the rest is
// graph text that is scrambled first. The file is read below a project of
// its own, which keeps nothing of a read: every graph read is taken away.
#include "fuzzSupport.h"
#include "scrambledFile.h"

#include "flowcore/cGraph.h"
#include "flowcore/cGraphFile.h"
#include "flowcore/cProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    if (size == 0)
        return 0;
    static cProject* s_root = new cProject(QStringLiteral("fuzz"));
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, int(size - 1));
    const QString path = fuzzsupport::scratchPath(QStringLiteral("input.cgraph"));
    if (!fuzzsupport::writeFile(path, (data[0] & 1) ? orvtest::scrambledFile(rest, data[0]) : rest))
        return 0;
    cGraph* graph = readGraphFile(nullptr, path, s_root);
    fuzzsupport::require(!graph || graph->getGraph() == s_root, "a graph read below a parent is its child");
    fuzzsupport::require(!s_root->isLoading(), "the read puts the loading flag back");
    while (s_root->getNumChildren() > 0)
        s_root->removeChild(*s_root->childBegin());
    return 0;
}
