#pragma once
// An image recorder that only counts its starts and stops, for the stations
// that drive the graph's recorder.

#include "flowcore/cAbstractRecorderStation.h"

#include <QStringList>

#include <atomic>

namespace kvartest {

class FakeImageRecorder : public cAbstractRecorderStation
{
public:
    // The image recorder's settings the stations write.
    FakeImageRecorder()
    {
        getParams()[QStringLiteral("framerate")].setRefData(framerate, cObj::ObjFlagNone);
        getParams()[QStringLiteral("codec/name")].setRefData(codec, cObj::ObjFlagNone);
    }

    QStringList getFileFilters(QString& o_defaultFilter) const override
    {
        o_defaultFilter = QStringLiteral("*.avi");
        return {o_defaultFilter};
    }
    bool startRecording() override
    {
        ++starts;
        return true;
    }
    void stopRecording() override { ++stops; }

    double framerate = 0.0;
    QString codec;
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
};

} // namespace kvartest
