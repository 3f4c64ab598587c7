// Reads typed values of a tree with nothing but cObj.h: getValue and
// getValuePtr are usable wherever cObj.h declares them. Fails (non-zero)
// when a value does not come back as written.
#include "basecore/cObj.h"

#include <QString>

#include <cstdio>

int main()
{
    cObj* root = cObj::createFromString(QStringLiteral("{a = 1.5; group = {n = 7;}; s = \"text\";}"));
    if (!root->isValid()) {
        std::fprintf(stderr, "the tree was not read\n");
        return 2;
    }
    double a = 0;
    int n = 0;
    double converted = 0;
    QString s;
    const bool ok = root->getValue<double>(a, QStringLiteral("a")) && root->getValue<int>(n, QStringLiteral("group/n"))
                    && root->getValue<double>(converted, QStringLiteral("group/n"))
                    && root->getValue<QString>(s, QStringLiteral("s"));
    const QString* text = root->getSubObject(QStringLiteral("s"))->getValuePtr<QString>();
    const bool wrongType = root->getSubObject(QStringLiteral("a"))->getValuePtr<int>() == nullptr;
    std::printf("a = %g, group/n = %d (as double %g), s = %s\n", a, n, converted, qPrintable(s));
    const bool good = ok && a == 1.5 && n == 7 && converted == 7.0 && s == QStringLiteral("text") && text
                      && *text == s && wrongType;
    delete root;
    return good ? 0 : 1;
}
