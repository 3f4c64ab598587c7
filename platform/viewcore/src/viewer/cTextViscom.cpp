/*
 * Keeps a label's text, font, alignment and two rectangles, and copies them into a snapshot for
 * painting. Getters return a copy taken under the state lock; setters pass their assignment to the
 * base's change or changeIn.
 */
#include "viewcore/cTextViscom.h"

#include "viscomGeometry.h"

using viscom::rectOf;

cTextViscom::cTextViscom(const QVariant& i_text, const QString& i_name, const cRect<int>& i_rect, const QPen& i_pen,
                         int i_alignment)
    : cViscom(i_name, i_pen, QBrush(Qt::NoBrush), 0), m_text(i_text), m_rect(rectOf(i_rect)),
      m_alignment(i_alignment)
{
}

cTextViscom::cTextViscom(const cTextViscom& i_other) : cViscom(i_other)
{
    // This is the source's lock; the new object is not known to other threads yet. The members are
    // assigned in the body so that they are read after the lock is taken.
    const std::unique_lock<std::mutex> lock = i_other.stateLock();
    m_text = i_other.m_text;
    m_rect = i_other.m_rect;
    m_background = i_other.m_background;
    m_ownBackground = i_other.m_ownBackground;
    m_font = i_other.m_font;
    m_alignment = i_other.m_alignment;
}

cTextViscom::~cTextViscom() = default;

cViscom* cTextViscom::clone() const
{
    return new cTextViscom(*this);
}

QVariant cTextViscom::getText() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_text;
}

void cTextViscom::setText(const QVariant& i_text)
{
    change([&] { m_text = i_text; });
}

QFont cTextViscom::getFont() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_font;
}

void cTextViscom::setFont(const QFont& i_font)
{
    change([&] { m_font = i_font; });
}

void cTextViscom::setRect(const cRect<int>& i_rect)
{
    change([&] { m_rect = rectOf(i_rect); });
}

// The background is the text's box: the text moves with it, so a sender
// that moves only the background moves the whole label.
void cTextViscom::setBackGroundRect(const cRect<int>& i_rect)
{
    change([&] { takeBackground(i_rect); });
}

void cTextViscom::setBackGroundRect(const cRect<int>& i_rect, const cViscomUpdate& i_scope)
{
    changeIn(i_scope, [&] { takeBackground(i_rect); });
}

// Both callers run this inside a change, so it takes no lock of its own. From then on setRect
// moves the text alone, and the box stays where this put it.
void cTextViscom::takeBackground(const cRect<int>& i_rect)
{
    m_background = rectOf(i_rect);
    m_rect = m_background;
    m_ownBackground = true;
}

int cTextViscom::getAlignment() const
{
    const std::unique_lock<std::mutex> lock = stateLock();
    return m_alignment;
}

void cTextViscom::fillSnapshot(cViscomSnapshot& io_snapshot) const
{
    io_snapshot.text = m_text.toString();
    io_snapshot.rect = m_rect;
    // Without a background of its own the box is the text rectangle, so setRect moves both.
    io_snapshot.backgroundRect = m_ownBackground ? m_background : m_rect;
    io_snapshot.font = m_font;
    io_snapshot.alignment = m_alignment;
}
