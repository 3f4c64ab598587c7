#pragma once
// The sensor player's about dialog: the product page with the logo and the
// open-source licence page with the licence text of this build's components.

#include "kvarscope/kvarscope_export.h"

#include <QString>

#include <memory>

class QDialog;

namespace kvarscope {

// The dialog, ready to run, or null when the logo folder, the licence folder
// or the licence file is missing (traced). The folders are runtime folders.
KVARSCOPE_EXPORT std::unique_ptr<QDialog> createAboutDialog(const QString& i_title, const QString& i_bitmapFolder,
                                                           const QString& i_licenseFolder);

} // namespace kvarscope
