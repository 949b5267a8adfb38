// Each content file missing in turn: the error box or silence, and the
// program stays usable.
#include "ModalWatcher.h"
#include "TestContent.h"
#include "content/ContentRoot.h"

#include "base/Random.h"
#include "content/ContentFiles.h"
#include "game/GameScreen.h"
#include "game/QuartetGame.h"
#include "platform/Sound.h"
#include "shell/IntroScreen.h"
#include "shell/Screens.h"
#include "widgets/Application.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>

using namespace mapovnik;

class OpenRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;
    Q_INVOKABLE void open(const QUrl &url) { urls << url; }
};

class TestMissingFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void eachFileMissing_data();
    void eachFileMissing();

private:
    QTemporaryDir m_content;
    QString m_hidden;
};

void TestMissingFiles::initTestCase()
{
    installFonts();
    QVERIFY(m_content.isValid());
    QVERIFY(testcontent::write(m_content.path()));
}

void TestMissingFiles::cleanup()
{
    if (!m_hidden.isEmpty())
        QFile::rename(m_hidden + QStringLiteral(".hidden"), m_hidden);
    m_hidden.clear();
    base::setRandomScript({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMissingFiles::eachFileMissing_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("step");       // what the player does when the file is needed
    QTest::addColumn<QString>("box");        // the error box's text; empty: silence
    QTest::addColumn<QString>("score");      // scoreLabel afterwards (game steps)
    QTest::addColumn<int>("teasers");        // teasers shown afterwards (intro steps)
    QTest::addColumn<int>("quartet");        // the quartet on show afterwards (game steps), 0: not looked at

    const auto picture = [](const char *file) { return content::pictureLoadMessage(QString::fromLatin1(file)); };
    // Game start stops at a button picture, the deck or the first deal: the
    // score label shows the new game's score, 0.
    QTest::newRow("game: close button") << "img/bclose.bmp" << "game" << picture("img/bclose.bmp") << "0" << -1 << 0;
    QTest::newRow("game: help button") << "img/bhelp.bmp" << "game" << picture("img/bhelp.bmp") << "0" << -1 << 0;
    QTest::newRow("game: next button") << "img/bnext.bmp" << "game" << picture("img/bnext.bmp") << "0" << -1 << 0;
    QTest::newRow("game: 50:50 button") << "img/b50.bmp" << "game" << picture("img/b50.bmp") << "0" << -1 << 0;
    QTest::newRow("game: deck") << "obj/data.csv" << "game" << "Soubor „obj/data.csv“ nelze otevřít" << "0" << -1 << 0;
    // A quartet whose picture is missing is never shown in part: another is
    // dealt in its place, and the player is told.
    const auto setAside = [&](const char *file) -> QString {
        return picture(file) + QStringLiteral(" Hra toto kvarteto vynechá a rozdá místo něj jiné.");
    };
    QTest::newRow("game: big picture") << "obj/q01_0.jpg" << "game" << setAside("obj/q01_0.jpg") << "0" << -1 << 2;
    QTest::newRow("game: candidate") << "obj/q01_3.jpg" << "game" << setAside("obj/q01_3.jpg") << "0" << -1 << 2;
    // DrawBody writes the number before it loads the pips.
    QTest::newRow("game: pip not earned") << "img/point0.bmp" << "game" << picture("img/point0.bmp") << "0" << -1 << 0;
    QTest::newRow("right: pip earned") << "img/point1.bmp" << "right" << picture("img/point1.bmp") << "2" << -1 << 0;
    QTest::newRow("right: sound") << "snd/spravne.wav" << "right" << "" << "2" << -1 << 0;
    QTest::newRow("wrong: sound") << "snd/spatne.wav" << "wrong" << "" << "0" << -1 << 0;
    QTest::newRow("next: big picture") << "obj/q02_0.jpg" << "next" << setAside("obj/q02_0.jpg") << "2" << -1 << 3;
    QTest::newRow("next: candidate") << "obj/q02_4.jpg" << "next" << setAside("obj/q02_4.jpg") << "2" << -1 << 3;
    QTest::newRow("game: help page") << "help/help.htm" << "help" << "" << "0" << -1 << 0;
    // The intro stops at the logo or a button before choosing teasers, or at
    // the first teaser that is missing.
    QTest::newRow("intro: logo") << "img/logo.bmp" << "intro" << picture("img/logo.bmp") << "" << 0 << 0;
    QTest::newRow("intro: close button") << "img/bclose.bmp" << "intro" << picture("img/bclose.bmp") << "" << 0 << 0;
    QTest::newRow("intro: info button") << "img/binfo.bmp" << "intro" << picture("img/binfo.bmp") << "" << 0 << 0;
    QTest::newRow("intro: help button") << "img/bhelp.bmp" << "intro" << picture("img/bhelp.bmp") << "" << 0 << 0;
    QTest::newRow("intro: start button") << "img/bstart.bmp" << "intro" << picture("img/bstart.bmp") << "" << 0 << 0;
    QTest::newRow("intro: third teaser") << "obj/v03.jpg" << "intro" << picture("obj/v03.jpg") << "" << 2 << 0;
    QTest::newRow("intro: info page") << "help/info.htm" << "info" << "" << "" << 4 << 0;
    QTest::newRow("intro: help page") << "help/help.htm" << "intro-help" << "" << "" << 4 << 0;
}

void TestMissingFiles::eachFileMissing()
{
    // A missing content file gives the error box with its name, or silence where sounds and pages are concerned; the player can go on.
    QFETCH(QString, missing);
    QFETCH(QString, step);
    QFETCH(QString, box);
    QFETCH(QString, score);
    QFETCH(int, teasers);
    QFETCH(int, quartet);

    m_hidden = QDir(m_content.path()).filePath(missing);
    QVERIFY(QFile::rename(m_hidden, m_hidden + QStringLiteral(".hidden")));

    // Teasers 1, 2, 3, 4; quartets 1, 2 and 3 (in place of one set aside),
    // each with its partner in slot 1.
    auto values = std::make_shared<std::deque<int>>();
    if (step.startsWith(u"intro") || step == u"info")
        values->insert(values->end(), {0, 1, 2, 3});
    values->insert(values->end(), {0, 0, 1, 2, 3, 1, 0, 1, 2, 3, 2, 0, 1, 2, 3});
    base::setRandomScript([values](int n) {
        if (values->empty())
            return 0;
        const int v = values->front();
        values->pop_front();
        return v % n;
    });

    OpenRecorder opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    ModalWatcher watcher;
    auto owner = std::make_unique<QWidget>();

    if (step.startsWith(u"intro") || step == u"info") {
        QPointer<IntroScreen> intro = new IntroScreen(owner.get(), content::ContentRoot::folder(m_content.path()));
        if (step == u"info")
            QTest::mouseClick(intro->infoButton, Qt::LeftButton);
        if (step == u"intro-help")
            QTest::mouseClick(intro->helpButton, Qt::LeftButton);
        QCOMPARE(watcher.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        QVERIFY(intro->isVisible());
        int shown = 0;
        for (ImageControl *teaser : {intro->teasers[0], intro->teasers[1], intro->teasers[2], intro->teasers[3]})
            shown += !teaser->picture().isNull();
        QCOMPARE(shown, teasers);
        if (step != u"intro")
            QCOMPARE(opener.urls.size(), 1);

        // Usable: the start button, with or without its picture, opens a game.
        QTest::mouseClick(intro->startButton, Qt::LeftButton);
        QVERIFY(currentGameScreen);
        QVERIFY(currentGameScreen->isVisible());
        QCOMPARE(currentGameScreen->parentWidget(), intro.data());
    } else {
        QPointer<GameScreen> game = new GameScreen(owner.get(), programGame(), content::ContentRoot::folder(m_content.path()));
        currentGameScreen = game;
        QVERIFY(game->isVisible());
        if (step == u"right" || step == u"next")
            QTest::mouseClick(game->candidates[0], Qt::LeftButton);
        if (step == u"wrong")
            QTest::mouseClick(game->candidates[1], Qt::LeftButton);
        if (step == u"next")
            QTest::mouseClick(game->nextButton, Qt::LeftButton);
        if (step == u"help") {
            QTest::mouseClick(game->helpButton, Qt::LeftButton);
            QCOMPARE(opener.urls.size(), 1);
        }
        if (box.isEmpty())
            QCOMPARE(watcher.texts(), QStringList());
        else {
            QCOMPARE(watcher.boxes.size(), 1);
            // A path in a message has the system's separators.
            QVERIFY2(QDir::fromNativeSeparators(watcher.boxes[0].text).startsWith(box), qPrintable(watcher.boxes[0].text));
            QCOMPARE(watcher.boxes[0].title, QStringLiteral("Mapovnik"));
            QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
        }
        QCOMPARE(game->scoreLabel->text(), score);
        if (step == u"right" || step == u"wrong")
            QCOMPARE(SoundPlayer::instance().lastRequested(),
                     QDir(m_content.path()).filePath(missing.startsWith(u"snd/") ? missing : QStringLiteral("snd/spravne.wav")));
        if (step == u"wrong") {
            // The game goes on after a silent wrong answer.
            QTest::mouseClick(game->nextButton, Qt::LeftButton);
            QCOMPARE(game->bigCaption->text(), testcontent::caption(2, 0));
        }
        if (quartet != 0) {
            // The quartet in place of the one set aside is shown whole, counted as ever.
            for (int slot = 0; slot <= 4; ++slot) {
                QCOMPARE(game->slotPicture(slot)->pictureFile(),
                         QStringLiteral("obj/%1.jpg").arg(testcontent::pictureName(quartet, slot)));
                QCOMPARE(game->slotCaption(slot)->text(), testcontent::caption(quartet, slot));
            }
            const int answered = game->game().answeredCount();
            QCOMPARE(game->remainingLabel->text(), QStringLiteral("Zbývá kvartet: %1").arg(20 - answered));
            QTest::mouseClick(game->candidates[0], Qt::LeftButton);
            QCOMPARE(game->game().answeredCount(), answered + 1);
            QCOMPARE(game->scoreLabel->text(), QString::number(score.toInt() + 2));
        }

        // Usable: the close button, with or without its picture, ends the game.
        QTest::mouseClick(game->closeButton, Qt::LeftButton);
        QVERIFY(!currentGameScreen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!game);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

QTEST_MAIN(TestMissingFiles)
#include "tst_missingfiles.moc"
