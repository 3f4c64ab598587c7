#pragma once
// An image overlay, drawn into a rectangle of the frame.

#include "viewcore/cViscom.h"
#include "viewcore/viewcore_export.h"

#include "basecore/cRect.h"

#include "pixcore/cImg.h"

#include <QImage>

class VIEWCORE_EXPORT cImageViscom : public cViscom
{
public:
    cImageViscom(const cImg& i_img, const QString& i_name, const cRect<double>& i_rect, int i_flags);
    cImageViscom(const cImageViscom& i_other);
    ~cImageViscom() override;
    cViscom* clone() const override;
    EKind getKind() const override { return cViscomSnapshot::Image; }

    // The image as drawn: RGB32 keeps its alpha; other types go through
    // their display image; null when nothing can be shown.
    static QImage displayImage(const cImg& i_img);

protected:
    void fillSnapshot(cViscomSnapshot& io_snapshot) const override;

private:
    QImage m_image;
    cRect<double> m_rect;
};
