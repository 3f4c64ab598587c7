// The station help: station types documented in XML files under
// "help/stations" of the runtime folders, read once into one tree that
// follows the type names' '/' hierarchy.

#include "flowcore/cProjectManager.h"

#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cStation.h"

#include "basecore/cDataValObj.h"
#include "basecore/cFileSystem.h"
#include "basecore/cObjIter.h"
#include "basecore/cReg.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>

namespace {

// A missing child element gives an empty string, because a null QDomElement has empty text;
// callers test for empty instead of for presence.
QString simplifiedText(const QDomElement& i_parent, const QString& i_tag)
{
    return i_parent.firstChildElement(i_tag).text().simplified();
}

// Name to description of every element of that tag; a later element of the
// same name wins. Empty names or descriptions are left out.
cMapObj* collectEntries(const QDomElement& i_station, const QString& i_tag, bool i_keepLines)
{
    // Ownership goes to the caller, which hangs the map into the help tree.
    cMapObj* entries = new cMapObj();
    for (QDomElement element = i_station.firstChildElement(i_tag); !element.isNull();
         element = element.nextSiblingElement(i_tag)) {
        const QString name = simplifiedText(element, QStringLiteral("name"));
        QString desc = element.firstChildElement(QStringLiteral("desc")).text();
        // Parameter descriptions keep their line breaks as HTML, so "a\nb" becomes "a<br>b". For
        // ports each run of white space, line breaks included, shrinks to one blank.
        if (i_keepLines)
            desc.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        else
            desc = desc.simplified();
        if (name.isEmpty() || desc.isEmpty())
            continue;
        entries->setSubObject(new cDataValObj<QString>(desc, 0), name, true);
    }
    // Null rather than an empty map, so that the caller adds no branch for a kind of entry the
    // station does not document.
    if (entries->getNumEntries() == 0) {
        delete entries;
        return nullptr;
    }
    return entries;
}

// The first child of a map under exactly that key, or null.
cObj* childByKey(const cObj* i_map, const QString& i_key)
{
    // Compares whole keys one by one instead of using getSubObject, which takes '/' as a path
    // separator; a name containing '/' is thus still matched as one key.
    for (cObjIter entry(i_map); entry; ++entry)
        if (entry.keyAsString() == i_key)
            return *entry;
    return nullptr;
}

// A node that holds no QString reads as empty text, so callers need no type check of their own.
QString stringOf(const cObj* i_node)
{
    const QString* text = i_node->getValuePtr<QString>();
    return text ? *text : QString();
}

} // namespace

// The reference is to the manager's own tree, not a copy. It is still empty as long as the runtime
// folders are unknown.
cMapObj& cProjectManager::getHelpInfo()
{
    readStationHelp();
    return m_stationHelp;
}

// Returns the brief text for the type and, given a station, also writes the help into its
// parameters and ports. These must exist by then, which is why createStation calls this only after
// the constructor has run.
QString cProjectManager::getHelpInfo(const QString& i_typeName, cStation* i_station)
{
    QString brief;
    readStationHelp();
    if (i_typeName.isEmpty())
        return brief;
    const cObj* help = m_stationHelp.getSubObject(i_typeName);
    // A path that is not in the tree yields the shared void object, not null. The map test also
    // turns away a name that leads to a leaf, such as a type name with "/Brief" appended.
    if (help == cObj::voidObject() || !help->isMap())
        return brief;
    brief = stringOf(help->getSubObject(QStringLiteral("Brief")));
    if (i_station) {
        getParamInfo(help, i_station);
        for (auto it = i_station->inportsBegin(); it != i_station->inportsEnd(); ++it)
            getPortInfo(help, *it);
        for (auto it = i_station->outportsBegin(); it != i_station->outportsEnd(); ++it)
            getPortInfo(help, *it);
    }
    return brief;
}

