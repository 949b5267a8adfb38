#pragma once

#include "content/ContentRoot.h"
#include "content/Rules.h"

#include "platform/Printing.h"
#include "results/ClassList.h"
#include "results/GameRecord.h"
#include "widgets/Controls.h"
#include "widgets/HtmlViewer.h"
#include "widgets/Screen.h"

#include <QLineEdit>
#include <QPointer>

#include <optional>

class QCompleter;

namespace mapovnik {

// The results screen. It asks for the player's name; the next button writes
// the results page with that name and the game's score, shows it in the
// viewer, plays the closing music and, for a score above 0, offers the print
// button (one print per screen). Closing it silences the music and closes the
// screen it was opened over (the game screen) as well, which brings the intro
// screen back.
//
// Owned by the game screen it was created for; which controls are visible is
// the whole of its progress.
class ResultsScreen : public Screen
{
    Q_OBJECT

public:
    // Builds the layout, runs onCreated and shows the screen, owned by the
    // game screen `owner`, for a game that scored `score` of at most
    // `bestScore`; its pictures and music come from `content`.
    ResultsScreen(QWidget *owner, int score, const content::ContentRoot &content,
                  int bestScore = rules::bestScore(rules::DefaultQuartets));

    ImageControl *closeButton;
    QLineEdit *nameEdit;
    Frame *nameFrame;
    Label *nameTitle;
    HtmlViewer *pageViewer;
    Frame *pageFrame;
    ImageControl *printButton;
    ImageControl *nextButton;
    // One calm line under the page while the game's record has not reached
    // the results folder; hidden otherwise.
    Label *deliveryLine;

    // The game's record for the teacher, everything in it but the player's
    // name, class and time, which the next button adds. Without one (or
    // with no results folder set) no record is made.
    void setRecord(const GameRecord &draft);
    // The class list the name field offers names from.
    void setClassList(const ClassList &list);
    const ClassList &classList() const { return m_classList; }
    QCompleter *nameCompleter() const { return m_completer; }

    // Event handlers. Each may throw Error; the click connections run them
    // inside the error guard.
    void onCreated();
    void closeButtonClicked();
    void nextButtonClicked();
    void printButtonClicked();

    // What is printed: the page area of the screen as it shows now,
    // recorded as drawing commands.
    PrintedPage printedPage();

protected:
    void onClosed() override;
    // Enter in the name field is a click on the next button.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keeps the record and starts its delivery.
    void sendRecord(const QString &typedName);
    void showDelivery(bool delivered);

    QPointer<QWidget> m_owner;
    std::optional<GameRecord> m_record;
    QString m_resultsFolder;
    ClassList m_classList;
    QCompleter *m_completer = nullptr;
    // Whether this screen's record is still waiting.
    bool m_recordWaiting = false;
    int m_score;
    // The most the game played could score.
    int m_bestScore;
    const content::ContentRoot m_content;
};

// The live results screen, or empty; cleared by its close handler.
extern QPointer<ResultsScreen> currentResultsScreen;

// Creates the results screen of a game that scored `score`, owned by the
// game screen `owner`, with its pictures and music from `content`, shows it
// and stores it in currentResultsScreen.
void createResultsScreen(QWidget &owner, int score, const content::ContentRoot &content,
                         int bestScore = rules::bestScore(rules::DefaultQuartets));

} // namespace mapovnik
