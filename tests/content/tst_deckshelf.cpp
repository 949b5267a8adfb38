// The shelf of decks: what it lists from the shipped content, the user's own
// folder and a school's share, how it shows a deck that cannot be played, and
// that it lists in the background.

#include "TestFiles.h"
#include "content/ContentFiles.h"
#include "content/DeckArchive.h"
#include "content/DeckShelf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace mapovnik;
using namespace mapovnik::content;

namespace {

// The text of a deck of `quartets` complete quartets.
QByteArray deckText(int quartets)
{
    QByteArray text;
    for (int q = 1; q <= quartets; ++q)
        text += QByteArray("m%1;Město %1;a%1;Stát %1;b%1;Jiný %1;c%1;Další %1;d%1;Poslední %1\r\n")
                    .replace("%1", QByteArray::number(q));
    return text;
}

QByteArray logoBmp(QColor colour)
{
    QImage logo(LogoSize, QImage::Format_RGB32);
    logo.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    return bytes;
}

// A deck file of `quartets` quartets, with deck.ini when `ini` says anything
// and a logo of its own when `logo` is valid.
QByteArray deckFile(int quartets, const QByteArray &ini = {}, QColor logo = {})
{
    QList<DeckMember> members;
    if (!ini.isEmpty())
        members.append({DeckInfoFile, {}, ini});
    members.append({DeckFile, {}, deckText(quartets)});
    if (logo.isValid())
        members.append({LogoPicture, {}, logoBmp(logo)});
    return deckArchiveBytes(members);
}

QStringList titles(const DeckShelf &shelf)
{
    QStringList titles;
    for (const ShelfDeck &deck : shelf.decks())
        titles << deck.shownTitle();
    return titles;
}

const ShelfDeck *find(const DeckShelf &shelf, const QString &title)
{
    for (const ShelfDeck &deck : shelf.decks())
        if (deck.shownTitle() == title)
            return &deck;
    return nullptr;
}

} // namespace

class TestDeckShelf : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_shipped, m_own, m_school;

private Q_SLOTS:
    void initTestCase();
    void threePlaces();
    void deckFoundTwice();
};

void TestDeckShelf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_shipped = m_dir.filePath(QStringLiteral("usr/share/games/mapovnik"));
    m_own = m_dir.filePath(QStringLiteral("home/Dokumenty/Kvarteta"));
    m_school = m_dir.filePath(QStringLiteral("share/kvarteta"));

    // The shipped content, with its own logo and no deck.ini, and one deck installed beside it.
    QVERIFY(writeFile(m_shipped + QStringLiteral("/obj/data.csv"), deckText(89)));
    QVERIFY(writeFile(m_shipped + QStringLiteral("/img/logo.bmp"), logoBmp(Qt::blue)));
    QVERIFY(writeFile(shippedDecksFolder(m_shipped) + QStringLiteral("/vlajky.kvarteto"),
                      deckFile(89, "[deck]\ntitle=Vlajky světa\nsubtitle=Poznáte vlajky?\nauthor=Mapovník\n", Qt::red)));

    // The user's own: a deck file without a title, a content folder, and a file that is no deck.
    QVERIFY(writeFile(m_own + QStringLiteral("/Moje první.kvarteto"), deckFile(20)));
    QVERIFY(writeFile(m_own + QStringLiteral("/Zvířata/obj/data.csv"), deckText(25)));
    QVERIFY(writeFile(m_own + QStringLiteral("/poznámky.txt"), "Na pondělí: Evropa"));
    QVERIFY(writeFile(m_own + QStringLiteral("/Prázdná složka/readme.txt"), "nic"));

    // The school's share: a good deck, a broken one, a foreign ZIP, one too small, one whose file went
    // away, one that is a FIFO.
    QVERIFY(writeFile(m_school + QStringLiteral("/evropa.KVARTETO"),
                      deckFile(45, "[deck]\ntitle=Evropa\nauthor=Mgr. Jana Nováková\n")));
    QVERIFY(writeFile(m_school + QStringLiteral("/rozbitý.kvarteto"), deckFile(30).left(700)));
    QVERIFY(writeFile(m_school + QStringLiteral("/cizí.kvarteto"),
                      deckArchiveBytes({{QStringLiteral("word/document.xml"), {}, "<w:document/>"}})));
    QVERIFY(writeFile(m_school + QStringLiteral("/malý.kvarteto"), deckFile(5, "[deck]\ntitle=Malý\n")));
#ifndef Q_OS_WIN
    QVERIFY(QFile::link(m_school + QStringLiteral("/smazaný-originál.kvarteto"), m_school + QStringLiteral("/pryč.kvarteto")));
    QCOMPARE(::mkfifo(QFile::encodeName(m_school + QStringLiteral("/fronta.kvarteto")).constData(), 0600), 0);
#endif
}

