#pragma once
// The base of the image operations: the kinds of image an operation accepts
// and the publication of its parameters.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImgType.h"

#include <QList>
#include <QObject>
#include <QPair>

class cImg;
class cObj;
template <typename T> class cIPort;

class PIXCORE_EXPORT cImgFunctor
{
    // The operations that name their choices as Qt enumerations extend this
    // meta-object.
    Q_GADGET

public:
    cImgFunctor();
    cImgFunctor(const cImgFunctor&) = default;
    cImgFunctor& operator=(const cImgFunctor&) = default;
    virtual ~cImgFunctor();

    // Publishes the operation's parameters into params as values bound to
    // its members; the base has none.
    virtual void refreshParams(cObj* params);

    // True for every image when the list is empty; otherwise for a valid image
    // whose type is listed with its channel count or with 0 (any count).
    bool isSupported(const cImg& image) const;
    const QList<QPair<cImgType::ImageTypes, unsigned int>>& getSupportedInputs() const { return supportedInputs; }

    // Hands the accepted kinds, in list order, to an image input port, which
    // then names them in its tooltip, refuses outputs without a common kind
    // and drops other images; an empty list leaves it accepting everything.
    void initSupportedTypes(cIPort<cImg>& port) const;

protected:
    void addSupportedInput(cImgType::ImageTypes type, unsigned int channels);

private:
    QList<QPair<cImgType::ImageTypes, unsigned int>> supportedInputs;
};
