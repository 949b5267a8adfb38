// The bounds on what an HTML page asks of the page viewer's layout: each kind
// of page that would hold the layout for long is refused with its reason, and
// the pages help pages are made of pass.
#include "formats/HtmlBounds.h"

#include <QTest>

using namespace mapovnik::formats;

namespace {

// All the opens come first, then inside once, then all the closes: depth 2 with round brackets
// gives ((x)).
QString nested(const QString &open, const QString &close, int depth, const QString &inside = QStringLiteral("x"))
{
    return open.repeated(depth) + inside + close.repeated(depth);
}

// Each level is a table of one cell and adds three elements, so depth 500 also breaks the 200
// level bound; the row below still expects the reason about tables.
QString tables(int depth, const QString &inside = QStringLiteral("x"))
{
    return nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), depth, inside);
}

QString words(int characters)
{
    QString text;
    // The piece has 8 characters and no word over 5, so the text cannot trip the bound on word
    // length. The result may run up to 7 characters over.
    while (text.size() < characters)
        text += QStringLiteral("slovo a ");
    return text;
}

} // namespace

class TestHtmlBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("problem"); // empty: the page is shown

        const QString deep = QStringLiteral("má tabulky vnořené do sebe ve více než 4 úrovních");
        const QString complex = QStringLiteral("je na zobrazení příliš složitá");
        // What help pages are made of.
        QTest::newRow("a help page") << QStringLiteral(
            "<!DOCTYPE html><html><head><title>Nápověda</title><style>td { padding: 4px }</style></head>"
            "<body><h1>Jak hrát</h1><p>Klikni na obrázek.<p>Za správnou odpověď jsou <b>2 body</b>.<br>"
            "<ul><li>jedna<li>dvě</ul><table border=1><tr><td colspan=2>a<tr><td>b<td>c</table>"
            "<img src=\"a.jpg\"><hr></body></html>") << QString();
        QTest::newRow("tables 4 deep") << tables(4) << QString();
        QTest::newRow("a page of text") << words(900'000) << QString();
        // Each new paragraph, row or cell ends the one before it. Counted as nested instead,
        // 50,000 paragraphs would break the 200 level bound.
        QTest::newRow("unclosed paragraphs and cells")
            << QStringLiteral("<p>x").repeated(50'000) + QStringLiteral("<table>") + QStringLiteral("<tr><td>a<td>b").repeated(500)
            << QString();
        // Counted as tags, the ten tables in the comment would exceed the 4 levels allowed.
        QTest::newRow("a tag in a comment or in a value is no tag")
            << QStringLiteral("<!-- %1 --><a title=\"<table>\">x</a>").arg(QStringLiteral("<table>").repeated(10))
            << QString();

        QTest::newRow("tables 5 deep") << tables(5) << deep;
        QTest::newRow("tables 500 deep") << tables(500) << deep;
        QTest::newRow("tables left open") << QStringLiteral("<table><tr><td>").repeated(20) << deep;
        QTest::newRow("elements 201 deep")
            << nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 201)
            << QStringLiteral("má prvky vnořené do sebe ve více než 200 úrovních");
        QTest::newRow("a word of 2001 characters")
            << QString(2001, u'x') << QStringLiteral("má slovo delší než 2000 znaků");
        // Spans add up: 50 + 50 + 1 = 101 columns from three cells, with the value quoted or not.
        QTest::newRow("a row of 101 columns")
            << QStringLiteral("<table><tr><td colspan=\"50\">a<td colspan=50>b<td>c</table>")
            << QStringLiteral("má v řádku tabulky víc než 100 sloupců");
        // Four levels pass above, and so do 900,000 characters outside tables; only the two
        // together make 70,000 characters too many.
        QTest::newRow("text too much for its tables") << tables(4, words(70'000)) << complex;
        QTest::newRow("text too much") << words(1'100'000) << complex;
        QTest::newRow("cells too many") << QStringLiteral("<table>") + QStringLiteral("<tr><td>a<td>b").repeated(6000)
                                        << complex;
        // These are only 700 cells, but 700 rows of 100 columns make 70,000 grid places, while
        // each row keeps to the 100 column bound.
        QTest::newRow("a grid too large")
            << QStringLiteral("<table>") + QStringLiteral("<tr><td colspan=100>a").repeated(700) << complex;
        // Each table holds the next in its last of four cells. Three levels keep to the depth
        // bound, but 300 copies make 900 tables.
        QTest::newRow("tables inside each other, many")
            << nested(QStringLiteral("<table>") + QStringLiteral("<tr><td>").repeated(3) + QStringLiteral("<td>"),
                      QStringLiteral("</table>"), 3)
                   .repeated(300)
            << complex;
    }
    void pages()
    {
        QFETCH(QString, html);
        QFETCH(QString, problem);
        QCOMPARE(htmlLayoutProblem(html), problem);
    }
};

QTEST_GUILESS_MAIN(TestHtmlBounds)
#include "tst_htmlbounds.moc"
