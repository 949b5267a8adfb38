#pragma once

#include "content/DeckArchive.h"

#include <QString>

#include <optional>

class QWidget;

namespace mapovnik::editor {

// Where the editor asks the teacher for files and folders. The window uses
// the system's file dialogs; a test answers in their place.
class Chooser
{
public:
    virtual ~Chooser() = default;
    // Each returns an empty text when the teacher cancels.
    virtual QString pictureFile(QWidget *parent) = 0;
    // A folder for a new deck: empty or not there yet.
    virtual QString newFolder(QWidget *parent) = 0;
    virtual QString spreadsheet(QWidget *parent) = 0;
    // A deck to open: a deck file, or a content folder.
    virtual QString deckToOpen(QWidget *parent) = 0;
    // Where to save a deck file to share, suggested first.
    virtual QString deckFileToSave(QWidget *parent, const QString &suggested) = 0;
    // What the deck file says about the deck, starting from `current`, for a
    // deck of `complete` complete quartets; nothing when the teacher cancels.
    virtual std::optional<content::DeckInfo> deckInfo(QWidget *parent, const content::DeckInfo &current, int complete) = 0;
};

// The pictures the file dialog offers: those this build can read.
QString pictureFilter();

class DialogChooser : public Chooser
{
public:
    DialogChooser();
    QString pictureFile(QWidget *parent) override;
    QString newFolder(QWidget *parent) override;
    QString spreadsheet(QWidget *parent) override;
    QString deckToOpen(QWidget *parent) override;
    QString deckFileToSave(QWidget *parent, const QString &suggested) override;
    std::optional<content::DeckInfo> deckInfo(QWidget *parent, const content::DeckInfo &current, int complete) override;

private:
    QString m_lastFolder;
};

} // namespace mapovnik::editor
