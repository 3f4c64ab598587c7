#pragma once
// "KVAR/VisDataManagerStation": the panels beside the camera image. Per frame
// it gathers the counting lines, monitored and occupied zones and GPIO states
// the other stations computed, sends the image widened by white columns and
// draws one box per line and zone and an information panel (customer
// information, motion state, GPIO lamps) into them as overlay items. It also
// derives the plug-in's zoom factor from the viewer's image height, decides
// from the recording header which object classes are shown, and saves the
// current image on "Save Image".

#include "kvarscope/kvarscope_export.h"

#include "kvarscope/converters/GpioStatus.h"
#include "kvarscope/visualizers/MultilineCountingVisDataList.h"
#include "kvarscope/visualizers/displayToggle.h"
#include "kvarscope/visualizers/ZoneMonitoringVisDataList.h"
#include "kvarscope/visualizers/ZoneOccupancyVisDataList.h"

#include "viewcore/cCircleViscomT.h"
#include "viewcore/cRectViscomT.h"
#include "viewcore/cTextViscom.h"
#include "viewcore/cViscomPort.h"

#include "basecore/cMapObj.h"
#include "basecore/cVectorObj.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cIPortImg.h"
#include "pixcore/cImg.h"
#include "pixcore/cPortFloat.h"

#include <QBrush>
#include <QExplicitlySharedDataPointer>
#include <QFont>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QPen>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class KVARSCOPE_EXPORT VisDataManagerStation : public cStation
{
    Q_OBJECT

public:
    using TextItem = QExplicitlySharedDataPointer<cTextViscom>;
    using RectItem = QExplicitlySharedDataPointer<cRectViscomT<int>>;
    using CircleItem = QExplicitlySharedDataPointer<cCircleViscomT<int>>;
    // A value item with the number it shows: a count that stays the same
    // makes no new text and no repaint.
    struct NumberItem
    {
        TextItem item;
        // None while the item shows no number.
        std::optional<qint32> shown;
    };
    // A line box's frame with the state its fill shows: a line whose state
    // stays the same leaves the frame alone, unlocked and unread.
    struct LineFrameItem
    {
        RectItem item;
        // None until the first frame after the rebuild has read the fill.
        std::optional<bool> active;
    };

    VisDataManagerStation();
    ~VisDataManagerStation() override;

    // "Person", "Adult", ... for the sensor's class codes; "Unknown" beyond.
    static QString objectClassName(int i_code);
    // Bit i_code of the mask; with the merged Person class, Person is shown
    // when Adult or Child is.
    bool isClassShown(int i_code, quint32 i_mask) const;

    // For the tests and the parameter view.
    float getZoom() const { return zoom; }
    const QVector<int>& getClassList() const { return classList; }
    const QVector<bool>& getMotionStates() const { return motionStates; }
    bool isMergePersonClass() const { return mergePersonClass; }
    bool isGpioAvailable() const { return gpioAvailable; }
    bool isShowGpioSsd() const { return showGpioSsd; }
    const cMapObj& getCustomerInfo() const { return customerInfo; }
    int getBoxHeight() const { return boxHeight; }
    int getRowsPerColumn() const { return rowsPerColumn; }
    int getInfoHeight() const { return infoHeight; }
    bool isInfoInOwnColumn() const { return infoInOwnColumn; }

signals:
    void sigEnableSaveImage(bool i_enable);
    void sigEnableGpioSsd(bool i_enable);

private slots:
    void onEnableSaveImage(bool i_enable);
    void onEnableGpioSsd(bool i_enable);
    void saveImage();
    void toggleGpioSsd();

private:
    void processVisData();
    void processHeaderParams();
    void processViewImage(cBufferT<cImg>* i_buffer);
    void processMotionRecording(cBufferT<cVectorObj>* i_buffer);
    // The image into the canvas's top left corner, when it fits.
    void copyIntoCanvas(const cImg& i_image);

    // The panel layout, in VisDataPanelLayout.cpp.
    void prepareCanvas();
    int computeBoxHeight() const;
    int computeInfoHeight() const;
    void rebuildPanels(const cBufferStamp& i_stamp);
    void updateCountingTexts();
    void updateMonitoringTexts();
    void updateMotionText();
    void updateGpioLamps();
    void updateOccupancyTexts();

    void buildCountingBoxes(const cBufferStamp& i_stamp);
    void buildMonitoringBoxes(const cBufferStamp& i_stamp);
    void buildOccupancyBoxes(const cBufferStamp& i_stamp);
    void buildInfoPanel(const cBufferStamp& i_stamp);
    // The classes of classList a box shows, in its order.
    QVector<int> shownClasses(quint32 i_mask) const;
    QVector<int> monitoredClasses(const MonitoredZoneVisData& i_zone) const;
    // In and Out of a counting line for one class.
    QPair<int, int> lineCounts(const MultilineCountingVisData& i_line, int i_code) const;
    int occupancyValue(const OccupancyZoneVisData& i_zone, int i_code) const;
    // The origin of box slot i_slot.
    QPoint slotOrigin(int i_slot) const;
    // In the heading pen; an empty value makes an empty item.
    NumberItem addNumber(std::optional<qint32> i_value, const cRect<int>& i_rect, const QFont& i_font,
                         const cBufferStamp& i_stamp);
    TextItem addText(const QVariant& i_text, const cRect<int>& i_rect, const QPen& i_pen, const QFont& i_font,
                     bool i_smooth, const cBufferStamp& i_stamp);
    RectItem addFrame(const cRect<int>& i_rect, const QPen& i_pen, const QBrush& i_brush,
                      const cBufferStamp& i_stamp);
    void send(cViscom* i_item, const cBufferStamp& i_stamp);
    bool motionAt(int i_frame) const;

    cPortGroup<MultilineCountingVisDataList, ZoneMonitoringVisDataList, cImg, GpioStatus, ZoneOccupancyVisDataList>
        m_visGroup;
    cPortGroup<QMap<QString, QVariant>, cMapObj> m_headerGroup;
    cPortGroup<cImg> m_viewImgGroup;
    cPortGroup<cVectorObj> m_filenamesGroup;
    cOPort<cImg> m_img;
    cOPort<QExplicitlySharedDataPointer<cViscom>> m_viscom;
    cOPort<float> m_zoomFactor;

    // The image is written only by processVisData, under the lock; other
    // threads (saveImage on the GUI thread) read it under the lock too.
    mutable std::mutex m_imageMutex;
    cImg inImage;
    cImg canvas;
    // Earlier canvases of this layout, each equal to canvas outside the
    // image area. One that nobody else holds any more takes the next image
    // in place, instead of a copy of the whole canvas that the last frame's
    // receivers still hold.
    std::vector<cImg> spareCanvases;
    // Where every image since the rebuild went; an image elsewhere ends the
    // reuse until the next rebuild.
    cRect<int> imageArea;
    bool reuseCanvases = false;
    bool hasObjectClassification = false;
    bool mergePersonClass = false;
    bool infoInOwnColumn = false;
    int infoHeight = 0;
    cMapObj customerInfo;
    int lastViewHeight = 0;
    float zoom = 1.0f;
    bool zoomChanged = false;
    int rowsPerColumn = 4;
    QVector<bool> motionStates;
    int frameIndex = 0;
    GpioStatus gpioStatus;
    // Written by the toggle on the GUI thread.
    std::atomic<bool> showGpioSsd{false};
    bool gpioAvailable = false;
    std::atomic<bool> redraw{false};
    // Every frame wants "actionSaveImage" enabled; it asks only while the
    // action may not be.
    kvarscope::ActionEnableRequests saveImageRequests;
    int boxHeight = 120;
    MultilineCountingVisDataList countingLines;
    ZoneMonitoringVisDataList monitoredZones;
    ZoneOccupancyVisDataList occupancyZones;
    QVector<LineFrameItem> countingFrames;
    // The counting lines the counting items show the values of. A frame
    // whose list still shares them (so is the same) leaves the items alone,
    // until a rebuild or a header (classes) comes.
    QVector<MultilineCountingVisData> shownLines;
    bool countingTextsCurrent = false;
    QVector<QVector<NumberItem>> countingTexts;
    QVector<QVector<NumberItem>> monitoringTexts;
    QVector<NumberItem> occupancyTexts;
    QVector<QVector<NumberItem>> occupancyClassTexts;
    QVector<int> classList;
    TextItem motionText;
    std::array<CircleItem, 3> gpioInCircles;
    std::array<CircleItem, 3> gpioOutCircles;

    // This station's copies of the drawing resources.
    QPen m_boxPen;
    QFont m_largeFont;
    QFont m_smallFont;
    QFont m_infoHeadingFont;
    QFont m_infoFont;
    QBrush m_zoneFillBrush;
};
