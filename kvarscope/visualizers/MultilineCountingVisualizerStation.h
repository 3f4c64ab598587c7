#pragma once
// "KVAR/MultilineCountingVisualizer": the sensor's counting lines drawn over
// the camera image (a labelled circle at every point, a triangle on every
// segment marking the line's side), and per line the counts summed up to the
// current frame and whether the line is active, for the data manager's
// boxes. Two main-window actions jump to the previous or next frame with a
// count.

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/MsgMap.h"
#include "kvarscope/sensorParamRecords.h"
#include "kvarscope/visualizers/CountEventList.h"
#include "kvarscope/visualizers/MultilineCountingVisDataList.h"
#include "kvarscope/visualizers/displayToggle.h"

#include "viewcore/cViscomPort.h"

#include "basecore/c2DPoint.h"
#include "basecore/cPolygon.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"

#include <QBrush>
#include <QExplicitlySharedDataPointer>
#include <QMap>
#include <QPen>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <atomic>
#include <mutex>

class cMsgFileIO;

class KVARSCOPE_EXPORT MultilineCountingVisualizerStation : public cStation
{
    Q_OBJECT

public:
    static constexpr int kLineCount = 10;
    static constexpr int kCounterCount = 9;
    static constexpr unsigned int kNoFirstCountFrame = 1000000;
    // Row l, counter k at l * kCounterCount + k: the totals up to a frame.
    using CountTable = std::array<CountTotal, kLineCount * kCounterCount>;

    MultilineCountingVisualizerStation();
    ~MultilineCountingVisualizerStation() override;

    // A new run may ask for the program's end once more.
    void start(QFlags<EStartReason> i_reason) override;

    // The triangle on the segment from a to b, on the line's side; empty
    // when the segment is shorter than 12 pixels.
    static cPolygon<int> arrowTriangle(const c2DPoint<int>& i_a, const c2DPoint<int>& i_b, bool i_inLeft);

    // The count tables of an open recording, one per frame, and the frames
    // that had a count, ascending.
    static void readCounts(cMsgFileIO& io_file, QVector<CountTable>& o_tables, QVector<unsigned int>& o_countFrames);

    // For the tests and the parameter view.
    const KVAR_RS::MultilineCounting_Params_t& getLineRecords() const { return m_lines; }
    const QVector<CountTable>& getCountTables() const { return m_countTables; }
    const QVector<QVector<bool>>& getLineFlags() const { return m_lineFlags; }
    QVector<unsigned int> getCountFrames() const;
    unsigned int getFirstCountFrame() const;
    unsigned int getLastCountFrame() const;
    bool isDisplayOn() const { return m_displayOn; }

signals:
    void sigEnablePrevCnt(bool i_enable);
    void sigEnableNextCnt(bool i_enable);

public slots:
    void toggleMLC();
    void jump2PrevCnt();
    void jump2NextCnt();
    void onEnablePrevCnt(bool i_enable);
    void onEnableNextCnt(bool i_enable);

private:
    void processRSParams(cBufferT<KVAR_RS::MultilineCounting_Params_t>* i_buffer);
    void processMParams(cBufferT<QMap<QString, QVariant>>* i_buffer);
    void processLineStatus(cBufferT<MsgMap>* i_buffer);
    void processCountRecording(cBufferT<cVectorObj>* i_buffer);
    void processMlcImage(cBufferT<cImg>* i_buffer);

    void drawCountingLines();
    void buildVisData();
    void updateCounts();
    void applyLineStatusWord(quint32 i_word, QVector<bool>& io_flags) const;
    // The recording ended before its video: the program ends as for a
    // user's close, once per run.
    void endProgram();
    void sendViscom(cViscom* i_viscom, const cBufferStamp& i_stamp);
    void sendJump(unsigned int i_frame);

    cPortGroup<KVAR_RS::MultilineCounting_Params_t> m_rsParamsGroup;
    cPortGroup<QMap<QString, QVariant>> m_mParamsGroup;
    cPortGroup<MsgMap> m_msgMapGroup;
    cPortGroup<cVectorObj> m_filenamesGroup;
    cPortGroup<cImg> m_imgGroup;
    cOPort<MultilineCountingVisDataList> m_mlcVisData;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;
    cOPort<CountEventList> m_cntEventList;
    cOPort<unsigned int> m_jump2Frame;

    KVAR_RS::MultilineCounting_Params_t m_lines;
    MultilineCountingVisDataList m_visData;
    QVector<CountTable> m_countTables;
    QVector<QVector<bool>> m_lineFlags;

    // Shared with the jump slots on the GUI thread.
    mutable std::mutex m_frameMutex;
    QVector<unsigned int> m_countFrames;
    unsigned int m_firstCountFrame = kNoFirstCountFrame;
    unsigned int m_lastCountFrame = 0;
    unsigned int m_currentFrame = 0;

    std::atomic<bool> m_rebuild{true};
    std::atomic<bool> m_displayOn{true};
    // The jump actions' states asked of the GUI thread.
    kvarscope::ActionEnableRequests m_prevCntRequests;
    kvarscope::ActionEnableRequests m_nextCntRequests;
    bool m_ignoreParamObjClassMask = false;
    bool m_endRequested = false;

    QPen m_linePen;
    QPen m_pointPen;
    QBrush m_lineBrush;
};
