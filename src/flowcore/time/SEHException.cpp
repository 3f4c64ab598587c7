#include "flowcore/SEHException.h"

#include "os/osFaultTranslator.h"

SEHException::SEHException(unsigned int i_code, const QString& i_file, unsigned int i_line)
    : code(i_code), file(i_file), line(i_line)
{
}

QString SEHException::what() const
{
    return QStringLiteral("SEH Exception in file ") + file + QStringLiteral(" at line ")
        + QString::number(line) + QStringLiteral(": ") + QString::number(code, 16);
}

namespace {

// Runs inside the signal handler: no lock, no look-up, nothing that could
// wait on the faulting thread itself.
[[noreturn]] void throwSEHException(unsigned int i_code)
{
    throw SEHException(i_code, QString(), 0);
}

} // namespace

seTranslatorScope::seTranslatorScope()
    : m_scope(new orvos::FaultTranslationScope(&throwSEHException))
{
}

seTranslatorScope::~seTranslatorScope()
{
    delete m_scope;
}