void cProjectManager::readStationHelp()
{
    if (m_stationHelpRead)
        return;
    const QList<QDir> folders = cReg::instance().getRuntimeList();
    // Until the runtime folders are known a later call tries again.
    if (folders.isEmpty())
        return;
    // Set before any file is read, so the folders are searched once even if none of them holds
    // help; files added afterwards are not picked up.
    m_stationHelpRead = true;
    for (const QDir& folder : folders) {
        const QString path = folder.absolutePath() + QStringLiteral("/help/stations");
        if (!cFileSystem::accessPath(path, cFileSystem::eReadWrite))
            continue;
        // Only files directly in the folder are found, in no guaranteed order. Two files
        // describing the same type should therefore not rely on which one is read last.
        QDirIterator files(path, QStringList() << QStringLiteral("*.xml"), QDir::Files);
        while (files.hasNext())
            readXMLHelpFile(files.next());
    }
}

// Merges one help file into m_stationHelp. A file that cannot be opened is passed over, and the
// remaining files are still read.
bool cProjectManager::readXMLHelpFile(const QString& i_fileName)
{
    QFile file(i_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // Whatever parses before an error is used; help files are not checked.
    QDomDocument document;
    document.setContent(&file);

    // The station elements must stand together at the start of the root element: the first child
    // of another kind, even an XML comment, ends the loop.
    for (QDomNode node = document.documentElement().firstChild();
         node.isElement() && node.nodeName() == QLatin1String("station"); node = node.nextSibling()) {
        const QDomElement station = node.toElement();
        const QString typeName = simplifiedText(station, QStringLiteral("typename"));
        // Without a type name there is no path to store under, so the element is skipped and the
        // loop goes on with the next.
        if (typeName.isEmpty())
            continue;
        const QString brief = simplifiedText(station, QStringLiteral("brief"));
        if (!brief.isEmpty()) {
            // The '/' in a type name builds the hierarchy: the brief for "mathematics/sqrt" lands
            // at "mathematics/sqrt/Brief", inside nested maps. Brief and Typename are stored
            // together or not at all.
            m_stationHelp.setSubObject(new cDataValObj<QString>(brief, 0), typeName + QStringLiteral("/Brief"), true);
            m_stationHelp.setSubObject(new cDataValObj<QString>(typeName, 0), typeName + QStringLiteral("/Typename"),
                                       true);
        }
        // The maps stored here are what getPortInfo and getParamInfo look up later, so the keys
        // "Inports", "Outports" and "Params" must match theirs.
        if (cMapObj* inports = collectEntries(station, QStringLiteral("inport"), false))
            m_stationHelp.setSubObject(inports, typeName + QStringLiteral("/Inports"), true);
        if (cMapObj* outports = collectEntries(station, QStringLiteral("outport"), false))
            m_stationHelp.setSubObject(outports, typeName + QStringLiteral("/Outports"), true);
        if (cMapObj* params = collectEntries(station, QStringLiteral("parameter"), true))
            m_stationHelp.setSubObject(params, typeName + QStringLiteral("/Params"), true);
    }
    file.close();
    return true;
}

// Goes through the documented parameters, not the station's own, so an entry for a parameter the
// station lacks is ignored and a parameter without help keeps its comment.
void cProjectManager::getParamInfo(const cObj* i_help, cStation* i_station) const
{
    const cObj* params = i_help->getSubObject(QStringLiteral("Params"));
    if (!params->isMap())
        return;
    for (cObjIter entry(params); entry; ++entry) {
        const QString desc = stringOf(*entry);
        if (desc.isEmpty())
            continue;
        // A parameter name is one key of the station's map, never a path.
        cObj* param = childByKey(&i_station->getParams(), entry.keyAsString());
        // What the constructor wrote wins over the help file.
        if (param && param->getComment().isEmpty())
            param->setComment(desc);
    }
}

// An input and an output may share a name, so the port's direction picks the branch first. Unlike
// a parameter's comment, a port's help text is set without checking for an earlier one.
void cProjectManager::getPortInfo(const cObj* i_help, cPortBase* i_port) const
{
    const QString kind = i_port->isInport() ? QStringLiteral("Inports") : QStringLiteral("Outports");
    const cObj* ports = i_help->getSubObject(kind);
    if (!ports->isMap())
        return;
    if (const cObj* entry = childByKey(ports, i_port->getName()))
        i_port->setHelpInfo(stringOf(entry));
}
