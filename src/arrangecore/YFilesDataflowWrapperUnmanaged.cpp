/*
 * Forwards the calls of a dataflow layout interface to an engine object, translating between Qt
 * byte arrays, points and sizes on the outside and QString keys and plain doubles on the inside.
 * The engine sits in a private holder behind the pointer d, which is null until init succeeds, so
 * init has to come first: until then the forwarding methods do nothing or return an empty result.
 * Keys pass through toEngine on the way in and fromEngine on the way out. No layout data is kept
 * here.
 */
#include "arrangecore/YFilesDataflowWrapperUnmanaged.h"

#include "YFilesDataflowWrapperManaged.h"
#include "engineText.h"

#include <memory>
#include <new>

cDataflowLayout::~cDataflowLayout() = default;

// The one owner of the engine object: destroying it disposes the engine.
class YFilesDataflowWrapperUnmanagedPrivate
{
public:
    YFilesDataflowWrapperUnmanagedPrivate() : m_engine(new YFilesDataflowWrapperManaged) {}
    // Dispose has to run while the engine still exists: this body runs first, and only then does
    // the unique_ptr member delete the object.
    ~YFilesDataflowWrapperUnmanagedPrivate() { m_engine->Dispose(); }
    // A second holder of the same engine would dispose it twice, so copying is barred.
    YFilesDataflowWrapperUnmanagedPrivate(const YFilesDataflowWrapperUnmanagedPrivate&) = delete;
    YFilesDataflowWrapperUnmanagedPrivate& operator=(const YFilesDataflowWrapperUnmanagedPrivate&) = delete;

    std::unique_ptr<YFilesDataflowWrapperManaged> m_engine;
};

using arrange::fromEngine;
using arrange::toEngine;

YFilesDataflowWrapperUnmanaged::YFilesDataflowWrapperUnmanaged() : d(nullptr) {}

YFilesDataflowWrapperUnmanaged::~YFilesDataflowWrapperUnmanaged()
{
    // Deleting a null pointer does nothing, so an object whose init failed or never ran needs no
    // special case.
    delete d;
}

bool YFilesDataflowWrapperUnmanaged::init(QByteArray& o_error)
{
    // A repeated call keeps the present engine with all it holds and leaves o_error untouched.
    if (d)
        return true;
    // Whatever the constructors throw ends here as a false result with a text. Since d is then
    // null, init may be tried again.
    try {
        d = new YFilesDataflowWrapperUnmanagedPrivate;
        return true;
    } catch (...) {
        // The holder's own memory is freed by the failed new expression.
        d = nullptr;
        o_error = "Unknown error";
        return false;
    }
}

// Before a successful init there is no engine to forward to.
#define ENGINE_OR_RETURN(...)                                                                                          \
    if (!d)                                                                                                            \
        return __VA_ARGS__;                                                                                            \
    YFilesDataflowWrapperManaged& engine = *d->m_engine

void YFilesDataflowWrapperUnmanaged::addStation(const QByteArray& i_name, const QByteArray& i_parent, double i_width,
                                                double i_height)
{
    // The macro returns when d is null and otherwise declares the local reference engine, so it
    // has to stand in the method's own scope, ahead of the first use of engine. Its argument is
    // the value to return, left empty in void methods.
    ENGINE_OR_RETURN();
    // toEngine stops at the first NUL: the bytes 'a', 'b', 0, 'c' arrive as the key "ab", so names
    // that differ only after a NUL mean the same node.
    engine.addStation(toEngine(i_name), toEngine(i_parent), i_width, i_height);
}

void YFilesDataflowWrapperUnmanaged::addGraph(const QByteArray& i_name, const QByteArray& i_parent, double i_width,
                                              double i_height)
{
    ENGINE_OR_RETURN();
    engine.addGraph(toEngine(i_name), toEngine(i_parent), i_width, i_height);
}

void YFilesDataflowWrapperUnmanaged::removeNode(const QByteArray& i_name)
{
    ENGINE_OR_RETURN();
    engine.removeNode(toEngine(i_name));
}

void YFilesDataflowWrapperUnmanaged::setNodePos(const QByteArray& i_name, const QPointF& i_pos)
{
    ENGINE_OR_RETURN();
    engine.setNodePos(toEngine(i_name), i_pos.x(), i_pos.y());
}

void YFilesDataflowWrapperUnmanaged::setNodeSize(const QByteArray& i_name, const QSizeF& i_size)
{
    ENGINE_OR_RETURN();
    engine.setNodeSize(toEngine(i_name), i_size.width(), i_size.height());
}

QRectF YFilesDataflowWrapperUnmanaged::getNode(const QByteArray& i_name)
{
    ENGINE_OR_RETURN(QRectF());
    return engine.getNode(toEngine(i_name));
}

