#pragma once
// A plain node-and-edge layout: nodes under keys, edges under
// "source;target", one layered layout from left to right with orthogonal
// routes. Before a successful init only init and destruction are valid;
// unknown keys are ignored and read back as empty vectors.

#include "arrangecore/arrangecore_export.h"

#include <QByteArray>

#include <utility>
#include <vector>

class YFilesSimpleWrapperUnmanagedPrivate;

class ARRANGECORE_EXPORT YFilesSimpleWrapperUnmanaged
{
public:
    YFilesSimpleWrapperUnmanaged();
    ~YFilesSimpleWrapperUnmanaged();

    bool init(QByteArray& o_error);
    // A new node measures 60 x 40.
    void addNode(const char* i_name);
    void setNodeSize(const char* i_name, double i_width, double i_height);
    void addEdge(const char* i_name);
    void layout();
    // x and y of the top-left corner, width, height.
    std::vector<double> getNode(const char* i_name);
    // Source point, bends, target point.
    std::vector<std::pair<double, double>> getEdge(const char* i_name);

private:
    YFilesSimpleWrapperUnmanaged(const YFilesSimpleWrapperUnmanaged&) = delete;
    YFilesSimpleWrapperUnmanaged& operator=(const YFilesSimpleWrapperUnmanaged&) = delete;

    YFilesSimpleWrapperUnmanagedPrivate* d;
};
