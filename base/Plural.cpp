/*
 * Compares the whole number, not its last digit, so 22 takes `many` just as 12 does, and so does
 * -1.
 */
#include "base/Plural.h"

namespace mapovnik::base {

QString czechCount(qint64 n, const QString &one, const QString &few, const QString &many)
{
    const QString &noun = n == 1 ? one : (n >= 2 && n <= 4) ? few : many;
    return QString::number(n) + u' ' + noun;
}

QString quartetCount(qint64 n)
{
    return czechCount(n, QStringLiteral("kvarteto"), QStringLiteral("kvarteta"), QStringLiteral("kvartet"));
}

} // namespace mapovnik::base
