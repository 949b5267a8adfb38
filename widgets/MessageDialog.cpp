#include "widgets/MessageDialog.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace mapovnik {

namespace {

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

Answer askYesNo(QWidget *parent, const QString &caption, const QString &question)
{
    QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QMessageBox::Yes);
    yes->setText(QStringLiteral("&Ano"));
    QPushButton *no = box.addButton(QMessageBox::No);
    no->setText(QStringLiteral("&Ne"));
    no->setAutoDefault(false);
    yes->setDefault(true);
    box.setDefaultButton(yes);
    // With no cancel button of its own, "Ne" answers Esc.
    box.setEscapeButton(no);
    yes->setFocus();

    CloseBoxWatch watch;
    box.installEventFilter(&watch);
    const int answer = box.exec();
    if (watch.closedByBox)
        return Answer::Closed;
    switch (answer) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Closed;
    }
}

} // namespace mapovnik