void TestDeckShelf::threePlaces()
{
    // Shipped content first, then the folders in their order, each by title; every deck file and deck
    // folder is listed, other files are not; a deck that cannot be played says why; a missing school
    // folder is told, a missing own folder is not.
    DeckShelf shelf({{m_shipped, ShelfPlace::Shipped}},
                    {{shippedDecksFolder(m_shipped), ShelfPlace::Shipped},
                     {m_own, ShelfPlace::Own},
                     {m_dir.filePath(QStringLiteral("home/nikde")), ShelfPlace::Own},
                     {m_school, ShelfPlace::School},
                     {m_dir.filePath(QStringLiteral("share/odpojená")), ShelfPlace::School}});
    QVERIFY(shelf.decks().isEmpty());
    QSignalSpy changes(&shelf, &DeckShelf::changed);
    shelf.start();
    QVERIFY(!shelf.isDone());
    QTRY_VERIFY_WITH_TIMEOUT(shelf.isDone(), 20000);

    QStringList expected{QStringLiteral("Mapovník"), QStringLiteral("Vlajky světa"), QStringLiteral("Moje první"),
                         QStringLiteral("Zvířata"), QStringLiteral("cizí"), QStringLiteral("Evropa")};
#ifndef Q_OS_WIN
    expected << QStringLiteral("fronta");
#endif
    expected << QStringLiteral("Malý");
#ifndef Q_OS_WIN
    expected << QStringLiteral("pryč");
#endif
    expected << QStringLiteral("rozbitý");
    QCOMPARE(titles(shelf), expected);
    QCOMPARE(shelf.playableCount(), 5);

    const ShelfDeck &shipped = shelf.decks().first();
    QCOMPARE(shipped.place, ShelfPlace::Shipped);
    QCOMPARE(shipped.quartets, 89);
    QVERIFY(shipped.isPlayable());
    QCOMPARE(shipped.logo.size(), LogoSize);
    QCOMPARE(shipped.logo.pixelColor(10, 10), QColor(Qt::blue));

    const ShelfDeck *flags = find(shelf, QStringLiteral("Vlajky světa"));
    QVERIFY(flags);
    QCOMPARE(flags->info.subtitle, QStringLiteral("Poznáte vlajky?"));
    QCOMPARE(flags->info.author, QStringLiteral("Mapovník"));
    QCOMPARE(flags->logo.pixelColor(10, 10), QColor(Qt::red));

    const ShelfDeck *own = find(shelf, QStringLiteral("Moje první"));
    QVERIFY(own && own->isPlayable());
    QCOMPARE(own->place, ShelfPlace::Own);
    QCOMPARE(own->quartets, 20);
    QVERIFY(own->logo.isNull());
    QCOMPARE(find(shelf, QStringLiteral("Zvířata"))->quartets, 25);

    const ShelfDeck *europe = find(shelf, QStringLiteral("Evropa"));
    QVERIFY(europe && europe->isPlayable());
    QCOMPARE(europe->place, ShelfPlace::School);
    QCOMPARE(europe->info.author, QStringLiteral("Mgr. Jana Nováková"));
    QCOMPARE(europe->quartets, 45);

    // Each deck that cannot be played, with its reason in Czech.
    const QList<std::pair<QString, QString>> refused{
        {QStringLiteral("rozbitý"), QStringLiteral("rozbitý.kvarteto")},
        {QStringLiteral("cizí"), QStringLiteral("obj/data.csv")},
        {QStringLiteral("Malý"), QStringLiteral("5")},
#ifndef Q_OS_WIN
        {QStringLiteral("pryč"), QStringLiteral("neexistuje")},
        {QStringLiteral("fronta"), QStringLiteral("fronta.kvarteto")},
#endif
    };
    for (const auto &[title, reason] : refused) {
        const ShelfDeck *deck = find(shelf, title);
        QVERIFY2(deck && !deck->isPlayable(), qPrintable(title));
        QVERIFY2(deck->problem.contains(reason), qPrintable(title + QStringLiteral(": ") + deck->problem));
    }

    QCOMPARE(shelf.folders().size(), 5);
    QVERIFY(shelf.folders()[1].problem.isEmpty());
    QVERIFY(shelf.folders()[2].problem.isEmpty()); // the editor makes the user's own folder when it first saves
    QVERIFY(shelf.folders()[3].problem.isEmpty());
    QVERIFY2(shelf.folders()[4].problem.contains(QStringLiteral("odpojená")), qPrintable(shelf.folders()[4].problem));
    QVERIFY(shelf.folders()[4].problem.contains(QStringLiteral("není dostupná")));
    // Findings come in one at a time, so the intro shows what is known.
    QVERIFY(changes.count() >= shelf.decks().size());
}

void TestDeckShelf::deckFoundTwice()
{
    // The deck the game was started on is first on the shelf and not listed again from its folder.
    const QString started = m_own + QStringLiteral("/Moje první.kvarteto");
    DeckShelf shelf({{m_shipped, ShelfPlace::Shipped}, {started, ShelfPlace::Own}, {QString(), ShelfPlace::Own}},
                    {{m_own, ShelfPlace::Own}});
    shelf.start();
    QTRY_VERIFY_WITH_TIMEOUT(shelf.isDone(), 20000);
    QCOMPARE(titles(shelf), (QStringList{QStringLiteral("Mapovník"), QStringLiteral("Moje první"), QStringLiteral("Zvířata")}));
    QCOMPARE(shelf.decks()[1].path, started);
}

QTEST_GUILESS_MAIN(TestDeckShelf)
#include "tst_deckshelf.moc"
