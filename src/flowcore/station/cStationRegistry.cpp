// The station registry: type names to factories, filled by the static
// initialisers of every library, and the one road from a type name to a
// complete station.

#include "flowcore/cStation.h"

#include "flowcore/SEHException.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPortBase.h"
#include "flowcore/cOPortBase.h"
#include "flowcore/cPortGroupBase.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "basecore/cError.h"
#include "basecore/cMapObj.h"
#include "basecore/cTracer.h"
#include "basecore/cTypeConverterBase.h"

#include <QList>
#include <QRegExp>

#include <exception>

namespace {

// Compared as a whole name when a station is created, but as a prefix when an existing station is
// checked.
const QString kPlayer = QStringLiteral("source/player");

// A type name is written into graph files as a path: names of an ASCII
// letter or digit followed by letters, digits, '_' and '#', joined by '/'.
// A name outside that rule could be created but never read back.
bool isReadableTypeName(const QString& i_typeName)
{
    // Built once and then copied for each check. "source/numbers/random" passes, while an empty
    // name, "/a", "a//b" and "_a" fail, since each part needs a letter or digit first.
    static const QRegExp rule(QStringLiteral("[A-Za-z0-9][A-Za-z0-9_#]*(/[A-Za-z0-9][A-Za-z0-9_#]*)*"),
                              Qt::CaseSensitive, QRegExp::RegExp2);
    // exactMatch keeps state in the expression object.
    QRegExp check(rule);
    return check.exactMatch(i_typeName);
}

// Goes both to the trace and, as a signal, to whoever listens to the project manager.
void reportError(const cError& i_error)
{
    cTracer::cerr << i_error;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    emit cProjectManager::instance().exceptionOccured(i_error);
}

// Runs f and turns whatever it throws into one reported error; false when
// something was thrown.
template <typename F>
bool runReported(cError::DataflowState i_state, const QString& i_origin, F&& f)
{
    // The handlers differ in how they get the text: SEHException::what already returns a QString,
    // the bytes from std::exception are read in the local 8-bit encoding, and for anything else
    // the text stays empty.
    try {
        f();
        return true;
    } catch (const SEHException& e) {
        reportError(cError(cError::ErrorLevelSEHException, i_state, e.what(), i_origin));
    } catch (const std::exception& e) {
        reportError(cError(cError::ErrorLevelException, i_state, QString::fromLocal8Bit(e.what()), i_origin));
    } catch (...) {
        reportError(cError(cError::ErrorLevelUnknownException, i_state, QString(), i_origin));
    }
    return false;
}

// The first enabled player of the project being built, sub-graphs included.
bool projectHasPlayer()
{
    // Without a project being built there is nothing to collide with, so a player may be created.
    const cProject* project = cProjectManager::instance().getBuildProject();
    if (!project)
        return false;
    for (auto it = project->childBegin(); it != project->childEnd(); ++it) {
        const cDfpNode* child = *it;
        if (child->isStation()) {
            const cStation* station = static_cast<const cStation*>(child);
            if (station->getTypename().startsWith(kPlayer) && station->isEnabled())
                return true;
        } else if (child->isGraph() && child->isEnabled()) {
            // A disabled graph is not searched, so a player inside it does not block a new one.
            if (static_cast<const cGraph*>(child)->findStation(kPlayer, true))
                return true;
        }
    }
    return false;
}

// The direction matters: a converter from the given type to the entry's type is asked for, not the
// reverse.
bool isTypeOrConvertible(const std::type_info& i_given, const std::type_info& i_entry)
{
    return i_given == i_entry || cTypeConverterBase::getTypeConverter(i_given, i_entry);
}

} // namespace

// A static inside the function is built on first use, so static initialisers in other source files
// can register stations whatever order they run in. The two type lists below rely on the same.
cStation::tRegistry& cStation::getRegistry()
{
    static tRegistry registry;
    return registry;
}

cStation::tTypeStations& cStation::viewStationsInstance()
{
    static tTypeStations viewers;
    return viewers;
}

cStation::tTypeStations& cStation::converterStationsInstance()
{
    static tTypeStations converters;
    return converters;
}

// The first registration of a name wins; a second one is traced, leaves the registry as it was and
// returns false.
bool cStation::registercStation(const QString& i_typeName, tCreateFunc i_factory)
{
    tRegistry& registry = getRegistry();
    if (!registry.contains(i_typeName)) {
        registry.insert(i_typeName, std::move(i_factory));
        return true;
    }
    cTracer::cerr << "Double registration " << "cStation" << ": " << i_typeName;
    cTracer::cerr.endMessage(__FILE__, __LINE__);
    return false;
}

