#pragma once
// Widget benchmarks: a QApplication on the offscreen platform unless the
// caller chose one. Call useWidgets from a static initialiser.

#include "benchMain.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <memory>

namespace orvbench {

// i_dropDebug: enabled tracers echo each line as debug output, and the
// console is not what is measured; other messages still reach stderr.
inline bool useWidgets(bool i_dropDebug)
{
    return useApplication([i_dropDebug](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (i_dropDebug)
            qInstallMessageHandler([](QtMsgType i_type, const QMessageLogContext&, const QString& i_text) {
                if (i_type != QtDebugMsg)
                    std::fprintf(stderr, "%s\n", i_text.toLocal8Bit().constData());
            });
        return std::make_unique<QApplication>(argc, argv);
    });
}

} // namespace orvbench
