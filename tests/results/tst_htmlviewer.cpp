// The embedded viewer of the results page: how it reads a file and how it
// shows it.
#include "base/Error.h"
#include "widgets/Application.h"
#include "widgets/HtmlViewer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <sys/stat.h>

using namespace mapovnik;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray windows1250(const QString &text)
{
    QStringEncoder encode("windows-1250");
    return encode(text);
}

// The character format of the first occurrence of `text` in the viewer.
QTextCharFormat formatOf(QTextDocument *document, const QString &text)
{
    const QTextCursor found = document->find(text);
    if (found.isNull())
        return {};
    QTextCursor at(document);
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

} // namespace

class HtmlViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplication();
        QVERIFY(m_dir.isValid());
    }

    void decodesWindows1250WhateverTheHeaderSays_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("meta charset at the start")
            << QByteArray("<html><head><meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=windows-1250\"></head>");
        // Qt looks for the meta tag only near the start of a file; past it the
        // text would be taken as UTF-8.
        QTest::newRow("meta charset after 2 KB")
            << (QByteArray("<html><head><!-- ") + QByteArray(2048, 'x')
                + QByteArray(" --><meta http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=windows-1250\"></head>"));
        QTest::newRow("no meta charset") << QByteArray("<html><head></head>");
    }

    // The page is decoded as windows-1250 whatever its header says or where it says it.
    void decodesWindows1250WhateverTheHeaderSays()
    {
        QFETCH(QByteArray, head);
        const QString path = m_dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, head + windows1250(QStringLiteral(
                                   "<body><p>Získáváš 7 bodů.</p><p>Jan Novák, "
                                   "žluťoučký kůň úpěl ďábelské ódy</p></body></html>")));

        HtmlViewer viewer;
        viewer.loadFile(path);
        const QString text = viewer.toPlainText();
        QVERIFY2(text.contains(QStringLiteral("Získáváš 7 bodů.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("žluťoučký kůň úpěl ďábelské ódy")), qPrintable(text));
    }

    // The file is read whole at load time: replacing or deleting it later does not change the view.
    void keepsThePageOnceLoaded()
    {
        const QString path = m_dir.filePath(QStringLiteral("kept.htm"));
        writeFile(path, "<html><body>prvn\xed</body></html>");
        HtmlViewer viewer;
        viewer.loadFile(path);
        writeFile(path, "<html><body>druh\xe1</body></html>");
        QFile::remove(path);
        QCOMPARE(viewer.toPlainText(), QStringLiteral("první"));
    }

    // A missing file raises "Can't locate file: " with the path and leaves the shown page alone.
    void missingFileRaisesCantLocate()
    {
        const QString shown = m_dir.filePath(QStringLiteral("shown.htm"));
        writeFile(shown, "<html><body>star\xe1 str\xe1nka</body></html>");
        HtmlViewer viewer;
        viewer.loadFile(shown);

        const QString missing = m_dir.filePath(QStringLiteral("missing/0.htm"));
        try {
            viewer.loadFile(missing);
            QFAIL("no error for a missing file");
        } catch (const base::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("Can't locate file: ") + missing);
        }
        QCOMPARE(viewer.toPlainText(), QStringLiteral("stará stránka"));
    }

    // A page whose layout would hold the window's thread for minutes (tables nested 500 deep, a kilobyte
    // of them 20 deep) is refused before it is laid out, naming the file and why; the shown page stays.
    void refusesPagesTooComplexToLayOut_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("20 nested tables") << 20;
        QTest::newRow("500 nested tables") << 500;
    }
    void refusesPagesTooComplexToLayOut()
    {
        QFETCH(int, depth);
        const QString shown = m_dir.filePath(QStringLiteral("shown.htm"));
        writeFile(shown, "<html><body>star\xe1 str\xe1nka</body></html>");
        HtmlViewer viewer;
        viewer.resize(960, 667);
        viewer.show();
        viewer.loadFile(shown);

        const QString nested = m_dir.filePath(QStringLiteral("help.htm"));
        writeFile(nested, QByteArray("<table><tr><td>").repeated(depth) + "x" + QByteArray("</td></tr></table>").repeated(depth));
        try {
            viewer.loadFile(nested);
            QFAIL("the page was taken");
        } catch (const base::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("Stránku „%1“ nejde ukázat: má tabulky vnořené do sebe ve více než 4 úrovních.")
                                          .arg(QDir::toNativeSeparators(nested)));
        }
        QCOMPARE(viewer.toPlainText(), QStringLiteral("stará stránka"));

        // Four levels are shown.
        writeFile(nested, QByteArray("<table><tr><td>").repeated(4) + "x" + QByteArray("</td></tr></table>").repeated(4));
        viewer.loadFile(nested);
        QCOMPARE(viewer.toPlainText().trimmed(), QStringLiteral("x"));
    }

    // A picture named by an absolute path without a scheme is shown, as the results page names it;
    // also one whose contents are not of the format its extension names.
    void showsPictureByAbsolutePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("JPEG") << QStringLiteral("img/h03.jpg") << QByteArray("JPG");
        QTest::newRow("BMP") << QStringLiteral("img/h03.bmp") << QByteArray("BMP");
        QTest::newRow("PNG named .jpg") << QStringLiteral("img/png.jpg") << QByteArray("PNG");
    }

    void showsPictureByAbsolutePath()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QImage green(40, 30, QImage::Format_RGB32);
        green.fill(Qt::green);
        const QString picture = m_dir.filePath(name);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("img")));
        QImageWriter writer(picture, format);
        QVERIFY2(writer.write(green), qPrintable(writer.errorString()));
        const QString path = m_dir.filePath(QStringLiteral("picture.htm"));
        writeFile(path, "<html><body><table border=\"0\" align=\"center\"><tr><td align=\"center\">"
                        "<img src=\"" + QFile::encodeName(picture) + "\"></td></tr></table></body></html>");

        HtmlViewer viewer;
        viewer.resize(600, 603);
        viewer.loadFile(path);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QImage shot = viewer.grab().toImage();
        int greenPixels = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                greenPixels += c.green() > 200 && c.red() < 60 && c.blue() < 60;
            }
        QVERIFY2(greenPixels > 40 * 30 / 2, qPrintable(QString::number(greenPixels)));
    }

    // Only plain files are read, the page and its pictures alike: a FIFO
    // would block for ever, a link to /dev/zero would fill the memory. A
    // picture's name is taken relative to the page's folder.
    void readsOnlyPlainFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
    }
    void readsOnlyPlainFiles()
    {
        QFETCH(QString, kind);
        const QString special = m_dir.filePath(QStringLiteral("special-") + kind);
        QFile::remove(special);
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), special));

        HtmlViewer viewer;
        try {
            viewer.loadFile(special);
            QFAIL("a special file was read as a page");
        } catch (const base::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("Soubor nelze přečíst: ") + special);
        }

        QImage green(4, 3, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(m_dir.filePath(QStringLiteral("plain.png")), "PNG"));
        const QString page = m_dir.filePath(QStringLiteral("pictures.htm"));
        writeFile(page, "<html><body><img src=\"plain.png\"><img src=\"special-" + kind.toLatin1()
                            + "\"></body></html>");
        viewer.loadFile(page);
        QTextDocument *document = viewer.document();
        const auto picture = [document](const QString &name) {
            return document->resource(QTextDocument::ImageResource, QUrl(name)).value<QPixmap>();
        };
        QCOMPARE(picture(QStringLiteral("plain.png")).size(), QSize(4, 3));
        QVERIFY(picture(QStringLiteral("special-") + kind).isNull());
    }

    // Body text uses the Georgia stand-in at 12 pt, preformatted text the Courier New stand-in.
    void usesGeorgiaAndCourierNew()
    {
        const QString path = m_dir.filePath(QStringLiteral("fonts.htm"));
        writeFile(path, "<html><body><p>obycejny</p><pre>pevny</pre></body></html>");
        HtmlViewer viewer;
        viewer.loadFile(path);

        const QFont body = formatOf(viewer.document(), QStringLiteral("obycejny")).font();
        const QFont pre = formatOf(viewer.document(), QStringLiteral("pevny")).font();
        QCOMPARE(QFontInfo(body).family(), QFontInfo(QFont(QStringLiteral("Georgia"))).family());
        QCOMPARE(QFontInfo(body).pointSize(), 12);
        QCOMPARE(QFontInfo(pre).family(), QFontInfo(QFont(QStringLiteral("Courier New"))).family());
        QVERIFY(QFontInfo(pre).fixedPitch());
        QVERIFY(QFontInfo(pre).family() != QFontInfo(body).family());
    }

    // The page keeps a margin of 10 px at the sides and 5 px at the top, also after a new load.
    void keepsPageMargins()
    {
        const QString path = m_dir.filePath(QStringLiteral("margins.htm"));
        writeFile(path, "<html><body><p>okraj</p></body></html>");
        HtmlViewer viewer;
        viewer.resize(600, 603);
        viewer.loadFile(path);
        viewer.loadFile(path);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QRectF block = viewer.document()->documentLayout()->blockBoundingRect(
            viewer.document()->firstBlock());
        QCOMPARE(block.left(), 10.0);
        QCOMPARE(block.top(), 5.0);
        QCOMPARE(block.right(), 600.0 - 10.0);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(HtmlViewerTest)
#include "tst_htmlviewer.moc"