// Gives the bare object from the factory, or null for an unknown name or an empty factory. Name,
// parent, help and parameters are added by createStation.
cStation* cStation::create(const QString& i_typeName)
{
    const tRegistry& registry = getRegistry();
    const auto it = registry.constFind(i_typeName);
    if (it == registry.constEnd() || !it.value())
        return nullptr;
    return it.value()();
}

// Takes a type name to a ready station in a fixed order: check the name, construct, store the
// defaults, attach the help, set name and parent, initialise, register outputs. Null means no
// station was made; the reason has been traced or reported by then.
cStation* cStation::createStation(const cObj* i_params, const QString& i_typeName, cGraph* i_parent,
                                  const QString& i_name)
{
    if (!isReadableTypeName(i_typeName)) {
        cTracer::cerr << "Invalid station type name: " << i_typeName;
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }

    // Checked before construction, so a refused second player never comes into being.
    if (i_typeName == kPlayer && projectHasPlayer()) {
        cTracer::cerr << "Only one player per data flow allowed.";
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }

    cStation* station = nullptr;
    // A constructor that throws has been reported here already, so it returns before the "not
    // registered" message, which is meant for unknown names only.
    if (!runReported(cError::DataflowStateCreate, i_typeName, [&] { station = create(i_typeName); }))
        return nullptr;
    if (!station) {
        cTracer::cerr << "Station not registered: " << i_typeName << getParsedFile();
        cTracer::cerr.endMessage(__FILE__, __LINE__);
        return nullptr;
    }

    // Taken before any given value is applied: the constructor's defaults.
    station->storeDefaultParams();

    // The call also fills empty parameter comments and the ports' help texts; the brief it returns
    // is what getTooltip shows.
    station->m_helpInfo = cProjectManager::instance().getHelpInfo(i_typeName, station);

    station->setName(i_name);
    station->m_typeName = i_typeName;
    // Name, type and parent are in place before initialize runs, so it and any message using the
    // path name can rely on them.
    station->setParentGraph(i_parent);

    // A throw in here is reported under the station's name, but the station is still returned. If
    // initialize throws, registerGroupOutPorts is skipped.
    runReported(cError::DataflowStateInit, i_name, [&] {
        // initialize gets a map of its own, so changes to its entries do not depend on the
        // caller's object; a null i_params gives an empty map.
        cMapObj params;
        if (i_params)
            params.merge(i_params, ObjMergeDefault);
        station->initialize(params);
        station->registerGroupOutPorts();
    });
    return station;
}

QString cStation::findViewer(const std::type_info* i_type)
{
    if (!i_type)
        return QString();
    const tTypeStations& viewers = viewStationsInstance();
    // Exact matches are tried over the whole list before any conversion, so a viewer for the very
    // type wins even if a convertible one comes earlier. The type_info objects are compared by
    // value, as one type may have several across libraries.
    for (auto it = viewers.constBegin(); it != viewers.constEnd(); ++it)
        if (*it.key() == *i_type)
            return it.value();
    for (auto it = viewers.constBegin(); it != viewers.constEnd(); ++it)
        if (cTypeConverterBase::getTypeConverter(*i_type, *it.key()))
            return it.value();
    return QString();
}

// One pass only: the first entry that is equal or reachable by conversion is taken, so here the
// list's order decides.
QString cStation::findConverter(const std::type_info* i_type)
{
    if (!i_type)
        return QString();
    const tTypeStations& converters = converterStationsInstance();
    for (auto it = converters.constBegin(); it != converters.constEnd(); ++it)
        if (isTypeOrConvertible(*i_type, *it.key()))
            return it.value();
    return QString();
}

// Tells each port group which outputs it feeds, once initialize has had its chance to do so
// itself. Groups are found through the input ports, each listed once however many ports it has.
void cStation::registerGroupOutPorts()
{
    QList<cPortGroupBase*> groups;
    for (auto it = inportsBegin(); it != inportsEnd(); ++it) {
        cPortGroupBase* group = (*it)->getPortGroup();
        if (group && !groups.contains(group))
            groups.append(group);
    }
    const QList<cOPortBase*> outputs(outportsBegin(), outportsEnd());
    for (cPortGroupBase* group : groups) {
        if (group->hasRegisteredOutPorts())
            continue;
        // With a single group all outputs must be its own. With several the split cannot be known,
        // so each group not yet registered gets a message; of two groups with one registered, the
        // other is still named.
        if (groups.size() == 1) {
            group->registerOutPorts(outputs);
        } else if (!outputs.isEmpty()) {
            cTracer::cerr << "registerOutPorts() has not been called for " << getPathName() << "/"
                          << group->getPortsDescription()
                          << ". Please call this method, if a station has than one port group and at least one "
                             "output port.";
            cTracer::cerr.endMessage(__FILE__, __LINE__);
        }
    }
}
