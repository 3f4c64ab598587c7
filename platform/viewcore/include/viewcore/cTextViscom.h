#pragma once
// A text overlay: a value shown as text in a rectangle, with its font,
// alignment and an optional filled background.

#include "viewcore/cViscom.h"
#include "viewcore/viewcore_export.h"

#include "basecore/cRect.h"

#include <QFont>
#include <QRectF>
#include <QVariant>

class VIEWCORE_EXPORT cTextViscom : public cViscom
{
public:
    cTextViscom(const QVariant& i_text, const QString& i_name, const cRect<int>& i_rect, const QPen& i_pen,
                int i_alignment);
    cTextViscom(const cTextViscom& i_other);
    ~cTextViscom() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Text; }

    QVariant getText() const;
    void setText(const QVariant& i_text);
    QFont getFont() const;
    void setFont(const QFont& i_font);
    // Moves the text; a background set before stays where it is.
    void setRect(const cRect<int>& i_rect);
    // Moves the filled background and the text with it.
    void setBackGroundRect(const cRect<int>& i_rect);
    // Inside this thread's open update scope i_scope (see cViscom::changeIn).
    void setBackGroundRect(const cRect<int>& i_rect, const cViscomUpdate& i_scope);
    int getAlignment() const;

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    // Under the lock.
    void takeBackground(const cRect<int>& i_rect);

    QVariant m_text;
    QRectF m_rect;
    QRectF m_background;
    bool m_ownBackground = false;
    QFont m_font;
    int m_alignment;
};
