#pragma once

#include <QFileDevice>
#include <QString>

// Why the system refused to read or write a file, worded in Czech by the
// program itself: the texts of the C library (strerror) and of Qt's file
// objects are English wherever the machine has no Czech locale.
namespace mapovnik::base {

// Why a call of the system failed with the errno value error, in a
// teacher's words, as the part of a message after a colon: small first
// letter, no full stop ("na disku není dost místa"). An error without a
// wording of its own gets a general Czech one with its number.
QString systemErrorReason(int error);

// The same as a sentence of its own: "Na disku není dost místa."
QString systemErrorSentence(int error);

// Why an operation of a Qt file object failed: the errno value taken right
// at the failure when there is one (not 0), else what kind of operation
// failed, as a reason like systemErrorReason's.
QString fileErrorReason(QFileDevice::FileError error, int systemError = 0);

// A path as messages show it: in Czech quotes, with the system's separators
// („C:\Hra\obj\a.jpg“).
QString quotedPath(const QString &path);

} // namespace mapovnik::base
