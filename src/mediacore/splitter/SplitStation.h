#pragma once
// "sink/imageSplitter": writes every delta-th image of its input, from
// image number "offset" on, as a file named "folder" + the template
// formatted with the image number.

// The image ports' specialisations come before the port group uses them.
#include "mediacore/mediacore_export.h"

#include "pixcore/cOPortImg.h"

#include "flowcore/cPortGroup.h"
#include "flowcore/cStation.h"
#include "pixcore/cImg.h"

#include <QString>

namespace orvellane {
namespace imageLibrary {

class MEDIACORE_EXPORT SplitStation : public cStation
{
public:
    SplitStation();
    ~SplitStation() override;

    // Refuses a file name template that is not exactly one integer conversion.
    bool canStart() override;
    void start(QFlags<EStartReason> i_reason) override;

private:
    void process(cBufferT<cImg>* i_buffer);

    cPortGroup<cImg> m_input{this, &SplitStation::process, "image"};
    quint32 m_offset = 0;
    quint32 m_delta = 2;
    QString m_folder;
    QString m_filenameTemplate;
    quint32 m_imageNumber = 0;
};

} // namespace imageLibrary
} // namespace orvellane
