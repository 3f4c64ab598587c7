#pragma once
// The include structure of the configuration: one box per configuration file
// the registry read (blue) or skipped as read before (red), one line from
// each including file to every file it included, laid out in layers from
// left to right. A double click opens a box's file with the desktop's
// program; Control and the wheel zoom.

#include <QGraphicsView>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "basecore/cReg.h"

class QMouseEvent;
class QWheelEvent;
class YFilesSimpleWrapperUnmanaged;

class cIncludeWidget : public QGraphicsView
{
public:
    cIncludeWidget();
    ~cIncludeWidget() override;

    // buildGraph, the engine's layout and drawGraph; what buildGraph said.
    bool createGraph();
    // Hands the registry's files and their includes to the layout engine;
    // false when the engine cannot start.
    bool buildGraph();
    // Shows the laid-out boxes and lines in a new scene.
    void drawGraph();

    // The rich-text label of a file's box and the size of the box.
    static QString fileNodeLabel(const cReg::ConfigFile& i_file);
    static QSizeF fileNodeSize(const cReg::ConfigFile& i_file);

protected:
    void mouseDoubleClickEvent(QMouseEvent* i_event) override;
    void wheelEvent(QWheelEvent* i_event) override;

private:
    cIncludeWidget(const cIncludeWidget&) = delete;
    cIncludeWidget& operator=(const cIncludeWidget&) = delete;

    QStringList m_edgeKeys;
    YFilesSimpleWrapperUnmanaged* m_layout;
};
