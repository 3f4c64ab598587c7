/*
 * Writes a shared viscom pointer to a text stream, as its toString text or as "no object" when it
 * is null, and instantiates the buffer, port and converter templates for that pointer type.
 */
#include "viewcore/cViscomPort.h"


QTextStream& operator<<(QTextStream& io_stream, const QExplicitlySharedDataPointer<cViscom>& i_viscom)
{
    if (!i_viscom)
        io_stream << "no object";
    else
        io_stream << i_viscom->toString();
    return io_stream;
}

template class cBufferT<QExplicitlySharedDataPointer<cViscom>>;
template class cOPort<QExplicitlySharedDataPointer<cViscom>>;
template class cIPort<QExplicitlySharedDataPointer<cViscom>>;
template class cImport<QExplicitlySharedDataPointer<cViscom>>;
template class cExport<QExplicitlySharedDataPointer<cViscom>>;
template class cBufferConverter<QExplicitlySharedDataPointer<cViscom>>;
