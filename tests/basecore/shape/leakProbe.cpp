// A library that exports what basecore must not: internals named like the
// registry's command table and the tree's discard helper. The export check
// has to name both.
#include <QString>

namespace regCommands {
__attribute__((visibility("default"))) QString plugin()
{
    return QStringLiteral("plugin");
}
} // namespace regCommands

__attribute__((visibility("default"))) void objDiscard(void* node)
{
    (void)node;
}
