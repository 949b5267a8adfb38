// The editor window on a small laptop screen (the offscreen platform given
// the screen's size): it fits, before and after an import whose problems
// fill a long list, and it carries the program's icon.

#include "EditorFixture.h"

#include "content/Fonts.h"
#include "editor/MainWindow.h"
#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace mapovnik::editor;
using namespace editortest;

class TestEditorFit : public QObject
{
    Q_OBJECT

    static void verifyFits(QWidget *window)
    {
        const QRect screen = window->screen()->availableGeometry();
        const QString sizes = QStringLiteral("window %1x%2 at %3,%4 (minimum %5x%6), screen %7x%8")
                                  .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())
                                  .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                                  .arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height())
                                  .arg(screen.width()).arg(screen.height());
        QVERIFY2(screen.contains(window->frameGeometry()), qPrintable(sizes));
        // Room for the window manager's frame and a panel: the window can
        // always be made smaller than the screen.
        QVERIFY2(window->minimumSizeHint().width() <= screen.width() - 40, qPrintable(sizes));
        QVERIFY2(window->minimumSizeHint().height() <= screen.height() - 80, qPrintable(sizes));
    }

    // On a 1366 × 768 laptop, its panel taken, the preview shows whole: all
    // five pictures, captions and buttons, nothing to scroll.
    static void verifyPreviewWhole(MainWindow *window)
    {
        const QRect screen = window->screen()->availableGeometry();
        if (screen.width() < 1366 || screen.height() < 741)
            return;
        QWidget *preview = reinterpret_cast<QWidget *>(window->preview());
        auto *scroll = qobject_cast<QScrollArea *>(preview->parentWidget()->parentWidget());
        QVERIFY(scroll);
        const QSize shown = scroll->viewport()->size();
        QVERIFY2(shown.width() >= preview->width() && shown.height() >= preview->height(),
                 qPrintable(QStringLiteral("preview %1x%2 in %3x%4").arg(preview->width()).arg(preview->height())
                                .arg(shown.width()).arg(shown.height())));
    }

private Q_SLOTS:
    void fitsTheScreen()
    {
        mapovnik::content::installBundledFonts();
        QTemporaryDir dir;
        const QString deck = dir.filePath("deck");
        QVERIFY(copyShipped(deck));

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(window.openFolder(deck));
        verifyFits(&window);
        verifyPreviewWhole(&window);

        // A table whose rows after the first name pictures that are not
        // there: a problem for each of them.
        const QString tableFolder = dir.filePath("table");
        QVERIFY(QDir().mkpath(tableFolder));
        for (const char *picture : {"cervena.png", "zelena.jpg", "modra.bmp", "zluta.gif", "fialova.webp", "tyrkysova.svg"})
            QVERIFY(QFile::copy(sourceDir() + "/tests/editor/fixture/" + picture, tableFolder + "/" + picture));
        const QList<QByteArray> rows = readAll(fixtureSpreadsheet()).split('\n');
        QByteArray table = rows[0] + '\n' + rows[1] + '\n';
        for (int row = 2; row <= 60; ++row)
            table += QByteArray("nic,Popisek,nic2,Dlouhý popisek řádku s chybějícím obrázkem,nic3,C,nic4,D,nic5,E\n");
        QFile file(tableFolder + "/many.csv");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(table);
        file.close();
        {
            ModalWatcher watcher([](QMessageBox *box) {
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == QStringLiteral("Nahradit"))
                        return button->click();
                box->reject();
            });
            QVERIFY(window.importSpreadsheet(file.fileName()));
            QTRY_VERIFY(!watcher.boxes.isEmpty());
            QTRY_VERIFY(watcher.boxes.last().text.contains(QStringLiteral("Tabulka je načtená")));
        }
        QApplication::processEvents();
        QVERIFY2(window.messageLabel()->text().count('\n') > 50, qPrintable(window.messageLabel()->text()));
        verifyFits(&window);
    }
};

QTEST_MAIN(TestEditorFit)
#include "tst_editorfit.moc"
