/*
 * Arguments are decoded from, and lines encoded to, the locale's 8-bit encoding; each line is
 * flushed at once, so that output and errors sent to the same place keep their order.
 */
#include "base/Console.h"

#include <cstdio>

namespace mapovnik::base {

QStringList commandLineArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void useParentConsole() {}

namespace {

void print(std::FILE *stream, const QString &line)
{
    const QByteArray text = line.toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}

} // namespace

void printOut(const QString &line)
{
    print(stdout, line);
}

void printError(const QString &line)
{
    print(stderr, line);
}

} // namespace mapovnik::base
