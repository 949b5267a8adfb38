// The Czech texts we ship, as a Czech editor reads them: the help pages, the
// deck's captions, the manual pages, the menu entries, the AppStream metadata
// and the Windows installer. No one-letter preposition or conjunction ends a
// line (a non-breaking space binds it to the next word), and hunspell-cs knows
// every word but the names listed in czech-words.txt.

#include "formats/Codepage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString Source = QStringLiteral(MAPOVNIK_SOURCE_DIR);

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text and where it comes from.
struct Text
{
    QString where;
    QString text;
};

QString withoutEntities(QString text)
{
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral("\u00a0"));
    text.replace(QStringLiteral("&egrave;"), QStringLiteral("è"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return text;
}

// The text of an HTML page or an XML element: what is between the tags.
QString markupText(const QString &markup)
{
    static const QRegularExpression tagOrStyle(QStringLiteral("<style.*?</style>|<[^>]*>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    QString text = markup;
    text.replace(tagOrStyle, QStringLiteral(" "));
    return withoutEntities(text);
}

// The text a manual page shows: requests, font changes and escapes taken
// out, groff's unbreakable spaces (\  and \~) as non-breaking spaces.
QString manText(const QString &source)
{
    QStringList lines;
    for (QString line : source.split(u'\n')) {
        if (line.startsWith(QStringLiteral(".\\\"")))
            continue;
        static const QRegularExpression request(QStringLiteral("^\\.[A-Za-z]+ ?"));
        line.remove(request);
        line.replace(QStringLiteral("\\ "), QStringLiteral("\u00a0"));
        line.replace(QStringLiteral("\\~"), QStringLiteral("\u00a0"));
        static const QRegularExpression escape(QStringLiteral("\\\\f[BIRP]|\\\\&|\\\\\\(em|\\\\\\(en|\\\\-|\\\\e"));
        line.replace(escape, QStringLiteral(" "));
        line.remove(u'"');
        lines.append(line);
    }
    return lines.join(u'\n');
}

QList<Text> shippedCzechTexts()
{
    QList<Text> texts;
    for (const char *page : {"help/help.htm", "help/info.htm"}) {
        const QString path = QStringLiteral("data/") + QLatin1StringView(page);
        texts.append({path, markupText(mapovnik::formats::codepage::decode(readAll(Source + u'/' + path)))});
    }
    // The captions of the shipped deck: every second field, after its picture.
    QStringList captions;
    for (const QString &line : mapovnik::formats::codepage::decode(readAll(Source + "/data/obj/data.csv")).split(u'\n')) {
        const QStringList fields = line.trimmed().split(u';');
        for (qsizetype i = 1; i < fields.size(); i += 2)
            captions.append(fields[i]);
    }
    texts.append({QStringLiteral("data/obj/data.csv"), captions.join(u'\n')});
    for (const QString &page : QDir(Source + "/packaging/man/cs").entryList({QStringLiteral("*.6")}))
        texts.append({"packaging/man/cs/" + page, manText(QString::fromUtf8(readAll(Source + "/packaging/man/cs/" + page)))});
    for (const QString &entry : QDir(Source + "/packaging").entryList({QStringLiteral("*.desktop")})) {
        QStringList values;
        static const QRegularExpression czech(QStringLiteral("^[A-Za-z]+\\[cs\\]=(.*)$"), QRegularExpression::MultilineOption);
        for (auto m = czech.globalMatch(QString::fromUtf8(readAll(Source + "/packaging/" + entry))); m.hasNext();)
            values.append(m.next().captured(1).replace(u';', u'\n'));
        texts.append({"packaging/" + entry, values.join(u'\n')});
    }
    for (const QString &file : QDir(Source + "/packaging").entryList({QStringLiteral("*.metainfo.xml.in")})) {
        QStringList values;
        static const QRegularExpression czech(QStringLiteral("<(\\w+) xml:lang=\"cs\">(.*?)</\\1>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (auto m = czech.globalMatch(QString::fromUtf8(readAll(Source + "/packaging/" + file))); m.hasNext();)
            values.append(markupText(m.next().captured(2)));
        texts.append({"packaging/" + file, values.join(u'\n')});
    }
    // The installer's texts: its quoted strings with Czech letters, NSIS's
    // variables and line breaks taken out.
    {
        QStringList values;
        static const QRegularExpression quoted(QStringLiteral("\"([^\"]*[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ][^\"]*)\""));
        const QString nsi = QString::fromUtf8(readAll(Source + "/packaging/windows/mapovnik.nsi"));
        for (auto m = quoted.globalMatch(nsi); m.hasNext();) {
            QString value = m.next().captured(1);
            if (value.contains(u'\\'))
                continue;  // a path or a registry key
            static const QRegularExpression variable(QStringLiteral("\\$\\{\\w+\\}|\\$\\\\[rn]|\\$_\\w+|\\$\\w+"));
            values.append(value.replace(variable, QStringLiteral(" ")));
        }
        texts.append({QStringLiteral("packaging/windows/mapovnik.nsi"), values.join(u'\n')});
    }
    return texts;
}

} // namespace

class TestCzechTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void oneLetterWordsStayWithTheNext_data();
    void oneLetterWordsStayWithTheNext();
    void everyWordIsCzech_data();
    void everyWordIsCzech();
    void checksCatchWhatTheyShould();

private:
    QList<Text> m_texts;
};

void TestCzechTexts::initTestCase()
{
    m_texts = shippedCzechTexts();
    for (const Text &t : m_texts)
        QVERIFY2(t.text.trimmed().size() > 10, qPrintable(t.where + ": no Czech text found"));
}

// The one-letter words of a text that a line may end after, with their line.
static QStringList breakableOneLetterWords(const QString &text)
{
    static const QRegularExpression oneLetter(QStringLiteral("(?<![\\w\\-/.@])([KkSsVvZzOoUuAaIi])[ \\t\\r\\n]+(?=\\S)"),
                                              QRegularExpression::UseUnicodePropertiesOption);
    QStringList found;
    for (auto m = oneLetter.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        const qsizetype lineStart = text.lastIndexOf(u'\n', match.capturedStart()) + 1;
        qsizetype lineEnd = text.indexOf(u'\n', match.capturedEnd());
        if (lineEnd < 0)
            lineEnd = text.size();
        found.append(QStringLiteral("\"%1\" in: %2").arg(match.captured(1), text.mid(lineStart, lineEnd - lineStart).trimmed()));
    }
    return found;
}

void TestCzechTexts::oneLetterWordsStayWithTheNext_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_texts.size(); ++i)
        QTest::newRow(qPrintable(m_texts[i].where)) << i;
}

void TestCzechTexts::oneLetterWordsStayWithTheNext()
{
    // Czech typesetting: k, s, v, z, o, u, a, i never end a line; a non-breaking space follows them.
    QFETCH(int, index);
    const QStringList found = breakableOneLetterWords(m_texts[index].text);
    QVERIFY2(found.isEmpty(), qPrintable(m_texts[index].where + ":\n" + found.join(u'\n')));
}

// The words of text that hunspell-cs does not know and czech-words.txt does
// not list.
static QStringList unknownWords(const QString &text)
{
    QProcess hunspell;
    hunspell.start(QStringLiteral("hunspell"), {QStringLiteral("-d"), QStringLiteral("cs_CZ"), QStringLiteral("-l"),
                                                QStringLiteral("-i"), QStringLiteral("UTF-8")});
    if (!hunspell.waitForStarted(10000))
        return {QStringLiteral("hunspell does not start (tools/deps.sh test installs hunspell and hunspell-cs)")};
    QString plain = text;
    plain.replace(u'\u00a0', u' ');
    hunspell.write(plain.toUtf8());
    hunspell.closeWriteChannel();
    if (!hunspell.waitForFinished(60000) || hunspell.exitCode() != 0)
        return {QStringLiteral("hunspell fails: ") + QString::fromUtf8(hunspell.readAllStandardError())};
    QStringList known;
    for (const QString &line : QString::fromUtf8(readAll(Source + "/tests/content/czech-words.txt")).split(u'\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            known.append(line.trimmed());
    QStringList unknown;
    for (const QString &word : QString::fromUtf8(hunspell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        if (!known.contains(word) && !unknown.contains(word))
            unknown.append(word);
    return unknown;
}

void TestCzechTexts::everyWordIsCzech_data()
{
    oneLetterWordsStayWithTheNext_data();
}

void TestCzechTexts::everyWordIsCzech()
{
    // hunspell-cs knows every word, but for the names (of states, cities, programs and people) that
    // czech-words.txt lists.
    QFETCH(int, index);
    const QStringList unknown = unknownWords(m_texts[index].text);
    QVERIFY2(unknown.isEmpty(), qPrintable(m_texts[index].where + ": " + unknown.join(QStringLiteral(", "))));
}

void TestCzechTexts::checksCatchWhatTheyShould()
{
    // Each check finds a fault that it is there for, and passes its mended form.
    QCOMPARE(breakableOneLetterWords(QStringLiteral("Najdi ji a klikni\nna ni.")).size(), 1);
    QCOMPARE(breakableOneLetterWords(QStringLiteral("Vyber vlajku v\nhorní řadě.")).size(), 1);
    QCOMPARE(breakableOneLetterWords(QStringLiteral("Najdi ji a\u00a0klikni na ni, 50:50 a/b obj/a.jpg.")).size(), 0);
    QCOMPARE(unknownWords(QStringLiteral("Klikni na vljaku.")), QStringList{QStringLiteral("vljaku")});
    QCOMPARE(unknownWords(QStringLiteral("Klikni na vlajku státu Mapovník.")), QStringList());
}

QTEST_GUILESS_MAIN(TestCzechTexts)
#include "tst_czechtexts.moc"
