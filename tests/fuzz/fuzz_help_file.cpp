// A station help file: the bytes as an XML file read by the project
// manager's help reader, which must end every input with true. The help
// read is forgotten after each input, so a run does not pile it up.
#include "fuzzSupport.h"

#include "flowcore/cProjectManager.h"

// The manager's door for tests: its help reader and what it read.
struct cProjectManagerTestAccess
{
    static bool readFile(const QString& file) { return cProjectManager::instance().readXMLHelpFile(file); }
    static void forget()
    {
        cProjectManager& manager = cProjectManager::instance();
        manager.m_stationHelp.clear();
        // Only the files handed over count, never the runtime folders'.
        manager.m_stationHelpRead = true;
    }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::init();
    cProjectManagerTestAccess::forget();
    const QString path = fuzzsupport::scratchPath(QStringLiteral("help.xml"));
    if (!fuzzsupport::writeFile(path, reinterpret_cast<const char*>(data), size))
        return 0;
    fuzzsupport::require(cProjectManagerTestAccess::readFile(path), "a help file always reads");
    cProjectManagerTestAccess::forget();
    return 0;
}
