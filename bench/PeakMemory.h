#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The benchmarks' figure of memory: the process's peak resident memory
// (VmHWM of /proc/self/status) in kilobytes, -1 where there is none.
inline long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
