/*
 * Keeps one text item and rewrites it in place as frames arrive. imgWidgetAdded creates the item
 * hidden and sends it to the viewer; from then on processTimeImage changes that same shared object
 * without sending it again. processStartTime supplies the base time, and the text appears once
 * both the item and a start time exist.
 */
#include "kvarscope/visualizers/DateTimeVisualizerStation.h"

#include "viewcore/cDeleteViscom.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cMainWindow.h"

#include <QBrush>
#include <QFont>
#include <QPen>

namespace {

const char* const kLayer = "VIS_DATETIME";

} // namespace

DateTimeVisualizerStation::DateTimeVisualizerStation()
    : m_headerGroup(this, &DateTimeVisualizerStation::processStartTime, "att")
    , m_imgGroup(this, &DateTimeVisualizerStation::processTimeImage, "img")
    , m_viscom(this, QStringLiteral("viscom"), 50000)
    , m_formatString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
{
    m_headerGroup.registerOutPorts({});
    m_imgGroup.registerOutPorts({&m_viscom});
    // The entry refers to the member: an edit shows with the next frame.
    getParams()[QStringLiteral("DateTimeFormatString")].setRefData(m_formatString, cObj::ObjFlagNone);
    connect(&cMainWindow::instance(), &cMainWindow::imageWidgetAdded, this,
            &DateTimeVisualizerStation::imgWidgetAdded);
}

DateTimeVisualizerStation::~DateTimeVisualizerStation() = default;

QExplicitlySharedDataPointer<cTextViscom> DateTimeVisualizerStation::getTimeText() const
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    return m_timeText;
}

void DateTimeVisualizerStation::processStartTime(cBufferT<cMapObj>* i_buffer)
{
    QString text;
    // A header without StartTime clears the earlier time, so the image handler hides the text
    // instead of counting on from the previous recording's start.
    if (i_buffer->getValue().getValue<QString>(text, QStringLiteral("StartTime")))
        m_startTime = QDateTime::fromString(text, Qt::ISODate);
    else
        m_startTime = QDateTime();
}

void DateTimeVisualizerStation::processTimeImage(cBufferT<cImg>*)
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    if (m_startTime.isNull()) {
        if (m_timeText)
            m_timeText->hide();
        return;
    }
    if (!m_timeText)
        return;
    // The division takes the stamp as nanoseconds: 2500000000 becomes 2500 ms, so a start at
    // 12:00:00.000 shows as 12:00:02.500.
    const qint64 milliseconds = m_imgGroup.getStamp().getStamp() / 1000000;
    m_timeText->setText(m_startTime.addMSecs(milliseconds).toString(m_formatString));
    m_timeText->show();
}

void DateTimeVisualizerStation::imgWidgetAdded(cImageWidget*)
{
    const QString layer = QString::fromLatin1(kLayer);
    QExplicitlySharedDataPointer<cTextViscom> text(
        new cTextViscom(QString(), layer, cRect<int>(0, 15, 0, 15),
                        QPen(QBrush(Qt::red), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin), Qt::AlignLeft));
    text->setFont(QFont(QStringLiteral("Times"), 12, 2, false));
    text->hide();

    std::lock_guard<std::mutex> lock(m_textMutex);
    // The delete command names the whole layer, so it has to go out before the new item, which
    // uses the same layer.
    if (m_timeText) {
        m_viscom.send(QExplicitlySharedDataPointer<cViscom>(new cDeleteViscom(layer)), m_headerGroup.getStamp());
        m_timeText.reset();
    }
    m_timeText = text;
    // An explicitly shared pointer makes no copy: this one and m_timeText count references on one
    // object, which is why a later setText reaches the item that was sent.
    m_viscom.send(QExplicitlySharedDataPointer<cViscom>(text.data()), m_headerGroup.getStamp());
}
