/*
 * Makes the object Qt's handler for one scheme until it is destroyed; Qt calls the slot by its
 * name, so the string must match it.
 */
#include "urlCatcher.h"

#include <QDesktopServices>

namespace orvtest {

UrlCatcher::UrlCatcher(const QString& i_scheme) : m_scheme(i_scheme)
{
    QDesktopServices::setUrlHandler(m_scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    QDesktopServices::unsetUrlHandler(m_scheme);
}

void UrlCatcher::open(const QUrl& i_url)
{
    urls.append(i_url);
}

} // namespace orvtest
