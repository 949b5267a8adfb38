// The results screen as the player meets it: real widgets, real clicks and
// typing, the page file on disk, the sound asked for, the close cascade.
#include <QPushButton>

#include "ModalWatcher.h"
#include "ResultsFixture.h"

#include "platform/Sound.h"
#include "results/ResultsPage.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace mapovnik;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types text key by key into the widget, as a keyboard with Czech letters does.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void forgetSounds()
{
    SoundPlayer::instance().play(QString());
}

} // namespace

class TestResultsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.setUp()); }
    void init()
    {
        QFile::remove(m_fixture.pageFile());
        forgetSounds();
    }
    void cleanup() { m_fixture.tearDown(); }

    void layoutOnCreation();
    void typedNameGoesIntoThePage();
    void nextShowsPagePrintButtonAndMusic_data();
    void nextShowsPagePrintButtonAndMusic();
    void noMusicWhereTheMachineTurnedItOff();
    void closingBeforeNextWritesNoPage();
    void pageThatCannotBeWritten_data();
    void pageThatCannotBeWritten();
    void missingButtonPicture();
    void enterInNameFieldIsNext();

private:
    ResultsFixture m_fixture;
};

void TestResultsScreen::layoutOnCreation()
{
    // The screen opens over the game screen with the name entry, its controls in place and the default name selected for typing.
    QPointer<ResultsScreen> screen = m_fixture.openResults(12);
    QVERIFY(screen);
    QCOMPARE(screen->parentWidget(), static_cast<QWidget *>(currentGameScreen.data()));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Mapovnik"));
#ifndef Q_OS_WIN // a window role is X11's; Qt keeps none on Windows
    QCOMPARE(screen->windowRole(), QStringLiteral("FHra"));
#endif
    QCOMPARE(screen->page()->size(), QSize(1024, 768));
    QVERIFY(screen->windowFlags() & Qt::FramelessWindowHint);

    // Stacking order: the edit and the viewer lie above the rest.
    const QList<QWidget *> stacked = {screen->closeButton, screen->nameFrame, screen->nameTitle, screen->pageFrame,
                                      screen->printButton, screen->nextButton,  screen->nameEdit,  screen->deliveryLine,
                                      screen->pageViewer};
    const QList<QWidget *> children = screen->page()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(children, stacked);

    const struct { QWidget *control; QRect geometry; bool visible; } rows[] = {
        {screen->closeButton, {952, 8, 65, 65}, true},    {screen->nameFrame, {342, 367, 340, 34}, true},
        {screen->nameTitle, {344, 344, 121, 16}, true}, {screen->pageFrame, {210, 53, 604, 607}, false},
        {screen->printButton, {479, 684, 65, 65}, false}, {screen->nextButton, {700, 352, 65, 65}, true},
        {screen->nameEdit, {351, 374, 321, 24}, true},  {screen->pageViewer, {212, 55, 600, 603}, false},
        {screen->deliveryLine, {150, 751, 724, 16}, false},
    };
    for (const auto &row : rows) {
        QCOMPARE(row.control->geometry(), row.geometry);
        QCOMPARE(row.control->isVisible(), row.visible);
    }
    QCOMPARE(screen->closeButton->hint(), QStringLiteral("Zavřít"));
    QCOMPARE(screen->printButton->hint(), QStringLiteral("Vytisknout"));
    QCOMPARE(screen->nextButton->hint(), QStringLiteral("Pokračovat"));
    QCOMPARE(screen->closeButton->pictureFile(), content::CloseButton);
    QCOMPARE(screen->nextButton->pictureFile(), content::NextButton);
    QCOMPARE(screen->printButton->pictureFile(), content::PrintButton);
    QCOMPARE(screen->nextButton->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(screen->nameTitle->text(), QStringLiteral("Zadej své jméno:"));
    QCOMPARE(screen->nameFrame->fillColor(), QColor(Qt::white));
    QCOMPARE(screen->pageFrame->penColor(), QColor(Qt::black));

    QVERIFY(!screen->nameEdit->hasFrame());
    // 30 characters, however many UTF-16 units they take; no controls.
    const QString emoji = QString::fromUtf8("\U0001F600");
    screen->nameEdit->setText(emoji.repeated(31));
    QCOMPARE(screen->nameEdit->text(), emoji.repeated(30));
    screen->nameEdit->setText(QString::fromUtf8("\u202Eevil\n"));
    QCOMPARE(screen->nameEdit->text(), QStringLiteral("evil"));
    screen->nameEdit->setText(QStringLiteral("Jan Novák"));
    screen->nameEdit->selectAll();
    QCOMPARE(screen->nameEdit->text(), QStringLiteral("Jan Novák"));
    QCOMPARE(screen->nameEdit->selectedText(), QStringLiteral("Jan Novák"));
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QCOMPARE(QApplication::focusWidget(), screen->nameEdit);
}

void TestResultsScreen::typedNameGoesIntoThePage()
{
    // Typing replaces the selected default name, stops at 30 characters, and the page holds exactly what was typed.
    QPointer<ResultsScreen> screen = m_fixture.openResults(22, 10);
    QVERIFY(QTest::qWaitForWindowActive(screen));
    typeText(QApplication::focusWidget(), QStringLiteral("Žofie Čermáková"));
    QCOMPARE(screen->nameEdit->text(), QStringLiteral("Žofie Čermáková"));
    typeText(screen->nameEdit, QStringLiteral(" a její přítel Ďoubalík z Ústí"));
    const QString name = QStringLiteral("Žofie Čermáková a její přítel "); // kept as typed, space and all
    QCOMPARE(name.size(), 30);
    QCOMPARE(screen->nameEdit->text(), name);

    QTest::mouseClick(screen->nextButton, Qt::LeftButton);
    QCOMPARE(readFile(m_fixture.pageFile()),
             resultsPageBytes(name, 22, 10, m_fixture.contentFolder()));
    QVERIFY(screen->pageViewer->toPlainText().contains(name));
    QVERIFY(screen->pageViewer->toPlainText().contains(QStringLiteral("Získáváš 22 bodů.")));
}

void TestResultsScreen::nextShowsPagePrintButtonAndMusic_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<bool>("printable");
    QTest::addColumn<QString>("music");
    QTest::addColumn<int>("best");
    QTest::newRow("0") << 0 << "Bohužel jsi nezískal žádný bod." << false << "snd/song0.wav" << 40;
    QTest::newRow("1") << 1 << "Získáváš 1 bod." << true << "snd/song0.wav" << 40;
    QTest::newRow("30") << 30 << "Získáváš 30 bodů." << true << "snd/song0.wav" << 40;
    QTest::newRow("31") << 31 << "Získáváš 31 bodů." << true << "snd/song.wav" << 40;
    QTest::newRow("40") << 40 << "Získáváš plný počet bodů - 40." << true << "snd/song.wav" << 40;
    // Games of 10 and 15 quartets: the livelier song above three quarters
    // of their best, full marks at it.
    QTest::newRow("15 of 20") << 15 << "Získáváš 15 bodů." << true << "snd/song0.wav" << 20;
    QTest::newRow("16 of 20") << 16 << "Získáváš 16 bodů." << true << "snd/song.wav" << 20;
    QTest::newRow("20 of 20") << 20 << "Získáváš plný počet bodů - 20." << true << "snd/song.wav" << 20;
    QTest::newRow("22 of 30") << 22 << "Získáváš 22 bodů." << true << "snd/song0.wav" << 30;
    QTest::newRow("23 of 30") << 23 << "Získáváš 23 bodů." << true << "snd/song.wav" << 30;
    QTest::newRow("30 of 30") << 30 << "Získáváš plný počet bodů - 30." << true << "snd/song.wav" << 30;
}

