#pragma once

#include <QString>

#include <functional>

namespace mapovnik {

// Hands a file to the application that the desktop associates with its type,
// without waiting for it. A relative path is taken from the current
// directory. True when the desktop accepted the request; callers may ignore
// it.
//
// `failed`, when given, runs when the file could not be handed over: at once
// when there is no launcher (OpenDocument then returns false), or later, on
// the event loop, when the desktop's launcher (xdg-open) ends within a few
// seconds reporting that it could not open the file.
bool OpenDocument(const QString &path, const std::function<void()> &failed = {});

} // namespace mapovnik