void YFilesDataflowWrapperUnmanaged::addChannel(const QByteArray& i_name)
{
    ENGINE_OR_RETURN();
    engine.addChannel(toEngine(i_name));
}

void YFilesDataflowWrapperUnmanaged::removeChannel(const QByteArray& i_name)
{
    ENGINE_OR_RETURN();
    engine.removeChannel(toEngine(i_name));
}

void YFilesDataflowWrapperUnmanaged::layout()
{
    ENGINE_OR_RETURN();
    engine.layout();
}

void YFilesDataflowWrapperUnmanaged::layoutNodes(const QByteArray& i_nodes)
{
    ENGINE_OR_RETURN();
    // The node list crosses as one text; it is not split on this side.
    engine.layoutNodes(toEngine(i_nodes));
}

QPolygonF YFilesDataflowWrapperUnmanaged::getEdge(const QByteArray& i_name)
{
    ENGINE_OR_RETURN(QPolygonF());
    return engine.getEdge(toEngine(i_name));
}

void YFilesDataflowWrapperUnmanaged::setPorts(const QByteArray& i_nodeName, const QByteArray& i_ports)
{
    ENGINE_OR_RETURN();
    engine.setPorts(toEngine(i_nodeName), toEngine(i_ports));
}

void YFilesDataflowWrapperUnmanaged::routeEdge(const QByteArray& i_name)
{
    ENGINE_OR_RETURN();
    engine.routeEdge(toEngine(i_name));
}

void YFilesDataflowWrapperUnmanaged::setMode(const QByteArray& i_mode)
{
    ENGINE_OR_RETURN();
    engine.setMode(toEngine(i_mode));
}

void YFilesDataflowWrapperUnmanaged::setCollapsed(const QByteArray& i_name, bool i_collapsed)
{
    ENGINE_OR_RETURN();
    engine.setCollapsed(toEngine(i_name), i_collapsed);
}

void YFilesDataflowWrapperUnmanaged::updateSubGraphConnections()
{
    ENGINE_OR_RETURN();
    engine.updateSubGraphConnections();
}

void YFilesDataflowWrapperUnmanaged::addConnection(const QByteArray& i_name, bool i_in)
{
    ENGINE_OR_RETURN();
    engine.addConnection(toEngine(i_name), i_in);
}

void YFilesDataflowWrapperUnmanaged::removeConnection(const QByteArray& i_name)
{
    ENGINE_OR_RETURN();
    engine.removeConnection(toEngine(i_name));
}

// Adds to the caller's maps without clearing them: entries already there stay unless a port of the
// same name overwrites them. Before init both maps are left as they were.
void YFilesDataflowWrapperUnmanaged::getPortOffsets(const QByteArray& i_node, QMap<QByteArray, double>& o_oPorts,
                                                    QMap<QByteArray, double>& o_iPorts)
{
    ENGINE_OR_RETURN();
    std::vector<std::pair<QString, double>> outputs;
    std::vector<std::pair<QString, double>> inputs;
    engine.getPortOffsets(toEngine(i_node), outputs, inputs);
    // QMap sorts by key, so the order in which the engine listed the ports is lost here.
    for (const auto& port : outputs)
        o_oPorts.insert(fromEngine(port.first), port.second);
    for (const auto& port : inputs)
        o_iPorts.insert(fromEngine(port.first), port.second);
}

void YFilesDataflowWrapperUnmanaged::updateConnection(const QByteArray& i_connection, bool i_in, bool i_reset,
                                                      bool i_route)
{
    ENGINE_OR_RETURN();
    // The engine has a separate method for each direction, and i_in picks between them; i_reset
    // and i_route pass through unchanged.
    if (i_in)
        engine.updateInConnection(toEngine(i_connection), i_reset, i_route);
    else
        engine.updateOutConnection(toEngine(i_connection), i_reset, i_route);
}

QPolygonF YFilesDataflowWrapperUnmanaged::getConnectionPath(const QByteArray& i_connection, bool i_in)
{
    ENGINE_OR_RETURN(QPolygonF());
    return engine.getConnectionPath(toEngine(i_connection), i_in);
}

bool YFilesDataflowWrapperUnmanaged::supportsCollapse()
{
    // A fixed answer that needs no engine, so it also holds before init.
    return true;
}

QList<QByteArray> YFilesDataflowWrapperUnmanaged::getModes()
{
    return QList<QByteArray>{QByteArrayLiteral("Orthogonal"), QByteArrayLiteral("Octilinear"),
                             QByteArrayLiteral("Polyline")};
}

void YFilesDataflowWrapperUnmanaged::renameNode(const QByteArray& i_oldName, const QByteArray& i_newName)
{
    ENGINE_OR_RETURN();
    engine.renameNode(toEngine(i_oldName), toEngine(i_newName));
}
