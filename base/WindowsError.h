#pragma once

// Windows only: the errno value that stands for a Windows error code, so
// the Czech wording of systemErrorReason() serves both systems.
namespace mapovnik::base {

int errnoFromWindowsError(unsigned long code);

// The same for GetLastError() right now.
int lastWindowsErrno();

} // namespace mapovnik::base
