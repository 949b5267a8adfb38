// The end of the program: the exit question answered "Ano", and a close
// request to the application. Each test ends the application, after which
// Qt runs no further event loop in that process, so main() runs each test
// function in a process of its own.
#include "ModalWatcher.h"
#include "TestContent.h"
#include "content/ContentRoot.h"

#include "shell/Screens.h"
#include "widgets/Application.h"

#include <QApplication>
#include <QDir>
#include <QMetaMethod>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace mapovnik;

class TestShellEnding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void exitQuestionAnsweredYesEndsProgram();
    void closeRequestToApplicationEndsWithoutQuestion();

private:
    // Runs the application's event loop until the application quits; false
    // when it was not within two seconds.
    static bool applicationQuits();

    QTemporaryDir m_content;
};

void TestShellEnding::initTestCase()
{
    setUpApplication();
    QVERIFY(m_content.isValid());
    QVERIFY(testcontent::write(m_content.path()));
}

bool TestShellEnding::applicationQuits()
{
    // The application's own loop, as in the program: quitting ends only that.
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec() == 0;
}

void TestShellEnding::exitQuestionAnsweredYesEndsProgram()
{
    // "Ano" (Enter) closes the intro and the backdrop, which ends the application.
    auto bg = std::make_unique<Backdrop>();
    bg->introTimer->stop();
    bg->show();
    QPointer<IntroScreen> intro = new IntroScreen(bg.get(), content::ContentRoot::folder(m_content.path()));
    currentIntroScreen = intro;
    ModalWatcher watcher([](QMessageBox *box) { QTest::keyClick(box->focusWidget(), Qt::Key_Return); });
    QTimer::singleShot(0, intro, [&] { QTest::mouseClick(intro->closeButton, Qt::LeftButton); });
    QVERIFY(applicationQuits());
    QCOMPARE(watcher.texts(), QStringList{QStringLiteral("Ukončit program?")});
    QVERIFY(!currentIntroScreen);
    QVERIFY(!currentBackdrop);
    QVERIFY(!intro); // freed after its close handler
}

void TestShellEnding::closeRequestToApplicationEndsWithoutQuestion()
{
    // A close request to the application closes the backdrop directly: no exit question, no close handler of the screens above.
    auto bg = std::make_unique<Backdrop>();
    bg->introTimer->stop();
    bg->show();
    currentIntroScreen = new IntroScreen(bg.get(), content::ContentRoot::folder(m_content.path()));
    QTest::mouseClick(currentIntroScreen->startButton, Qt::LeftButton);
    QVERIFY(currentGameScreen);
    ModalWatcher watcher;
    QTimer::singleShot(0, bg.get(), [&] { bg->close(); });
    QVERIFY(applicationQuits());
    QVERIFY(watcher.boxes.isEmpty());
    QVERIFY(!currentBackdrop);
    QVERIFY(currentIntroScreen);   // their close handlers did not run
    QVERIFY(currentGameScreen);
    bg.reset();          // the end of the main block destroys them with their owner
    QVERIFY(!currentIntroScreen);
    QVERIFY(!currentGameScreen);
}

namespace {

// The test functions of TestShellEnding, as QtTest would run them.
QStringList testFunctions()
{
    QStringList names;
    const QMetaObject &meta = TestShellEnding::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && !name.endsWith(QLatin1String("_data"))
            && name != QLatin1String("initTestCase") && name != QLatin1String("cleanupTestCase")
            && name != QLatin1String("init") && name != QLatin1String("cleanup"))
            names << name;
    }
    return names;
}

} // namespace

int main(int argc, char *argv[])
{
    // With arguments (a function name, QtTest options) this is one run of
    // QtTest, as QTEST_MAIN would do it.
    if (argc > 1) {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        TestShellEnding test;
        QTEST_SET_MAIN_SOURCE_PATH
        return QTest::qExec(&test, argc, argv);
    }
    // Without: every test function in a process of its own.
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString &function : testFunctions()) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {function});
        const bool finished = run.waitForFinished(120000);
        if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
            std::fprintf(stderr, "%s failed\n", qPrintable(function));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

#include "tst_shellending.moc"
