#pragma once

#include <QString>

namespace mapovnik::base {

// A count with the Czech form of its noun: `one` after 1 ("1 kvarteto"),
// `few` after 2, 3 and 4 ("3 kvarteta"), `many` after every other number,
// 0 and 21 included ("0 kvartet", "21 kvartet").
QString czechCount(qint64 n, const QString &one, const QString &few, const QString &many);

// "1 kvarteto", "2 kvarteta", "5 kvartet".
QString quartetCount(qint64 n);

} // namespace mapovnik::base
