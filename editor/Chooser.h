#pragma once

#include <QString>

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
    virtual QString deckFolder(QWidget *parent) = 0;
    // A folder for a new deck: empty or not there yet.
    virtual QString newFolder(QWidget *parent) = 0;
    virtual QString spreadsheet(QWidget *parent) = 0;
};

class DialogChooser : public Chooser
{
public:
    QString pictureFile(QWidget *parent) override;
    QString deckFolder(QWidget *parent) override;
    QString newFolder(QWidget *parent) override;
    QString spreadsheet(QWidget *parent) override;

private:
    QString m_lastFolder;
};

} // namespace mapovnik::editor
