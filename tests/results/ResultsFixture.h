#pragma once

// What the results screen tests share: a content folder made on the fly, a
// private temporary folder for the page, and a real game screen to own the
// results screen.
#include "TestContent.h"
#include "content/ContentRoot.h"

#include "base/Random.h"
#include "content/ContentFiles.h"
#include "game/GameScreen.h"
#include "results/ResultsScreen.h"
#include "shell/Screens.h"
#include "widgets/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class ResultsFixture
{
public:
    // Once per test program: fonts, a content folder, a runtime folder of our
    // own so the page lands in <runtime>/mapovnik/.
    bool setUp()
    {
        mapovnik::setUpApplication();
        if (!m_content.isValid() || !m_runtime.isValid() || !testcontent::write(m_content.path()))
            return false;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        return true;
    }

    QString runtimeFolder() const { return m_runtime.path(); }
    QString pageFile() const { return m_runtime.filePath(QStringLiteral("mapovnik/0.htm")); }
    // The content folder the screens read, ending in "/", and the same as a root.
    QString contentFolder() const { return m_content.path() + u'/'; }
    mapovnik::content::ContentRoot content() const { return mapovnik::content::ContentRoot::folder(m_content.path()); }

    // A game screen over a stand-in for the intro screen, stored in currentGameScreen
    // as the intro's start button does. The draws deal the first quartet with
    // its candidates in order and give result picture `picture` (1..10).
    mapovnik::GameScreen *startGame(int picture = 1)
    {
        m_intro = std::make_unique<QWidget>();
        mapovnik::base::setRandomScript([picture, slot = 0](int n) mutable {
            if (n == mapovnik::content::ResultPictureCount)
                return picture - 1;
            return n == 4 ? slot++ % 4 : 0;
        });
        return mapovnik::createGameScreen(m_intro.get(), content());
    }

    // The results screen as the shell opens it after the last answer, for a
    // game that scored `score` of at most `best`. The draw of the result
    // picture will give `picture` (1..10).
    mapovnik::ResultsScreen *openResults(int score, int picture = 3, int best = 40)
    {
        mapovnik::GameScreen *game = startGame(picture);
        mapovnik::createResultsScreen(*game, score, content(), best);
        return mapovnik::currentResultsScreen;
    }

    // Destroys whatever is left of the screens without their close handlers.
    void tearDown()
    {
        m_intro.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mapovnik::base::setRandomScript({});
    }

private:
    QTemporaryDir m_content;
    QTemporaryDir m_runtime;
    std::unique_ptr<QWidget> m_intro;
};
