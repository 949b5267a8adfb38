#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace mapovnik::check {

// One fault of a content folder and where it is. line and column are 1-based
// and 0 when they do not apply; column counts the ";"-separated columns of
// the deck file.
struct Problem
{
    QString file;  // relative to the content folder, "/" separated
    int line = 0;
    int column = 0;
    QString message;  // Czech, for the teacher

    // "obj/data.csv:12:3: message"
    QString toString() const;
    bool operator==(const Problem &) const = default;
};

// Reads the content folder the way the game does and lists every problem
// found, in the order: deck, deck pictures, teasers, result pictures, logo,
// buttons, pips, sounds, help pages. Empty when the folder is fine.
QList<Problem> checkContentFolder(const QString &folder);

// Why the bytes are not a WAV file the game can play; empty when they are.
QString wavProblem(const QByteArray &bytes);

} // namespace mapovnik::check
