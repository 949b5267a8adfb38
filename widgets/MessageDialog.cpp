/*
 * Asks a modal yes/no question and turns the answer into mrYes, mrNo or mrCancel. AskDialog builds
 * the box from a table of choices, runs it with an event filter attached, and consults that filter
 * before the button answer.
 */
#include "widgets/MessageDialog.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace mapovnik {

namespace {

QMessageBox::Icon iconOf(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning:
        return QMessageBox::Warning;
    case DialogKind::Error:
        return QMessageBox::Critical;
    case DialogKind::Information:
        return QMessageBox::Information;
    case DialogKind::Confirmation:
        // Confirmation leaves the switch for the question icon below, as would a value outside the
        // enum.
        break;
    }
    return QMessageBox::Question;
}

// Notices that the dialog is being closed by its close box rather than
// answered by a button.
class CloseBoxWatch : public QObject
{
public:
    using QObject::QObject;
    bool closedByBox = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            closedByBox = true;
        // The base returns false, so the close event still reaches the box and ends it.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int AskDialog(QWidget *parent, const QString &caption, const QString &message, DialogKind kind,
              int buttons, int defaultResult, int /*helpContext: no help system here*/)
{
    QMessageBox box(iconOf(kind), caption, message, QMessageBox::NoButton, parent);
    struct Choice
    {
        int flag;
        QMessageBox::StandardButton button;
        int result;
        QString text;
    };
    const Choice choices[] = {
        {mbYes, QMessageBox::Yes, mrYes, QStringLiteral("&Ano")},
        {mbNo, QMessageBox::No, mrNo, QStringLiteral("&Ne")},
    };
    QPushButton *focused = nullptr;
    for (const Choice &choice : choices) {
        // Bits other than mbYes and mbNo add no button.
        if (!(buttons & choice.flag))
            continue;
        QPushButton *button = box.addButton(choice.button);
        button->setText(choice.text);
        // With buttons == mbNo and defaultResult == mrYes nothing matches, so focused stays null.
        const bool isDefault = choice.result == defaultResult;
        button->setDefault(isDefault);
        button->setAutoDefault(isDefault);
        if (isDefault) {
            box.setDefaultButton(button);
            focused = button;
        }
    }
    // With no cancel button of its own, "Ne" answers Esc.
    if (QAbstractButton *no = box.button(QMessageBox::No))
        box.setEscapeButton(no);
    if (focused)
        focused->setFocus();

    CloseBoxWatch watch;
    box.installEventFilter(&watch);
    const int answer = box.exec();
    // Must come before the switch: closing a box that has "Ne" makes exec() return No, its escape
    // button, which would read as mrNo.
    if (watch.closedByBox)
        return mrCancel;
    switch (answer) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    // With neither flag given, Qt adds an OK button of its own, and its answer ends here.
    default:
        return mrCancel;
    }
}

} // namespace mapovnik
