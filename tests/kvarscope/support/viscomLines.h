#pragma once
// What a visualizer sent on "viscom", as short lines ("kind name") that a
// test compares with a list.

#include "testStations.h"

#include "viewcore/cViscomPort.h"

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "pixcore/cImg.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QString>
#include <QStringList>

namespace kvartest {

using ViscomPtr = QExplicitlySharedDataPointer<cViscom>;

// The peers most visualizer fixtures wire up: feeders of the played-file
// list, the image and the fusion mode, and the recorder of what is drawn.
inline void registerVisualizerPeers()
{
    orvtest::registerOnce<pixtest::Feeder<cVectorObj>>("kvartest/vectorFeeder");
    orvtest::registerOnce<pixtest::Feeder<cImg>>("kvartest/imgFeeder");
    orvtest::registerOnce<pixtest::Feeder<cMapObj>>("kvartest/mapFeeder");
    orvtest::registerOnce<pixtest::Recorder<ViscomPtr>>("kvartest/viscomRecorder");
}

inline QString viscomLine(cViscomSnapshot::EKind i_kind, const QString& i_name)
{
    return QString::number(int(i_kind)) + QLatin1Char(' ') + i_name;
}

// The items the recorder got since io_seen, which moves past them.
inline QStringList viscomLinesSince(const pixtest::Recorder<ViscomPtr>& i_recorder, int& io_seen)
{
    QStringList lines;
    const QList<pixtest::Recorder<ViscomPtr>::Item> items = i_recorder.items();
    for (int i = io_seen; i < items.size(); ++i)
        lines.append(viscomLine(items[i].value->getKind(), items[i].value->getName()));
    io_seen = items.size();
    return lines;
}

// The snapshots of the items the recorder got from index i_before on.
inline QList<cViscomSnapshot> snapshotsSince(const pixtest::Recorder<ViscomPtr>& i_recorder, int i_before)
{
    QList<cViscomSnapshot> shots;
    const QList<pixtest::Recorder<ViscomPtr>::Item> items = i_recorder.items();
    for (int i = i_before; i < items.size(); ++i)
        shots.append(items[i].value->snapshot());
    return shots;
}

} // namespace kvartest
