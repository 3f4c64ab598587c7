#pragma once
// The image inside a border of the given widths: the source at (left, top)
// of a larger image whose margin is 0 ("ConstBorder") or repeats the
// source's edge pixels ("ReplicateBorder").

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>

class cImg;

class PIXCORE_EXPORT cBorderFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // The kit's border codes.
    enum EBorderType
    {
        ConstBorder = 0,
        ReplicateBorder = 1
    };
    Q_ENUM(EBorderType)

    cBorderFunctor();
    cBorderFunctor(const cBorderFunctor&) = default;
    cBorderFunctor& operator=(const cBorderFunctor&) = default;
    ~cBorderFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image; a negative width throws before any image is made, as
    // every refusal, a std::runtime_error.
    cImg operator()(const cImg& input) const;

    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    QString borderMode = QStringLiteral("ConstBorder");
};
