#pragma once
// The typed transport of overlay objects: output and input ports and the
// buffers of QExplicitlySharedDataPointer<cViscom>, compiled once in viewcore.
// A pooled buffer drops its object when it goes back to the pool, so an
// object lives no longer than its last receiver needs it.

#include "viewcore/cViscom.h"
#include "viewcore/viewcore_export.h"

#include "flowcore/cBufferConverter.h"
#include "flowcore/cBufferT.h"
#include "flowcore/cExport.h"
#include "flowcore/cImport.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"

#include <QTextStream>

// Audit text of a buffer: the object's kind, name and drawable state.
VIEWCORE_EXPORT QTextStream& operator<<(QTextStream& io_stream, const QExplicitlySharedDataPointer<cViscom>& i_viscom);

namespace flowcoreBuffer {
template <>
inline void releaseValue<QExplicitlySharedDataPointer<cViscom>>(QExplicitlySharedDataPointer<cViscom>& io_value)
{
    io_value.reset();
}
} // namespace flowcoreBuffer

extern template class VIEWCORE_EXPORT cBufferT<QExplicitlySharedDataPointer<cViscom>>;
extern template class VIEWCORE_EXPORT cOPort<QExplicitlySharedDataPointer<cViscom>>;
extern template class VIEWCORE_EXPORT cIPort<QExplicitlySharedDataPointer<cViscom>>;
extern template class VIEWCORE_EXPORT cImport<QExplicitlySharedDataPointer<cViscom>>;
extern template class VIEWCORE_EXPORT cExport<QExplicitlySharedDataPointer<cViscom>>;
extern template class VIEWCORE_EXPORT cBufferConverter<QExplicitlySharedDataPointer<cViscom>>;
