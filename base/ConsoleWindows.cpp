#include "base/Console.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>

namespace mapovnik::base {

QStringList commandLineArguments(int, char **)
{
    QStringList arguments;
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments << QString::fromWCharArray(argv[i]);
    LocalFree(argv);
    return arguments;
}

namespace {

bool usable(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void useParentConsole()
{
    // A program with windows gets no console of its own; the one of the
    // program that started it (cmd.exe, PowerShell, mapovnik-editor.com)
    // serves. Handles it was given (an output redirected to a file or a
    // pipe, the console companion's) are kept: attached to that console,
    // its own handles work too.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const bool hasOut = usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool hasError = usable(GetStdHandle(STD_ERROR_HANDLE));
    if (hasOut && hasError)
        return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (!usable(console))
        return;
    if (!hasOut)
        SetStdHandle(STD_OUTPUT_HANDLE, console);
    if (!hasError)
        SetStdHandle(STD_ERROR_HANDLE, console);
}

namespace {

void print(DWORD which, const QString &line)
{
    // What the C library still holds goes first.
    std::fflush(which == STD_OUTPUT_HANDLE ? stdout : stderr);
    const HANDLE handle = GetStdHandle(which);
    if (!usable(handle))
        return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const QString text = line + u'\n';
        WriteConsoleW(handle, reinterpret_cast<const wchar_t *>(text.utf16()), DWORD(text.size()), &written, nullptr);
        return;
    }
    // A file or a pipe gets UTF-8, with the line ends of Windows.
    const QByteArray text = line.toUtf8() + "\r\n";
    WriteFile(handle, text.constData(), DWORD(text.size()), &written, nullptr);
}

} // namespace

void printOut(const QString &line)
{
    print(STD_OUTPUT_HANDLE, line);
}

void printError(const QString &line)
{
    print(STD_ERROR_HANDLE, line);
}

} // namespace mapovnik::base
