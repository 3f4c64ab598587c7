/*
 * Passes calls from a plain C string interface to the simple layout engine, which a private holder
 * owns behind the pointer d. Until init succeeds d is null, and then setters do nothing and
 * getters return empty vectors. Names are turned into QString by toEngine, which makes a null
 * pointer an empty key.
 */
#include "arrangecore/YFilesSimpleWrapperUnmanaged.h"

#include "YFilesSimpleWrapperManaged.h"
#include "engineText.h"

#include <memory>

class YFilesSimpleWrapperUnmanagedPrivate
{
public:
    YFilesSimpleWrapperUnmanagedPrivate() : m_engine(new YFilesSimpleWrapperManaged) {}

    std::unique_ptr<YFilesSimpleWrapperManaged> m_engine;
};

using arrange::toEngine;

YFilesSimpleWrapperUnmanaged::YFilesSimpleWrapperUnmanaged() : d(nullptr) {}

YFilesSimpleWrapperUnmanaged::~YFilesSimpleWrapperUnmanaged()
{
    delete d;
}

bool YFilesSimpleWrapperUnmanaged::init(QByteArray& o_error)
{
    // Calling init again keeps the engine and its graph.
    if (d)
        return true;
    // Exceptions stop here and become a false result; a later init can try again.
    try {
        d = new YFilesSimpleWrapperUnmanagedPrivate;
        return true;
    } catch (...) {
        d = nullptr;
        o_error = "Unknown error";
        return false;
    }
}

void YFilesSimpleWrapperUnmanaged::addNode(const char* i_name)
{
    if (d)
        d->m_engine->addNode(toEngine(i_name));
}

void YFilesSimpleWrapperUnmanaged::setNodeSize(const char* i_name, double i_width, double i_height)
{
    if (d)
        d->m_engine->setNodeSize(toEngine(i_name), i_width, i_height);
}

void YFilesSimpleWrapperUnmanaged::addEdge(const char* i_name)
{
    if (d)
        d->m_engine->addEdge(toEngine(i_name));
}

void YFilesSimpleWrapperUnmanaged::layout()
{
    if (d)
        d->m_engine->layout();
}

std::vector<double> YFilesSimpleWrapperUnmanaged::getNode(const char* i_name)
{
    // An empty vector means either no engine or an unknown name; the caller cannot tell which.
    return d ? d->m_engine->getNode(toEngine(i_name)) : std::vector<double>();
}

std::vector<std::pair<double, double>> YFilesSimpleWrapperUnmanaged::getEdge(const char* i_name)
{
    return d ? d->m_engine->getEdge(toEngine(i_name)) : std::vector<std::pair<double, double>>();
}
