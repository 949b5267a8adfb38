// uninstall.exe of an installation made by setup.exe: what the list of
// installed programs and a deployment script start to remove Mapovník.
//
// The uninstaller proper (uninstall-nsis.exe beside this file) cannot
// remove the folder it runs from, and started from there it hands over to
// a copy of itself and returns at once, long before anything is removed.
// This launcher runs such a copy in the temporary folder itself, with the
// installation folder (_?=) and the switches it was given, waits for it and
// ends with its exit code: whoever started uninstall.exe waits until the
// files are gone. The uninstaller moves this launcher, still running, out
// of the folder into the temporary folder, where Windows cleans it.

#include <windows.h>

#include <cwchar>

namespace {

constexpr int ExitFailed = 2;

// The folder of this program, with a backslash at the end, into `folder`.
bool ownFolder(wchar_t *folder, DWORD size)
{
    const DWORD length = GetModuleFileNameW(nullptr, folder, size);
    if (length == 0 || length >= size)
        return false;
    wchar_t *slash = std::wcsrchr(folder, L'\\');
    if (!slash)
        return false;
    slash[1] = L'\0';
    return true;
}

// The command line after the program's own name.
const wchar_t *arguments()
{
    const wchar_t *line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line)
            ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

} // namespace

int wmain()
{
    static wchar_t folder[32768];
    static wchar_t uninstaller[32768];
    static wchar_t temporaryFolder[MAX_PATH + 1];
    static wchar_t copy[MAX_PATH + 1];
    static wchar_t commandLine[32768];
    if (!ownFolder(folder, 32768))
        return ExitFailed;
    if (std::swprintf(uninstaller, 32768, L"%lsuninstall-nsis.exe", folder) < 0)
        return ExitFailed;
    if (GetTempPathW(MAX_PATH + 1, temporaryFolder) == 0)
        return ExitFailed;
    CreateDirectoryW(temporaryFolder, nullptr);
    if (GetTempFileNameW(temporaryFolder, L"mpv", 0, copy) == 0)
        return ExitFailed;
    if (!CopyFileW(uninstaller, copy, FALSE)) {
        DeleteFileW(copy);
        return ExitFailed;
    }
    // _?= takes the rest of the line: the folder without its last
    // backslash, unquoted, spaces and all.
    folder[std::wcslen(folder) - 1] = L'\0';
    const int written = std::swprintf(commandLine, 32768, L"\"%ls\" %ls _?=%ls", copy, arguments(), folder);
    if (written < 0) {
        DeleteFileW(copy);
        return ExitFailed;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(copy, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        DeleteFileW(copy);
        return ExitFailed;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = ExitFailed;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // The copy's file is free once its process has ended; Windows may take
    // a moment to let go of it.
    for (int attempt = 0; attempt < 50 && !DeleteFileW(copy); ++attempt)
        Sleep(100);
    return int(code);
}
