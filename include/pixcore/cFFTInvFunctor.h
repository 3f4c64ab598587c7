#pragma once
// The inverse fast Fourier transform of the largest power-of-two region at
// the top left of a Complex spectrum: a one-channel Float32 image.
// "normHint" names the scaling; the key is read at every call, and a text
// that is no key reaches the kit as -1, which refuses it.

#include "pixcore/pixcore_export.h"
#include "pixcore/cImg.h"
#include "pixcore/cImgFunctor.h"

#include <QObject>
#include <QString>
#include <QVarLengthArray>

class PIXCORE_EXPORT cFFTInvFunctor : public cImgFunctor
{
    Q_GADGET

public:
    // The kit's normalisation flags, passed on unchanged.
    enum ENormHint
    {
        divFwdByN = 1,
        divInvByN = 2,
        divBySqrtN = 4,
        noDivByAny = 8
    };
    Q_ENUM(ENormHint)

    cFFTInvFunctor();
    // A copy shares the cached packed image (copy on write); a move takes it.
    cFFTInvFunctor(const cFFTInvFunctor&) = default;
    cFFTInvFunctor(cFFTInvFunctor&&) = default;
    cFFTInvFunctor& operator=(const cFFTInvFunctor&) = default;
    cFFTInvFunctor& operator=(cFFTInvFunctor&&) = default;
    ~cFFTInvFunctor() override;

    void refreshParams(cObj* params) override;

    // A new image; throws std::runtime_error.
    cImg operator()(const cImg& input);

    QString normHint = QStringLiteral("noDivByAny");

private:
    // The kit's work and initialisation buffers, kept from call to call.
    QVarLengthArray<char, 256> workBuffer;
    QVarLengthArray<char, 256> initBuffer;
    // The spectrum in the kit's packed layout, replaced on a size change.
    cImg packed;
};
