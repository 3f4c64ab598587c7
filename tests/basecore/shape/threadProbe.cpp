// Loads basecore, lets it run double products and an inverse large enough to
// go through BLAS and LAPACK, then counts the threads of the process that
// nobody named: every thread basecore starts on purpose carries an "orv-"
// name, so what remains besides the main thread belongs to a library such as
// a threaded BLAS.
//
// Without arguments it fails when such threads exist or when the OpenBLAS in
// the process is not the serial build. With "--expect-blas-threads" (run with
// the threaded build put first on the library path) it fails when it cannot
// see them: the count itself is checked.
#include "basecore/cMatrix.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    const bool expectBlasThreads = argc > 1 && std::strcmp(argv[1], "--expect-blas-threads") == 0;

    const unsigned n = 64;
    cMatrix<double> a(n, n, nullptr);
    for (unsigned r = 0; r < n; ++r)
        for (unsigned c = 0; c < n; ++c)
            a(r, c) = (r == c) ? 2.0 * n : double((r * 7 + c * 3) % 11) / 11.0;
    const cMatrix<double> product = a * a;
    bool ok = false;
    const cMatrix<double> inverse = a.inverted(&ok);
    const cMatrix<double> unit = a * inverse;
    if (!ok || !unit.compareWithEpsilon(cMatrix<double>::createIdentity(n, 1.0), 1e-9) || product(0, 0) <= 0.0) {
        std::fprintf(stderr, "the matrix arithmetic itself failed\n");
        return 2;
    }

    const QByteArray mapped = readFile(QStringLiteral("/proc/self/maps"));
    const bool anyBlas = mapped.contains("libopenblas");
    const bool serialBlas = mapped.contains("/openblas-serial/libopenblas");

    const QString self = QString::number(getpid());
    int unnamed = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const QByteArray name = readFile(QStringLiteral("/proc/self/task/%1/comm").arg(task)).trimmed();
        std::printf("thread %s: %s\n", qPrintable(task), name.constData());
        if (task != self && !name.startsWith("orv-"))
            ++unnamed;
    }
    std::printf("threads: %d, of them unnamed: %d; OpenBLAS mapped: %s, serial build: %s\n", int(tasks.size()),
                unnamed, anyBlas ? "yes" : "no", serialBlas ? "yes" : "no");
    if (expectBlasThreads)
        return unnamed > 0 ? 0 : 1;
    return anyBlas && serialBlas && unnamed == 0 ? 0 : 1;
}
