/*
 * Turns each order given to the screen into one line of text in a shared list and keeps the latest
 * value for each control beside it, so a test can check both the sequence and the end state.
 * Queries for a caption or the pointer are answered from that stored state and leave no line in
 * the list. Taking the list empties it but keeps the stored state, so the next check sees just the
 * new calls. A load can be made to fail by naming its path beforehand.
 */
#pragma once

// A game screen that carries out nothing and records every call, so the
// rules can be checked step by step without a window.

#include "content/ContentFiles.h"
#include "content/Error.h"
#include "game/GameScreen.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace mapovnik::test {

inline QString controlName(GameControl c)
{
    static const char *const names[] = {
        "Kv0", "Kv1", "Kv2", "Kv3", "Kv4", "Tx0", "Tx1", "Tx2", "Tx3", "Tx4",
        "Shape1", "Shape2", "Shape3", "Shape4", "LSpravne", "LSpatne", "Vysv",
        "TxBodu", "TxZbyva", "BClose", "BHelp", "BNext", "BTxHlp"};
    const int i = int(c);
    // Values from P1 on get a computed name: P1 itself gives "P1", the value two above it "P3".
    // Those below P1 index the table directly, so its order and length must follow the enum.
    if (i >= int(GameControl::P1))
        return QStringLiteral("P%1").arg(i - int(GameControl::P1) + 1);
    return QString::fromLatin1(names[i]);
}

class RecordingScreen : public GameScreen
{
public:
    QStringList calls;
    QSet<QString> missingFiles;            // loads of these paths fail
    QHash<GameControl, QString> pictures;  // what each image shows
    QHash<GameControl, QString> captions;
    QHash<GameControl, bool> shown;
    QHash<GameControl, bool> enabled;
    QHash<GameControl, FrameColor> pens;
    QHash<GameControl, QString> hints;
    QPoint pointer{100, 200};
    int resultsScreens = 0;

    void loadPicture(GameControl c, const QString &path) override
    {
        // Recorded before the failure check, so a failed load still shows in the list while
        // pictures keeps the earlier path.
        calls << QStringLiteral("load %1 %2").arg(controlName(c), path);
        if (missingFiles.contains(path))
            throw Error(content::pictureLoadMessage(path));
        pictures[c] = path;
    }
    void setCaption(GameControl c, const QString &text) override
    {
        calls << QStringLiteral("caption %1 %2").arg(controlName(c), text);
        captions[c] = text;
    }
    QString caption(GameControl c) const override { return captions.value(c); }
    void setShown(GameControl c, bool on) override
    {
        calls << QStringLiteral("%1 %2").arg(on ? "show" : "hide", controlName(c));
        shown[c] = on;
    }
    void setEnabled(GameControl c, bool on) override
    {
        calls << QStringLiteral("%1 %2").arg(on ? "enable" : "disable", controlName(c));
        enabled[c] = on;
    }
    void setPenColor(GameControl c, FrameColor color) override
    {
        // Indexed by the numeric value of FrameColor, so the order must match the enum.
        static const char *const colors[] = {"black", "lime", "red"};
        calls << QStringLiteral("pen %1 %2").arg(controlName(c), colors[int(color)]);
        pens[c] = color;
    }
    void setHint(GameControl c, const QString &hint) override
    {
        calls << QStringLiteral("hint %1 %2").arg(controlName(c), hint);
        hints[c] = hint;
    }
    void playSound(const QString &path) override { calls << QStringLiteral("play ") + path; }
    QPoint pointerPos() const override { return pointer; }
    void setPointerPos(QPoint pos) override
    {
        calls << QStringLiteral("pointer %1,%2").arg(pos.x()).arg(pos.y());
        pointer = pos;
    }
    void createResultsScreen() override
    {
        calls << QStringLiteral("results screen");
        ++resultsScreens;
    }

    // The calls recorded since the last take, and a fresh record.
    QStringList take() { return std::exchange(calls, {}); }
};

} // namespace mapovnik::test
