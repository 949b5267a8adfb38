#pragma once

#include <QString>
#include <QTextBrowser>

namespace mapovnik {

// An embedded viewer for a small local HTML page written in windows-1250.
//
// White, no scroll bars, no border of its own (the screen frames it), default
// face Georgia 12 pt, "Courier New" for preformatted text, margins of 10 px
// left and right and 5 px top and bottom. Text can be selected with the mouse
// and copied; links are not followed and there is no navigation history.
class HtmlViewer : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HtmlViewer(QWidget *parent = nullptr);

    // Reads the whole file, decodes it as windows-1250 (whatever its meta tag
    // says) and shows it before returning; the file may be replaced afterwards.
    // Relative picture names resolve against the file's folder.
    // Throws Error("Can't locate file: " + path) when the file does not exist,
    // and Error naming the file when it cannot be read or its layout would
    // ask too much (formats::htmlLayoutProblem()); the shown page is then left
    // as it was.
    void loadFile(const QString &path);
    // Shows page bytes held in memory the same way, relative picture names
    // resolving against `folder`.
    void showPage(const QByteArray &bytes, const QString &folder);

protected:
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void applyPageMargins();
};

} // namespace mapovnik
