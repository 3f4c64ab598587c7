// What any node of the value tree costs to parse before basecore adds a line:
// the Qt headers its base class and its value accessors cannot do without.
#include <QObject>
#include <QString>
#include <QVariant>