void TestResultsScreen::noMusicWhereTheMachineTurnedItOff()
{
    // The technician turned the closing music off for the whole machine:
    // the page comes, the song does not, and closing still silences.
    QTemporaryDir machine;
    QVERIFY(machine.isValid());
#ifdef Q_OS_WIN
    const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Mapovnik");
    QSettings(key, QSettings::NativeFormat).setValue(QStringLiteral("sound/music"), 0);
    const auto restore = qScopeGuard([&key] { QSettings(key, QSettings::NativeFormat).remove(QStringLiteral("sound")); });
#else
    QVERIFY(QDir(machine.path()).mkpath(QStringLiteral("Mapovnik")));
    QFile conf(machine.filePath(QStringLiteral("Mapovnik/Mapovnik.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[sound]\nmusic=false\n");
    conf.close();
    const QByteArray before = qgetenv("XDG_CONFIG_DIRS");
    const bool hadBefore = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(machine.path()));
    const auto restore = qScopeGuard([&] {
        if (hadBefore)
            qputenv("XDG_CONFIG_DIRS", before);
        else
            qunsetenv("XDG_CONFIG_DIRS");
    });
#endif
    QPointer<ResultsScreen> screen = m_fixture.openResults(40, 4);
    QTest::mouseClick(screen->nextButton, Qt::LeftButton);
    QVERIFY(screen->pageViewer->isVisible());
    QVERIFY(QFileInfo::exists(m_fixture.pageFile()));
    QCOMPARE(SoundPlayer::instance().lastRequested(), QString());
    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    QCOMPARE(SoundPlayer::instance().lastRequested(), m_fixture.content().filePath(content::SilenceSound));
}

void TestResultsScreen::nextShowsPagePrintButtonAndMusic()
{
    // The next click writes and shows the page, offers printing above 0 points, plays the song of the score; closing silences it and ends the game.
    QFETCH(int, score);
    QFETCH(QString, grade);
    QFETCH(bool, printable);
    QFETCH(QString, music);
    QFETCH(int, best);

    QPointer<ResultsScreen> screen = m_fixture.openResults(score, 4, best);
    QPointer<GameScreen> game = currentGameScreen.data();
    ModalWatcher boxes;
    QTest::mouseClick(screen->nextButton, Qt::LeftButton);
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.texts().join(u'\n')));

    for (QWidget *gone : {static_cast<QWidget *>(screen->nameTitle), static_cast<QWidget *>(screen->nameFrame),
                          static_cast<QWidget *>(screen->nameEdit), static_cast<QWidget *>(screen->nextButton)})
        QVERIFY(!gone->isVisible());
    QVERIFY(screen->pageFrame->isVisible());
    QVERIFY(screen->pageViewer->isVisible());
    QCOMPARE(screen->printButton->isVisible(), printable);
    QVERIFY(screen->closeButton->isVisible());
    QCOMPARE(SoundPlayer::instance().lastRequested(), m_fixture.content().filePath(music));

    QCOMPARE(readFile(m_fixture.pageFile()),
             resultsPageBytes(QStringLiteral("Jan Novák"), score, 4, m_fixture.contentFolder(), best));
    const QString shown = screen->pageViewer->toPlainText();
    QVERIFY2(shown.contains(grade), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Jan Novák")), qPrintable(shown));

    // What the screen shows: the frame 2 px around the viewer, the page on white inside.
    const QImage shot = screen->page()->grab().toImage();
    QCOMPARE(shot.pixelColor(210, 300), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(211, 300), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(212, 300), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(813, 300), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(500, 659), QColor(Qt::black));

    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    QCOMPARE(SoundPlayer::instance().lastRequested(), m_fixture.content().filePath(content::SilenceSound));
    QVERIFY(!currentResultsScreen);
    QVERIFY(!currentGameScreen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    QVERIFY(!game);
}

void TestResultsScreen::closingBeforeNextWritesNoPage()
{
    // Closing the name entry writes no page, still silences the sound and closes the game screen too.
    QPointer<ResultsScreen> screen = m_fixture.openResults(17);
    QPointer<GameScreen> game = currentGameScreen.data();
    SoundPlayer::instance().play(content::HighScoreSong);
    ModalWatcher boxes;
    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(SoundPlayer::instance().lastRequested(), m_fixture.content().filePath(content::SilenceSound));
    QVERIFY(!QFileInfo::exists(m_fixture.pageFile()));
    QVERIFY(!currentResultsScreen);
    QVERIFY(!currentGameScreen);
    QVERIFY(!screen->isVisible());
    QVERIFY(!game->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screen);
    QVERIFY(!game);
}

void TestResultsScreen::pageThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("writable"); // a fresh private folder can be made
    QTest::newRow("page folder is a link") << "link" << true;
    QTest::newRow("page folder open to others") << "open" << true;
    QTest::newRow("link, and no temporary folder") << "link" << false;
    QTest::newRow("open to others, and no temporary folder") << "open" << false;
}

