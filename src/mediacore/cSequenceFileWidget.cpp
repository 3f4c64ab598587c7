/*
 * Shows the file names of a sequence, marks the one at a given index and lets the user jump to
 * another. setSequence is given the whole list each time and rebuilds the rows only if a name or
 * their number changed. Double click and the enter keys go through jumpToCurrent to the station
 * given by setStation.
 */
#include "mediacore/cSequenceFileWidget.h"

#include "mediacore/cMultiPlayerStation.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>

cSequenceFileWidget::cSequenceFileWidget(QWidget* i_parent) : QListWidget(i_parent)
{
    // One line of text each: the view lays out thousands of entries without
    // measuring every one.
    setUniformItemSizes(true);
    setStation(nullptr);
}

cSequenceFileWidget::~cSequenceFileWidget() = default;

void cSequenceFileWidget::setStation(cMultiPlayerStation* i_station)
{
    m_station = i_station;
    setEnabled(i_station != nullptr);
}

void cSequenceFileWidget::setSequence(const QList<cSceneFile>& i_list, int i_index)
{
    QStringList names;
    names.reserve(i_list.size());
    for (const cSceneFile& scene : i_list)
        names << scene.getFilename();

    // Only the marked entry differs from the normal colours, so a list that
    // stays the same is walked once and never rebuilt.
    const QBrush normalBackground(Qt::white);
    const QBrush normalText(Qt::black);
    // Once this is false names[row] is no longer read, so a shorter new list is never indexed past
    // its end.
    bool same = names.size() == count();
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem* entry = item(row);
        if (same && entry->text() != names[row])
            same = false;
        // The row marked by the last call is not remembered, so each row is checked.
        if (entry->background() != normalBackground)
            entry->setBackground(normalBackground);
        if (entry->foreground() != normalText)
            entry->setForeground(normalText);
    }
    if (!same) {
        clear();
        for (const QString& name : names) {
            // The constructor with a parent also inserts the item, and the list then owns it.
            QListWidgetItem* entry = new QListWidgetItem(name, this);
            entry->setBackground(normalBackground);
            entry->setForeground(normalText);
        }
    }
    // An index outside the list, such as -1, marks nothing.
    if (i_index >= 0 && i_index < count()) {
        QListWidgetItem* marked = item(i_index);
        marked->setBackground(QBrush(Qt::darkBlue));
        marked->setForeground(QBrush(Qt::white));
        scrollToItem(marked);
    }
}

void cSequenceFileWidget::jumpToCurrent()
{
    // This is the row the user selected, not the marked one, and -1 if there is none.
    if (m_station)
        m_station->jump2File(currentRow());
}

void cSequenceFileWidget::mouseDoubleClickEvent(QMouseEvent* i_event)
{
    QListWidget::mouseDoubleClickEvent(i_event);
    if (i_event->button() == Qt::LeftButton)
        jumpToCurrent();
}

void cSequenceFileWidget::keyPressEvent(QKeyEvent* i_event)
{
    QListWidget::keyPressEvent(i_event);
    if (i_event->key() == Qt::Key_Return || i_event->key() == Qt::Key_Enter)
        jumpToCurrent();
}
