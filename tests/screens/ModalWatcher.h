#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal message boxes that a test provokes, as a player would,
// and records what each one said. A box is answered by `answer` (by default
// a click on its default button).
class ModalWatcher : public QObject
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QWidget *owner; // the window the box belongs to
        Qt::TextFormat format;
        QSize size;
    };

    explicit ModalWatcher(std::function<void(QMessageBox *)> answer = {})
        : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::check);
        m_timer.start(5);
    }

    QList<Box> boxes;

    QStringList texts() const
    {
        QStringList list;
        for (const Box &box : boxes)
            list << box.text;
        return list;
    }

private:
    void check()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        boxes.append({box->windowTitle(), box->text(), box->icon(), box->parentWidget(), box->textFormat(), box->size()});
        if (m_answer) {
            m_answer(box);
        } else if (QAbstractButton *ok = box->defaultButton()
                                             ? static_cast<QAbstractButton *>(box->defaultButton())
                                             : box->buttons().value(0)) {
            ok->click();
        }
    }

    std::function<void(QMessageBox *)> m_answer;
    QTimer m_timer;
};