void TestResultsScreen::pageThatCannotBeWritten()
{
    // A page folder that is not private is not used: the page goes to a fresh private folder, or, when none can be
    // made, the same page is shown from memory, with the print button and the music, and no box.
    QFETCH(QString, kind);
    QFETCH(bool, writable);
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    QTemporaryDir tmp;
    const QString folder = runtime.filePath(QStringLiteral("mapovnik"));
    if (kind == u"link") {
        QVERIFY(QFile::link(elsewhere.path(), folder));
    } else {
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    }
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("TMPDIR", writable ? QFile::encodeName(tmp.path()) : QByteArray("/proc")); // nothing can be made there, not even by root
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", saved);
        qunsetenv("TMPDIR");
    });

    QPointer<ResultsScreen> screen = m_fixture.openResults(35);
    ModalWatcher boxes;
    QTest::mouseClick(screen->nextButton, Qt::LeftButton);
    if (writable) {
        QCOMPARE(boxes.texts(), QStringList());
        const QStringList made = QDir(tmp.path()).entryList({QStringLiteral("mapovnik-*")}, QDir::Dirs);
        QCOMPARE(made.size(), 1);
        QVERIFY(QFileInfo::exists(tmp.filePath(made[0] + QStringLiteral("/0.htm"))));
    } else {
        // Nothing the child could act on is shown.
        QCOMPARE(boxes.texts(), QStringList());
    }

    // The result is not lost: page, frame, print button and music.
    QVERIFY(!screen->nameEdit->isVisible());
    QVERIFY(!screen->nextButton->isVisible());
    QVERIFY(screen->pageFrame->isVisible());
    QVERIFY(screen->pageViewer->isVisible());
    QVERIFY2(screen->pageViewer->toPlainText().contains(QStringLiteral("Získáváš 35 bodů.")), qPrintable(screen->pageViewer->toPlainText()));
    QVERIFY(screen->printButton->isVisible());
    QCOMPARE(SoundPlayer::instance().lastRequested(), m_fixture.content().filePath(content::HighScoreSong));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/0.htm")));

    QTest::mouseClick(screen->closeButton, Qt::LeftButton);
    QCOMPARE(SoundPlayer::instance().lastRequested(), m_fixture.content().filePath(content::SilenceSound));
    QVERIFY(!currentResultsScreen);
    QVERIFY(!currentGameScreen);
}

