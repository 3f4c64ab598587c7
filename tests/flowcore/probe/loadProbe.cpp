// Loads the library named on the command line at run time, after a message
// handler is in place, and prints every message it gets, one per line.
#include <QLibrary>
#include <QString>

#include <cstdio>

namespace {

void printMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stdout, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    qInstallMessageHandler(printMessage);
    QLibrary library(QString::fromLocal8Bit(argv[1]));
    if (!library.load()) {
        std::fprintf(stdout, "load failed: %s\n", library.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::fprintf(stdout, "loaded\n");
    library.unload();
    std::fflush(stdout);
    return 0;
}
