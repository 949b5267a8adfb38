#include "shell/IntroScreen.h"

#include "base/Error.h"
#include "base/Random.h"
#include "content/ContentFiles.h"
#include "content/Deck.h"
#include "content/GameLayout.h"
#include "game/GameScreen.h"
#include "shell/Backdrop.h"
#include "shell/Screens.h"
#include "shell/ShelfScreen.h"
#include "widgets/ErrorGuard.h"
#include "widgets/ReadAloud.h"
#include "widgets/MessageDialog.h"
#include "widgets/PageWindow.h"
#include "widgets/WindowRoles.h"

#include <QKeyEvent>

#include <utility>

namespace mapovnik {

QPointer<IntroScreen> currentIntroScreen;

IntroScreen::IntroScreen(QWidget *owner, const content::ContentRoot &content, Show when)
    : Screen(owner, roles::Intro)
    , m_content(content)
{
    // No text of its own: the intro is up before the fonts are installed.
    startFrame = new Frame(page(), {443, 352, 137, 137}, Qt::black, QColor(255, 153, 0));
    teaserFrames[2] = new Frame(page(), {26, 438, 404, 304});
    teaserFrames[3] = new Frame(page(), {594, 430, 404, 304});
    logo = new ImageControl(page(), {0, 0, 630, 100});
    closeButton = imageButton(page(), layout::CloseButton, QStringLiteral("Ukončit program"));
    infoButton = imageButton(page(), {791, 8, 65, 65}, QStringLiteral("Informace"));
    teasers[3] = new ImageControl(page(), {596, 432, 400, 300});
    teasers[2] = new ImageControl(page(), {28, 440, 400, 300});
    helpButton = imageButton(page(), {871, 8, 65, 65}, QStringLiteral("Nápověda"));
    startButton = imageButton(page(), {479, 388, 65, 65}, QStringLiteral("Začít hru"));
    teaserFrames[0] = new Frame(page(), {26, 118, 404, 304});
    teasers[0] = new ImageControl(page(), {28, 120, 400, 300});
    teaserFrames[1] = new Frame(page(), {594, 110, 404, 304});
    teasers[1] = new ImageControl(page(), {596, 112, 400, 300});
    startButton->setKeyName(QStringLiteral("Enter"));
    decksButton = imageButton(page(), {711, 8, 65, 65}, QStringLiteral("Jiný balíček"));
    decksButton->setKeyName(QStringLiteral("B"));
    decksButton->hide();

    connect(closeButton, &ImageControl::clicked, this, guarded(this, &IntroScreen::closeButtonClicked));
    connect(infoButton, &ImageControl::clicked, this, guarded(this, &IntroScreen::infoButtonClicked));
    connect(helpButton, &ImageControl::clicked, this, guarded(this, &IntroScreen::helpButtonClicked));
    connect(startButton, &ImageControl::clicked, this, guarded(this, &IntroScreen::startButtonClicked));
    connect(decksButton, &ImageControl::clicked, this, guarded(this, &IntroScreen::decksButtonClicked));

    finishCreation([this] { onCreated(); }, when);
}

void IntroScreen::onCreated()
{
    base::randomize();
    logo->loadPicture(m_content, content::LogoPicture);
    closeButton->loadPicture(m_content, content::CloseButton);
    infoButton->loadPicture(m_content, content::InfoButton);
    helpButton->loadPicture(m_content, content::HelpButton);
    startButton->loadPicture(m_content, content::StartButton);
    // A deck read aloud says its title first.
    (new ReadAloud(this, m_content))->say(m_content.info().title);
    if (m_content.hasOwnTeasers())
        loadTeasers();
    else
        loadDeckPictures();
}

void IntroScreen::loadTeasers()
{

    // Four different teasers out of 1..79, each drawn until it differs from
    // those before it.
    const int t1 = base::random(content::TeaserCount) + 1;
    int t2;
    do
        t2 = base::random(content::TeaserCount) + 1;
    while (t2 == t1);
    int t3;
    do
        t3 = base::random(content::TeaserCount) + 1;
    while (t3 == t1 || t3 == t2);
    int t4;
    do
        t4 = base::random(content::TeaserCount) + 1;
    while (t4 == t1 || t4 == t2 || t4 == t3);

    teasers[0]->loadPicture(m_content, content::teaserFile(t1));
    teasers[1]->loadPicture(m_content, content::teaserFile(t2));
    teasers[2]->loadPicture(m_content, content::teaserFile(t3));
    teasers[3]->loadPicture(m_content, content::teaserFile(t4));
}

void IntroScreen::loadDeckPictures()
{
    // A deck without teasers of its own (a deck about animals has no use for
    // world maps) shows four of its own big pictures, as many as it has;
    // cards of words have none.
    Deck deck;
    loadDeck(m_content, deck);
    QStringList names;
    for (const Quartet &quartet : deck) {
        const QString &name = quartet.Pictures[0];
        if (!name.isEmpty() && content::isSafePictureName(name) && !content::isTextCard(name)
            && !names.contains(name))
            names.append(name);
    }
    for (ImageControl *teaser : teasers) {
        if (names.isEmpty())
            break;
        const QString name = names.takeAt(base::random(int(names.size())));
        teaser->loadPicture(m_content, content::pictureFile(name));
    }
}

void IntroScreen::startButtonClicked()
{
    // A deck too small for its game, or asking for a game of a length there
    // is none of, is said so here, and no game screen opens on it. A deck
    // that cannot be read at all is the game screen's to report, as any file
    // it cannot load.
    Deck deck;
    bool readable = true;
    try {
        loadDeck(m_content, deck);
    } catch (const base::Error &) {
        readable = false;
    }
    if (readable) {
        const QString problem = gamePlayProblem(int(completeQuartets(deck).size()), m_content.info().quartets);
        if (!problem.isEmpty())
            throw base::Error(problem);
    }
    createGameScreen(this, m_content);
}

void IntroScreen::helpButtonClicked()
{
    OpenPage(this, m_content, content::HelpPage);
}

void IntroScreen::infoButtonClicked()
{
    OpenPage(this, m_content, content::InfoPage);
}

void IntroScreen::offerShelf(const content::DeckShelf *shelf, const QString &deckOnShelf)
{
    m_shelf = shelf;
    m_deckOnShelf = deckOnShelf;
    if (shelf)
        connect(shelf, &content::DeckShelf::changed, this, &IntroScreen::updateDecksButton);
    updateDecksButton();
}

void IntroScreen::updateDecksButton()
{
    const bool offered = m_shelf && m_shelf->playableCount() > 1;
    if (offered && !std::exchange(m_decksPictureRead, true)) {
        // Read once it is first shown: a game with one deck never reads it.
        // Without its picture it keeps its place, pointer and click.
        try {
            decksButton->loadPicture(m_content, content::DecksButton);
        } catch (const base::Error &error) {
            qWarning("%s", qUtf8Printable(error.message()));
        }
    }
    decksButton->setVisible(offered);
}

void IntroScreen::decksButtonClicked()
{
    if (!m_shelf || currentShelfScreen)
        return;
    auto *shelf = new ShelfScreen(this, *m_shelf, m_content, m_deckOnShelf);
    connect(shelf, &ShelfScreen::deckChosen, this, [this](const QString &path) {
        if (path != m_deckOnShelf)
            Q_EMIT deckChosen(path);
    });
}

void IntroScreen::closeButtonClicked()
{
    close();
}

void IntroScreen::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_B:
        event->accept();
        if (!event->isAutoRepeat())
            decksButton->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        // A held key starts one game: its repeats would land on the new
        // game screen, or start another once that closes.
        if (!event->isAutoRepeat())
            startButton->click();
        return;
    default:
        Screen::keyPressEvent(event);
    }
}

bool IntroScreen::mayClose()
{
    return askYesNo(this, QStringLiteral("Dotaz"), QStringLiteral("Ukončit program?")) == Answer::Yes;
}

void IntroScreen::onClosed()
{
    currentIntroScreen = nullptr;
    if (currentBackdrop)
        currentBackdrop->close();
}

} // namespace mapovnik