void TestResultsScreen::missingButtonPicture()
{
    // A button picture that cannot be loaded is reported once; the pictures after it stay unloaded, the screen still opens and works.
    GameScreen *game = m_fixture.startGame();
    const QString next = m_fixture.content().filePath(content::NextButton);
    const QString aside = next + QStringLiteral(".aside");
    QVERIFY(QFile::rename(next, aside));
    const auto restore = qScopeGuard([&] { QFile::rename(aside, next); });

    ModalWatcher boxes;
    createResultsScreen(*game, 9, m_fixture.content());
    QPointer<ResultsScreen> screen = currentResultsScreen.data();
    QCOMPARE(boxes.texts(), QStringList{content::pictureLoadMessage(content::NextButton)});
    QVERIFY(screen);
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->closeButton->pictureFile(), content::CloseButton);
    QVERIFY(screen->nextButton->picture().isNull());
    QVERIFY(screen->printButton->picture().isNull());

    QTest::mouseClick(screen->nextButton, Qt::LeftButton);
    QVERIFY(screen->pageViewer->isVisible());
    QVERIFY(screen->printButton->isVisible());
    QCOMPARE(boxes.boxes.size(), 1);
}


void TestResultsScreen::enterInNameFieldIsNext()
{
    // Enter in the name field does what the next button does; a held Enter coming from the game screen does not.
    QPointer<ResultsScreen> screen = m_fixture.openResults(17, 4);
    QVERIFY(QTest::qWaitForWindowActive(screen));
    QCOMPARE(screen->nextButton->toolTip(), QStringLiteral("Pokračovat (Enter)"));
    typeText(QApplication::focusWidget(), QStringLiteral("Ťapka"));

    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(screen->nameEdit, &held);
    QVERIFY(screen->nameEdit->isVisible());
    QVERIFY(!QFileInfo::exists(m_fixture.pageFile()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!screen->nameEdit->isVisible());
    QVERIFY(!screen->nextButton->isVisible());
    QVERIFY(screen->pageViewer->isVisible());
    QVERIFY(screen->printButton->isVisible());
    QCOMPARE(readFile(m_fixture.pageFile()),
             resultsPageBytes(QStringLiteral("Ťapka"), 17, 4, m_fixture.contentFolder()));
    QCOMPARE(SoundPlayer::instance().lastRequested(), m_fixture.content().filePath(content::LowScoreSong));

    // The name entry is gone for good: Enter writes no second page.
    QFile::remove(m_fixture.pageFile());
    QTest::keyClick(screen, Qt::Key_Return);
    QTest::keyClick(screen->nameEdit, Qt::Key_Return);
    QVERIFY(!QFileInfo::exists(m_fixture.pageFile()));
}

QTEST_MAIN(TestResultsScreen)
#include "tst_resultsscreen.moc"
