// The real editor window under the offscreen platform, used as a teacher
// uses it: pictures through the file dialog and by drag and drop, captions
// typed into the game-like preview, undo and redo, the question about
// unsaved changes, a failing save, the problem list and "Hrát".

#include "EditorFixture.h"

#include "base/Error.h"
#include "content/ContentRoot.h"
#include "content/DeckArchive.h"
#include "content/DeckShelf.h"
#include "editor/EditLock.h"
#include "editor/MainWindow.h"
#include "editor/Preview.h"
#include "formats/Zip.h"
#include "ModalWatcher.h"
#include "content/Fonts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace mapovnik;
using namespace mapovnik::editor;
using namespace editortest;

namespace {

// Answers the window's file dialogs from a list, as the teacher would.
class ScriptedChooser : public Chooser
{
public:
    QStringList pictures, folders, newFolders, spreadsheets, deckFiles;
    QList<std::optional<content::DeckInfo>> infos;
    int asked = 0;
    QString pictureFile(QWidget *) override { return next(pictures); }
    QString newFolder(QWidget *) override { return next(newFolders); }
    QString spreadsheet(QWidget *) override { return next(spreadsheets); }
    QString deckToOpen(QWidget *) override { return next(folders); }
    QString deckFileToSave(QWidget *, const QString &suggested) override
    {
        suggestedDeckFile = suggested;
        return next(deckFiles);
    }
    std::optional<content::DeckInfo> deckInfo(QWidget *, const content::DeckInfo &, int) override
    {
        ++asked;
        return infos.isEmpty() ? std::nullopt : infos.takeFirst();
    }
    QString suggestedDeckFile;

private:
    QString next(QStringList &list)
    {
        ++asked;
        return list.isEmpty() ? QString() : list.takeFirst();
    }
};

QString fixture(const char *name)
{
    return sourceDir() + "/tests/editor/fixture/" + QString::fromLatin1(name);
}

// Clicks the button of a message box whose text is given.
std::function<void(QMessageBox *)> clickButton(const QString &text)
{
    return [text](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons())
            if (button->text() == text) {
                button->click();
                return;
            }
        box->reject();
    };
}

// Clicks "Zrušit" in the window's progress dialog once it is shown (and has
// counted `after` steps, when that is more than 0), and records what it
// said.
class CancelWhenShown : public QObject
{
public:
    CancelWhenShown(QWidget *window, int after)
    {
        connect(&m_timer, &QTimer::timeout, this, [this, window, after] {
            auto *dialog = window->findChild<QProgressDialog *>();
            if (clicked || !dialog || !dialog->isVisible() || (after > 0 && dialog->value() < after))
                return;
            label = dialog->labelText();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("Zrušit") && button->isVisible()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    clicked = true;
                }
        });
        m_timer.start(5);
    }

    bool clicked = false;
    QString label;

private:
    QTimer m_timer;
};

} // namespace

class TestEditorWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<MainWindow> m_window;
    ScriptedChooser *m_chooser = nullptr;

    QString copy(const QString &name)
    {
        const QString folder = m_dir.filePath(name);
        copyShipped(folder);
        return folder;
    }

    void typeCaption(int slot, const QString &text)
    {
        QLineEdit *edit = m_window->preview()->captionEdit(slot);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // As typed on a Czech keyboard: one key event per character.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
            const QString character = text.mid(i, length);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
            QApplication::sendEvent(edit, &release);
            i += length - 1;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        content::installBundledFonts();
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    }

    void init()
    {
        static int n = 0;
        m_folder = copy(QStringLiteral("balicek%1").arg(++n));
        m_window = std::make_unique<MainWindow>();
        auto chooser = std::make_unique<ScriptedChooser>();
        m_chooser = chooser.get();
        m_window->setChooser(std::move(chooser));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_window->openFolder(m_folder));
    }

    void cleanup()
    {
        // Leave without the question about unsaved changes.
        if (m_window && m_window->document()->isModified())
            m_window->document()->undoStack()->setClean();
        m_window.reset();
    }

    // The shipped deck: 89 complete quartets in the list with thumbnails,
    // the first one in the preview at the game's sizes.
    void showsTheDeck()
    {
        QCOMPARE(m_window->doneLabel()->text(), QString("Hotovo 89 kvartet"));
        QCOMPARE(m_window->quartetList()->count(), DeckSize);
        QVERIFY(m_window->quartetList()->item(0)->text().startsWith("1. Tirana"));
        // The thumbnails come in once the list is shown: a map, not white.
        for (int row : {0, 88})
            QTRY_VERIFY(m_window->quartetList()->item(row)->icon().pixmap(80, 60).toImage().pixelColor(40, 30)
                        != QColor(Qt::white));
        QCOMPARE(m_window->preview()->pictureSlot(0)->picture().size(), QSize(400, 300));
        QCOMPARE(m_window->preview()->pictureSlot(3)->picture().size(), QSize(200, 200));
        QCOMPARE(m_window->preview()->captionEdit(1)->text(), QString("Albánie"));
        QCOMPARE(m_window->preview()->captionEdit(0)->width(), 379);
        QCOMPARE(m_window->preview()->captionEdit(2)->width(), 198);
        QVERIFY(m_window->windowTitle().contains("Editor kvartet"));
        QVERIFY(!m_window->isWindowModified());
    }

    // "jen text" makes a card of words: the picture name "*", its caption drawn
    // in the picture's place as the game draws it; undone, the picture is back.
    void cardOfWords()
    {
        m_window->showQuartet(4);
        const QString picture = m_window->document()->quartet(4).Pictures[2];
        QCheckBox *textOnly = m_window->preview()->textOnlyBox(2);
        QVERIFY(textOnly->isVisible() && !textOnly->isChecked());
        textOnly->click();
        QCOMPARE(m_window->document()->quartet(4).Pictures[2], QString("*"));
        PictureSlot *slot = m_window->preview()->pictureSlot(2);
        QCOMPARE(slot->cardText(), m_window->document()->quartet(4).Captions[2]);
        QVERIFY(m_window->isWindowModified());
        // Drawn: black text inside the card, none of the picture.
        const QImage shown = slot->grab().toImage();
        int ink = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ink += qGray(shown.pixel(x, y)) < 100;
        QVERIFY(ink > 100);
        m_window->document()->undoStack()->undo();
        QCOMPARE(m_window->document()->quartet(4).Pictures[2], picture);
        QVERIFY(!textOnly->isChecked());
        QVERIFY(slot->cardText().isEmpty());
    }

    // A click on a slot asks for a picture (the file dialog); the picture is
    // fitted to the slot and shown; the drop of a file does the same.
    void pictureThroughTheFileDialogAndByDrop()
    {
        m_chooser->pictures << fixture("zluta.gif");
        m_window->showQuartet(4);
        PictureSlot *slot = m_window->preview()->pictureSlot(2);
        QTest::mouseClick(slot, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(m_chooser->asked, 1);
        const QImage shown = slot->picture();
        QCOMPARE(shown.size(), QSize(200, 200));
        QCOMPARE(shown.pixelColor(100, 100).rgb(), QColor(230, 200, 40).rgb());
        QVERIFY(m_window->isWindowModified());
        QVERIFY(m_window->document()->quartet(4).Pictures[2].startsWith("zluta"));
        QVERIFY(m_window->preview()->fitChoice(2)->isEnabled());
        // Not written yet, and still no problem: it will be, at its size.
        QVERIFY(m_window->problemList()->findItems("Kvarteto 4:", Qt::MatchStartsWith).isEmpty());

        // Fit on white: the wide picture gets white above and below.
        m_window->preview()->fitChoice(2)->setCurrentIndex(1);
        Q_EMIT m_window->preview()->fitChoice(2)->activated(1);
        // (the GIF is square, so compare with a wide one dropped on slot 0)
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(fixture("cervena.png"))});
        PictureSlot *big = m_window->preview()->pictureSlot(0);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(big, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(big, &drop);
        QCOMPARE(big->picture().size(), QSize(400, 300));
        QCOMPARE(big->picture().pixelColor(0, 0).rgb(), QColor(220, 50, 50).rgb());
        QComboBox *fit = m_window->preview()->fitChoice(0);
        fit->setCurrentIndex(1);
        Q_EMIT fit->activated(1);
        QCOMPARE(big->picture().pixelColor(0, 0).rgb(), QColor(Qt::white).rgb());
        QCOMPARE(big->picture().pixelColor(200, 150).rgb(), QColor(220, 50, 50).rgb());
    }

    // A file that is no picture is refused in a box and in the red line
    // under the preview; a good picture chosen next clears the line.
    void refusedPictureThenAGoodOne()
    {
        QFile text(m_dir.filePath("poznamky.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("jen text");
        text.close();
        m_chooser->pictures << text.fileName() << fixture("zluta.gif");
        {
            ModalWatcher watcher;
            QTest::mouseClick(m_window->preview()->pictureButton(2), Qt::LeftButton);
            QTRY_COMPARE(watcher.boxes.size(), 1);
        }
        QVERIFY2(m_window->messageLabel()->text().contains("není obrázek"), qPrintable(m_window->messageLabel()->text()));
        QTest::mouseClick(m_window->preview()->pictureButton(2), Qt::LeftButton);
        QVERIFY(m_window->document()->quartet(1).Pictures[2].startsWith("zluta"));
        QCOMPARE(m_window->messageLabel()->text(), QString());
    }

    // A caption wider than its label in the game is flagged in the field,
    // in the message and in the problem list; a short one is not.
    void captionTooLongIsFlagged_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tooWide");
        QTest::newRow("big, fits") << 0 << "Česká republika" << false;
        QTest::newRow("big, too wide") << 0 << "Spojené království Velké Británie a Severního Irska" << true;
        QTest::newRow("candidate, fits") << 1 << "Albánie" << false;
        QTest::newRow("candidate, too wide") << 1 << "Svatý Kryštof a Nevis, Antigua a Barbuda" << true;
    }
    void captionTooLongIsFlagged()
    {
        QFETCH(int, slot);
        QFETCH(QString, text);
        QFETCH(bool, tooWide);
        typeCaption(slot, text);
        QCOMPARE(m_window->document()->quartet(1).Captions[slot], text);
        QCOMPARE(m_window->preview()->captionEdit(slot)->property("tooWide").toBool(), tooWide);
        QCOMPARE(m_window->warningLabel()->text().contains("širší než místo ve hře"), tooWide);
        const auto found = m_window->problemList()->findItems("Kvarteto 1:", Qt::MatchStartsWith);
        QCOMPARE(!found.isEmpty(), tooWide);
        QCOMPARE(m_window->quartetList()->item(0)->text().contains("⚠"), tooWide);
    }

    // A big caption typed the same as another quartet's warns at both in the
    // problem list; made different again, both warnings go.
    void sameBigCaptionWarnsAtBoth()
    {
        const QString other = m_window->document()->quartet(7).Captions[0];
        typeCaption(0, other);
        const auto at = [this](int k) {
            QStringList found;
            for (QListWidgetItem *item : m_window->problemList()->findItems(QStringLiteral("Kvarteto %1:").arg(k), Qt::MatchStartsWith))
                found << item->text();
            return found.join('\n');
        };
        QVERIFY2(at(1).contains(QStringLiteral("stejný popisek „%1“ jako kvarteto 7").arg(other)), qPrintable(at(1)));
        QVERIFY2(at(7).contains("jako kvarteto 1"), qPrintable(at(7)));
        QVERIFY(m_window->quartetList()->item(6)->text().contains("⚠"));
        typeCaption(0, other + " – jinak");
        QCOMPARE(at(1), QString());
        QCOMPARE(at(7), QString());
    }

    // A character windows-1250 cannot hold is refused as it is typed, and
    // the message names it.
    void refusedCharacter()
    {
        typeCaption(3, "España");
        QCOMPARE(m_window->preview()->captionEdit(3)->text(), QString("Espaa"));
        QCOMPARE(m_window->document()->quartet(1).Captions[3], QString("Espaa"));
        QVERIFY2(m_window->messageLabel()->text().contains("„ñ“"), qPrintable(m_window->messageLabel()->text()));
        typeCaption(3, "Řím;");
        QCOMPARE(m_window->document()->quartet(1).Captions[3], QString("Řím"));
        QVERIFY(m_window->messageLabel()->text().contains("„;“"));
    }

    // Undo and redo go through typing, pictures and fits, and the preview
    // follows.
    void undoAndRedo()
    {
        const Quartet original = m_window->document()->quartet(1);
        typeCaption(2, "Hora");
        m_chooser->pictures << fixture("fialova.webp");
        QTest::mouseClick(m_window->preview()->pictureButton(2), Qt::LeftButton);
        const Quartet changed = m_window->document()->quartet(1);
        QVERIFY(changed.Pictures[2] != original.Pictures[2]);

        m_window->undoAction()->trigger();
        QCOMPARE(m_window->document()->quartet(1).Pictures[2], original.Pictures[2]);
        QCOMPARE(m_window->preview()->captionEdit(2)->text(), QString("Hora"));
        m_window->undoAction()->trigger();
        QCOMPARE(m_window->document()->quartet(1), original);
        QCOMPARE(m_window->preview()->captionEdit(2)->text(), original.Captions[2]);
        QVERIFY(!m_window->isWindowModified());
        QVERIFY(!m_window->undoAction()->isEnabled());

        m_window->redoAction()->trigger();
        m_window->redoAction()->trigger();
        QCOMPARE(m_window->document()->quartet(1), changed);
        // WebP is lossy: the colour within a step.
        const QColor purple = m_window->preview()->pictureSlot(2)->picture().pixelColor(100, 100);
        QVERIFY(qAbs(purple.red() - 150) <= 2 && qAbs(purple.green() - 60) <= 2 && qAbs(purple.blue() - 180) <= 2);
        QVERIFY(m_window->isWindowModified());
    }

    // Closing with unsaved changes asks: cancel keeps the window and the
    // changes, "Neukládat" drops them, "Uložit" writes them.
    void unsavedChangesQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel") << "Zrušit" << false << false;
        QTest::newRow("drop") << "Neukládat" << true << false;
        QTest::newRow("save") << "Uložit" << true << true;
    }
    void unsavedChangesQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QByteArray before = readAll(m_folder + "/obj/data.csv");
        typeCaption(0, "Praha");
        ModalWatcher watcher(clickButton(answer));
        m_window->close();
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QVERIFY(watcher.boxes[0].text.contains("neuložené změny"));
        QCOMPARE(m_window->isVisible(), !closed);
        QCOMPARE(m_window->isWindowModified(), !saved);
        QCOMPARE(readAll(m_folder + "/obj/data.csv") != before, saved);
        // Opening another deck asks the same.
        if (!closed) {
            QVERIFY(!m_window->openFolder(m_folder));
            QCOMPARE(watcher.boxes.size(), 2);
            QCOMPARE(m_window->document()->quartet(1).Captions[0], QString("Praha"));
        }
    }

    // A save into a folder that cannot be written says so; the old deck
    // and its pictures stay whole, the changes stay.
    void saveIntoReadOnlyFolder()
    {
        m_chooser->pictures << fixture("modra.bmp");
        QTest::mouseClick(m_window->preview()->pictureSlot(4), Qt::LeftButton, {}, QPoint(5, 5));
        typeCaption(4, "Modrá");
        const auto before = fingerprint(m_folder);
        {
            ReadOnlyFolder readOnly(m_folder);
            ModalWatcher watcher;
            m_window->saveAction()->trigger();
            QTRY_COMPARE(watcher.boxes.size(), 1);
            QCOMPARE(watcher.boxes[0].icon, QMessageBox::Critical);
            // Why, in Czech, naming the file in the folder.
            const QString &text = watcher.boxes[0].text;
            QVERIFY2(text.contains("zůstal beze změny") && text.contains("do složky nemáte právo zapisovat")
                         && text.contains("„" + QDir::toNativeSeparators(m_folder + "/obj/")),
                     qPrintable(text));
        }
        QCOMPARE(fingerprint(m_folder), before);
        QVERIFY(m_window->isWindowModified());
        m_window->saveAction()->trigger();
        QVERIFY(!m_window->isWindowModified());
    }

    // The problems of the deck are listed; a click on one shows its quartet.
    void problemClickShowsTheQuartet()
    {
        QVERIFY(QFile::remove(m_folder + "/obj/" + m_window->document()->quartet(40).Pictures[3] + ".jpg"));
        QVERIFY(m_window->openFolder(m_folder));
        const auto found = m_window->problemList()->findItems("Kvarteto 40:", Qt::MatchStartsWith);
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0]->text().contains("chybí"));
        QCOMPARE(m_window->doneLabel()->text(), QString("Hotovo 89 kvartet"));
        QListWidget *list = m_window->problemList();
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
        QCOMPARE(m_window->currentQuartet(), 40);
        QCOMPARE(m_window->quartetList()->currentRow(), 39);
        QVERIFY(m_window->quartetList()->item(39)->text().contains("⚠"));
    }

    // A spreadsheet imported through the file dialog replaces the deck in
    // one step that undo takes back; the shipped deck's own folder is never
    // edited in place.
    void importAndShippedFolder()
    {
        const QString shippedCaption = m_window->document()->quartet(2).Captions[0];
        m_chooser->spreadsheets << fixtureSpreadsheet();
        ModalWatcher watcher(clickButton("Nahradit"));
        QVERIFY(m_window->importSpreadsheet());
        QTRY_COMPARE(watcher.boxes.size(), 2);
        QVERIFY2(watcher.boxes[0].text.contains("Balíček už má 89 kvartet."), qPrintable(watcher.boxes[0].text));
        QVERIFY2(watcher.boxes[1].text.contains("hotovo 89 kvartet"), qPrintable(watcher.boxes[1].text));
        QCOMPARE(m_window->document()->quartet(2).Captions[0], QString("Barva 2"));
        QCOMPARE(m_window->problemList()->count(), 0);
        m_window->undoAction()->trigger();
        QCOMPARE(m_window->document()->quartet(2).Captions[0], shippedCaption);

        const QString shipped = QCoreApplication::applicationDirPath();
        const auto before = fingerprint(shipped + "/obj");
        const QString copyFolder = m_dir.filePath("kopie");
        m_chooser->newFolders << copyFolder;
        ModalWatcher info;
        QVERIFY(m_window->openFolder(shipped));
        QCOMPARE(m_window->document()->folder(), copyFolder);
        QVERIFY(QFile::exists(copyFolder + "/snd/spravne.wav"));
        typeCaption(0, "Jinak");
        m_window->saveAction()->trigger();
        QCOMPARE(fingerprint(shipped + "/obj"), before);
    }

    // "Hrát" saves and starts the game beside the editor on the deck folder,
    // writing nothing into the folder but the deck (a teacher's file named
    // like the game stays as it is); a deck with a quartet not yet complete
    // plays the others.
    void play()
    {
        const QString teachersFile = m_folder + "/mapovnik";
        {
            QFile file(teachersFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("moje poznámky");
        }
        QString started, deck;
        m_window->setGameStarter([&](const QString &program, const QString &folder) {
            started = program;
            deck = folder;
            return true;
        });
        typeCaption(0, "Tirana!");
        const QStringList before = QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        QVERIFY(m_window->play());
        QVERIFY(!m_window->isWindowModified());
        QCOMPARE(deck, m_folder);
        QCOMPARE(started, QCoreApplication::applicationDirPath() + "/mapovnik");
        QVERIFY(QFileInfo(started).isExecutable());
        QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), before);
        QCOMPARE(readAll(teachersFile), QByteArray("moje poznámky"));

        started.clear();
        typeCaption(1, "");
        QCOMPARE(m_window->doneLabel()->text(), QString("Hotovo 88 kvartet"));
        QVERIFY(m_window->play());
        QVERIFY(!m_window->isWindowModified());
        QCOMPARE(deck, m_folder);
    }

    // Ctrl+Z and Ctrl+Y in a caption field undo and redo the deck's steps,
    // the same history as the window's buttons, and show it in the field.
    void undoKeysInACaption()
    {
        const QString before = m_window->document()->quartet(1).Captions[0];
        typeCaption(0, "Praha");
        QLineEdit *edit = m_window->preview()->captionEdit(0);
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_window->document()->quartet(1).Captions[0], before);
        QCOMPARE(edit->text(), before);
        QVERIFY(!m_window->isWindowModified());
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(m_window->document()->quartet(1).Captions[0], QString("Praha"));
        QCOMPARE(edit->text(), QString("Praha"));
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(edit->text(), QString("Praha"));
        QVERIFY(m_window->isWindowModified());
    }

    // "Nový balíček…" starts with no quartets; the buttons under the list
    // add, move and delete them, each one step that undo takes back, and the
    // save writes the deck as it stands.
    void newDeckAddMoveDelete()
    {
        const QString folder = m_dir.filePath("novy-%1").arg(QTest::currentTestFunction());
        m_chooser->newFolders << folder;
        QVERIFY(m_window->newDeck());
        QCOMPARE(m_window->document()->folder(), folder);
        QCOMPARE(m_window->quartetList()->count(), 0);
        QCOMPARE(m_window->doneLabel()->text(), QString("Hotovo 0 kvartet, ke hře aspoň 20"));
        QVERIFY(!m_window->preview()->isEnabled());

        const auto click = [this](QAction *action) {
            for (QToolButton *button : m_window->findChildren<QToolButton *>())
                if (button->defaultAction() == action && button->isVisible()) {
                    QVERIFY(button->isEnabled());
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            QFAIL(qPrintable("no button for " + action->text()));
        };
        // The deck's quartets by caption, and the list when it disagrees.
        const auto order = [this]() -> QString {
            QStringList captions;
            for (int k = 1; k <= m_window->document()->count(); ++k)
                captions << m_window->document()->quartet(k).Captions[0];
            const int rows = m_window->quartetList()->count();
            return captions.join(' ') + (rows == captions.size() ? QString() : QStringLiteral(" (list: %1)").arg(rows));
        };
        for (const char *caption : {"A", "B", "C"}) {
            click(m_window->addQuartetAction());
            typeCaption(0, caption);
        }
        QCOMPARE(order(), QString("A B C"));
        QCOMPARE(m_window->currentQuartet(), 3);
        QVERIFY(!m_window->moveDownAction()->isEnabled());

        click(m_window->moveUpAction());
        QCOMPARE(order(), QString("A C B"));
        QCOMPARE(m_window->currentQuartet(), 2);
        click(m_window->moveUpAction());
        QCOMPARE(order(), QString("C A B"));
        QVERIFY(!m_window->moveUpAction()->isEnabled());
        m_window->showQuartet(2);
        click(m_window->removeQuartetAction());
        QCOMPARE(order(), QString("C B"));

        m_window->undoAction()->trigger();
        QCOMPARE(order(), QString("C A B"));
        m_window->undoAction()->trigger();
        QCOMPARE(order(), QString("A C B"));
        m_window->redoAction()->trigger();
        m_window->redoAction()->trigger();
        QCOMPARE(order(), QString("C B"));

        m_window->saveAction()->trigger();
        QVERIFY(!m_window->isWindowModified());
        const QList<QByteArray> lines = readAll(folder + "/obj/data.csv").split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(";C;"));
        QVERIFY(lines[1].startsWith(";B;"));

        // A copy comes right after its quartet, one step undo takes back.
        m_window->showQuartet(1);
        click(m_window->duplicateQuartetAction());
        QCOMPARE(order(), QString("C C B"));
        QCOMPARE(m_window->currentQuartet(), 2);
        m_window->undoAction()->trigger();
        QCOMPARE(order(), QString("C B"));
    }

    // "Uložit jako…" saves the whole deck, its unsaved changes and new
    // pictures with it, into a new folder and edits it there; the folder it
    // came from stays as it was saved.
    void saveAsANewFolder()
    {
        const auto before = fingerprint(m_folder);
        typeCaption(0, "Nová Tirana");
        m_chooser->pictures << fixture("zluta.gif");
        QTest::mouseClick(m_window->preview()->pictureButton(3), Qt::LeftButton);
        const QString picture = m_window->document()->quartet(1).Pictures[3];
        const QString folder = m_dir.filePath("kopie balíčku");
        m_chooser->newFolders << folder;
        QVERIFY(m_window->saveAsFolder());
        QVERIFY(!m_window->isWindowModified());
        QVERIFY(m_window->windowTitle().contains(QDir::toNativeSeparators(folder)));
        QCOMPARE(fingerprint(m_folder), before);
        QVERIFY(readAll(folder + "/obj/data.csv").startsWith("mapa_al;Nov\xe1 Tirana;"));
        QVERIFY(QFileInfo(folder + "/obj/" + picture + ".jpg").isFile());
        QVERIFY(QFileInfo(folder + "/snd/spravne.wav").isFile());
        typeCaption(0, "Ještě jinak");
        QVERIFY(m_window->save());
        QCOMPARE(fingerprint(m_folder), before);
    }

    // The field above the list shows only the quartets one of whose
    // captions holds what is typed, in any case and with or without accents.
    void filterOverTheList()
    {
        QTest::keyClicks(m_window->filterField(), "cerna HORA");
        QListWidget *list = m_window->quartetList();
        QVERIFY(!list->isRowHidden(0)); // Tirana: Albánie, Černá Hora, …
        QVERIFY(list->isRowHidden(1));  // Bagdád
        int shown = 0;
        for (int row = 0; row < list->count(); ++row)
            shown += !list->isRowHidden(row);
        QVERIFY2(shown >= 1 && shown < 10, qPrintable(QString::number(shown)));
        m_window->filterField()->clear();
        for (int row = 0; row < list->count(); ++row)
            QVERIFY(!list->isRowHidden(row));
    }

    // "Nový balíček…" after a deck file was opened starts a deck of its own:
    // whatever is saved then goes into the new folder, and the deck file
    // stays byte for byte as it was (one quartet added, the empty deck
    // saved by Ctrl+S, a table imported).
    void newDeckAfterADeckFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("one quartet") << "add";
        QTest::newRow("empty, Ctrl+S") << "ctrl+s";
        QTest::newRow("imported table") << "import";
    }
    void newDeckAfterADeckFile()
    {
        QFETCH(QString, how);
        const QString deckFile = m_dir.filePath("Zvířata %1.kvarteto").arg(how);
        content::saveDeckFile(m_folder, deckFile, QCoreApplication::applicationDirPath());
        const QByteArray before = readAll(deckFile);
        QVERIFY(m_window->openFolder(deckFile));
        QCOMPARE(m_window->deckFile(), deckFile);

        const QString folder = m_dir.filePath("nový %1").arg(how);
        m_chooser->newFolders << folder;
        QVERIFY(m_window->newDeck());
        QVERIFY2(!m_window->windowTitle().contains(".kvarteto"), qPrintable(m_window->windowTitle()));
        QVERIFY(m_window->windowTitle().contains(QDir::toNativeSeparators(folder)));
        QCOMPARE(m_window->deckFile(), QString());
        if (how == "add") {
            m_window->addQuartetAction()->trigger();
            typeCaption(0, "Kráva");
            QVERIFY(m_window->save());
        } else if (how == "ctrl+s") {
            QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);
        } else {
            ModalWatcher watcher;
            QVERIFY(m_window->importSpreadsheet(fixtureSpreadsheet()));
            QVERIFY(m_window->save());
        }
        QVERIFY(!m_window->isWindowModified());
        QCOMPARE(readAll(deckFile), before);
        QVERIFY(QFileInfo(folder + "/obj/data.csv").isFile());
    }

    // A deck made with "Nový balíček…" shares with a title in one step (its
    // folder has no img/ of its own yet). A share that fails leaves the
    // folder as it was, and the changes of a deck file it did not write are
    // still unsaved.
    void shareANewDeckWithATitle()
    {
        const QString folder = m_dir.filePath("nový sdílený");
        m_chooser->newFolders << folder;
        QVERIFY(m_window->newDeck());
        {
            ModalWatcher watcher;
            QVERIFY(m_window->importSpreadsheet(fixtureSpreadsheet()));
        }
        QVERIFY(m_window->save());
        const content::DeckInfo info{QStringLiteral("Barvy"), QStringLiteral("Pro prvňáky"), QStringLiteral("Jana"),
                                     {}, {}};

        // Into a "folder" that is a file: refused, and nothing of the share
        // stays in the deck's folder.
        QFile blocker(m_dir.filePath("soubor"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto before = fingerprint(folder);
        m_chooser->infos = {info};
        m_chooser->deckFiles = {blocker.fileName() + "/Barvy.kvarteto"};
        {
            ModalWatcher watcher;
            QVERIFY(!m_window->saveAsDeckFile());
            QTRY_COMPARE(watcher.boxes.size(), 1);
        }
        QCOMPARE(fingerprint(folder), before);
        QVERIFY(!QFileInfo::exists(folder + "/img"));

        const QString deckFile = m_dir.filePath("Barvy.kvarteto");
        m_chooser->infos = {info};
        m_chooser->deckFiles = {deckFile};
        QVERIFY(m_window->saveAsDeckFile());
        {
            const content::ContentRoot shared = content::ContentRoot::openDeck(deckFile, content::ContentRoot());
            QCOMPARE(shared.info().title, QStringLiteral("Barvy"));
            QCOMPARE(QImage(shared.filePath(content::LogoPicture)).size(), content::LogoSize);
        }
        QCOMPARE(QImage(folder + "/img/logo.bmp").size(), content::LogoSize);

        // The shared file opened, a caption changed, then shared where it
        // cannot be: the change is still to be saved.
        QVERIFY(m_window->openFolder(deckFile));
        typeCaption(0, "Jiná barva");
        m_chooser->infos = {info};
        m_chooser->deckFiles = {blocker.fileName() + "/Barvy.kvarteto"};
        {
            ModalWatcher watcher;
            QVERIFY(!m_window->saveAsDeckFile());
            QTRY_COMPARE(watcher.boxes.size(), 1);
        }
        QVERIFY(m_window->isWindowModified());
        QVERIFY(m_window->document()->isModified());
    }

    // Two editors on one deck (a folder, a deck file): the second opens it
    // for reading only and says who has it, so it can never save over the
    // first one's work; once the first lets go, it opens for editing.
    void twoEditorsOnOneDeck_data()
    {
        QTest::addColumn<bool>("asFile");
        QTest::newRow("folder") << false;
        QTest::newRow("deck file") << true;
    }
    void twoEditorsOnOneDeck()
    {
        QFETCH(bool, asFile);
        QString deck = m_folder;
        if (asFile) {
            deck = m_dir.filePath("Dva editory.kvarteto");
            content::saveDeckFile(m_folder, deck, QCoreApplication::applicationDirPath());
            QVERIFY(m_window->openFolder(deck));
        }
        const QString file = asFile ? deck : m_folder + "/obj/data.csv";
        QVERIFY(QFileInfo::exists(EditLock::lockFile(deck)));

        MainWindow second;
        second.setChooser(std::make_unique<ScriptedChooser>());
        second.show();
        {
            ModalWatcher watcher;
            QVERIFY(second.openFolder(deck));
            QTRY_COMPARE(watcher.boxes.size(), 1);
            QVERIFY2(watcher.boxes[0].text.contains("jiný Editor kvartet") && watcher.boxes[0].text.contains("jen ke čtení")
                         && watcher.boxes[0].text.contains("na tomto počítači od "),
                     qPrintable(watcher.boxes[0].text));
        }
        QVERIFY(second.isReadOnly());
        QVERIFY(second.windowTitle().contains("(jen ke čtení)"));
        for (QAction *action : {second.saveAction(), second.importAction(), second.shareAction(),
                                second.addQuartetAction(), second.removeQuartetAction()})
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        QVERIFY(!second.preview()->isEnabled());
        QCOMPARE(second.document()->count(), DeckSize);

        typeCaption(0, "Tirana!");
        QVERIFY(m_window->save());
        const QByteArray saved = readAll(file);
        QVERIFY(!second.save());
        QCOMPARE(readAll(file), saved);

        // The first editor closes; the deck opens again for editing, with
        // the first one's change.
        m_window.reset();
        ModalWatcher none;
        QVERIFY(second.openFolder(deck));
        QVERIFY(!second.isReadOnly());
        QVERIFY(second.saveAction()->isEnabled());
        QCOMPARE(second.document()->quartet(1).Captions[0], QString("Tirana!"));
        QVERIFY(none.boxes.isEmpty());
    }

    // A deck saved by another program meanwhile (where no lock can be
    // had) is not overwritten without asking; "Zrušit" keeps theirs whole.
    void savedMeanwhileAsks()
    {
        const QString file = m_folder + "/obj/data.csv";
        typeCaption(0, "Moje");
        const QByteArray theirs = readAll(file).replace("Tirana", "Jejich Tirana");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(theirs);
        }
        {
            ModalWatcher watcher(clickButton("Zrušit"));
            QVERIFY(!m_window->save());
            QTRY_COMPARE(watcher.boxes.size(), 1);
            QVERIFY2(watcher.boxes[0].text.contains("mezitím uložil jiný program"), qPrintable(watcher.boxes[0].text));
        }
        QCOMPARE(readAll(file), theirs);
        QVERIFY(m_window->isWindowModified());
        {
            ModalWatcher watcher(clickButton("Přesto uložit"));
            QVERIFY(m_window->save());
            QCOMPARE(watcher.boxes.size(), 1);
        }
        QVERIFY(readAll(file).startsWith("mapa_al;Moje;"));
        typeCaption(0, "Moje 2");
        ModalWatcher none;
        QVERIFY(m_window->save());
        QVERIFY(none.boxes.isEmpty());
    }

    // A table that gives fewer quartets than a game deals makes a deck that
    // is not played, and "Hrát" refuses it before saving: the deck on disk
    // stays whole.
    void playRefusesASmallDeckBeforeSaving()
    {
        bool started = false;
        m_window->setGameStarter([&](const QString &, const QString &) { return started = true; });
        const QString tableFolder = m_dir.filePath("tabulka-%1").arg(QTest::currentTestFunction());
        QVERIFY(QDir().mkpath(tableFolder));
        for (const char *picture : {"cervena.png", "zelena.jpg", "modra.bmp", "zluta.gif", "fialova.webp", "tyrkysova.svg"})
            QVERIFY(QFile::copy(fixture(picture), tableFolder + "/" + picture));
        const QList<QByteArray> rows = readAll(fixtureSpreadsheet()).split('\n');
        QFile table(tableFolder + "/pet.csv");
        QVERIFY(table.open(QIODevice::WriteOnly));
        for (int row = 0; row <= 5; ++row)
            table.write(rows[row] + '\n');
        table.close();

        {
            // Cancelled, the import changes nothing; added to a full deck, it is refused.
            {
                ModalWatcher cancel(clickButton("Zrušit"));
                QVERIFY(!m_window->importSpreadsheet(table.fileName()));
                QTRY_COMPARE(cancel.boxes.size(), 1);
            }
            ModalWatcher add(clickButton("Přidat na konec"));
            QVERIFY(!m_window->importSpreadsheet(table.fileName()));
            QTRY_COMPARE(add.boxes.size(), 2);
            QVERIFY2(add.boxes[1].text.contains("Balíček má 89 kvartet a tabulka 5 kvartet"), qPrintable(add.boxes[1].text));
            QCOMPARE(m_window->document()->count(), DeckSize);
            QVERIFY(!m_window->isWindowModified());
        }
        {
            ModalWatcher watcher(clickButton("Nahradit"));
            QVERIFY(m_window->importSpreadsheet(table.fileName()));
            QTRY_COMPARE(watcher.boxes.size(), 2);
            QVERIFY2(watcher.boxes[1].text.contains("hotovo 5 kvartet."), qPrintable(watcher.boxes[1].text));
        }
        {
            // Added to a deck of five, the table's quartets follow them, in one step undo takes back.
            ModalWatcher watcher(clickButton("Přidat na konec"));
            QVERIFY(m_window->importSpreadsheet(table.fileName()));
            QTRY_COMPARE(watcher.boxes.size(), 2);
            QCOMPARE(m_window->document()->count(), 10);
            QCOMPARE(m_window->document()->quartet(6).Captions[0], m_window->document()->quartet(1).Captions[0]);
            QCOMPARE(m_window->currentQuartet(), 6);
            QVERIFY(m_window->messageLabel()->text().startsWith("Tabulka načtena"));
            m_window->undoAction()->trigger();
            QCOMPARE(m_window->document()->count(), 5);
            // The import's note goes with the next change.
            QCOMPARE(m_window->messageLabel()->text(), QString());
        }
        QCOMPARE(m_window->doneLabel()->text(), QString("Hotovo 5 kvartet, ke hře aspoň 20"));

        const auto before = fingerprint(m_folder);
        ModalWatcher watcher;
        QVERIFY(!m_window->play());
        QTRY_COMPARE(watcher.boxes.size(), 1);
        QVERIFY2(watcher.boxes[0].text.contains(
                     "Balíček má jen 5 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 20. "
                     "Přidejte ještě 15 kvartet"),
                 qPrintable(watcher.boxes[0].text));
        QVERIFY(!started);
        QCOMPARE(fingerprint(m_folder), before);
        QVERIFY(m_window->isWindowModified());
    }

    // A long import (25 pairs of large photos) runs behind a progress
    // dialog that counts the pictures; "Zrušit" stops it and the deck stays
    // as it was: its quartets, its history, its folder.
    void importCancelled()
    {
        const QString tableFolder = m_dir.filePath("fotky");
        QVERIFY(QDir().mkpath(tableFolder));
        QImage photo(3000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb((x * 7) ^ (y * 3), (x * y) >> 8, x ^ y);
        }
        QVERIFY(photo.save(tableFolder + "/foto.jpg", "JPEG", 85));
        QFile table(tableFolder + "/dvojice.csv");
        QVERIFY(table.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 25; ++i) {
            // Each a file of its own, each read and fitted.
            QVERIFY(QFile::copy(tableFolder + "/foto.jpg", tableFolder + QStringLiteral("/a%1.jpg").arg(i)));
            QVERIFY(QFile::copy(tableFolder + "/foto.jpg", tableFolder + QStringLiteral("/b%1.jpg").arg(i)));
            table.write(QStringLiteral("a%1.jpg;Velká %1;b%1.jpg;Malá %1\n").arg(i).toUtf8());
        }
        table.close();

        const auto before = fingerprint(m_folder);
        DeckDocument *document = m_window->document();
        const QString caption = document->quartet(2).Captions[0];
        const int steps = document->undoStack()->count();
        m_window->setProgressDelay(0);
        CancelWhenShown cancel(m_window.get(), 1);
        ModalWatcher replace(clickButton("Nahradit"));
        QVERIFY(!m_window->importSpreadsheet(table.fileName()));
        QVERIFY(cancel.clicked);
        QVERIFY2(cancel.label.startsWith("Načítám obrázky… ") && cancel.label.endsWith(" z 50"),
                 qPrintable(cancel.label));
        QCOMPARE(replace.texts(), QStringList{"Balíček už má 89 kvartet. Přidat kvarteta z tabulky na jeho konec, "
                                              "nebo jimi celý balíček nahradit?"});
        QCOMPARE(document->count(), DeckSize);
        QCOMPARE(document->quartet(2).Captions[0], caption);
        QCOMPARE(document->undoStack()->count(), steps);
        QVERIFY(!m_window->isWindowModified());
        QVERIFY(m_window->findChild<QProgressDialog *>() == nullptr);
        QVERIFY2(m_window->messageLabel()->text().contains("zrušený"), qPrintable(m_window->messageLabel()->text()));
        QCOMPARE(fingerprint(m_folder), before);
    }

    // "Údaje o balíčku" offers captions after the answer and the pupils' description: the box shows what
    // the deck says, and the teacher's click and text come back with every other field as it was.
    void deckInfoOffersCaptionsAfterAnswer()
    {
        for (const bool before : {false, true}) {
            const content::DeckInfo current{QStringLiteral("Vlajky světa"), {}, QStringLiteral("Jana"), {}, {}, before};
            bool seen = false;
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("captionsAfterAnswer"));
                QVERIFY(box && box->isVisible());
                seen = box->isChecked() == before;
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                auto *description = dialog->findChild<QPlainTextEdit *>(QStringLiteral("description"));
                QVERIFY(description && description->isVisible());
                description->selectAll();
                QTest::keyClicks(description, QStringLiteral("Vlajky vsech statu."));
                for (QPushButton *button : dialog->findChildren<QPushButton *>())
                    if (button->text() == QStringLiteral("Uložit"))
                        QTest::mouseClick(button, Qt::LeftButton);
            });
            const std::optional<content::DeckInfo> info = DialogChooser().deckInfo(m_window.get(), current, DeckSize);
            QVERIFY(seen);
            QVERIFY(info);
            content::DeckInfo expected = current;
            expected.captionsAfterAnswer = !before;
            expected.description = QStringLiteral("Vlajky vsech statu.");
            QCOMPARE(*info, expected);
        }
    }

    // "Údaje o balíčku" offers the game's length and checks the deck against
    // it as the teacher picks: a deck of 14 complete quartets is too small
    // for 15, right for 10, and the length chosen comes back.
    void deckInfoOffersTheGameLength()
    {
        content::DeckInfo current;
        current.title = QStringLiteral("Kraje ČR");
        QStringList problems;
        QStringList offered;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *length = dialog->findChild<QComboBox *>(QStringLiteral("gameLength"));
            auto *problem = dialog->findChild<QLabel *>(QStringLiteral("gameLengthProblem"));
            QVERIFY(length && problem);
            for (int i = 0; i < length->count(); ++i)
                offered << length->itemText(i);
            const auto seen = [&] { problems << (problem->isVisible() ? problem->text() : QString()); };
            seen(); // 20, the default
            length->setFocus();
            QTest::keyClick(length, Qt::Key_Up); // 15
            seen();
            QTest::keyClick(length, Qt::Key_Up); // 10
            seen();
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("Uložit"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        const std::optional<content::DeckInfo> info = DialogChooser().deckInfo(m_window.get(), current, 14);
        QVERIFY(info);
        QCOMPARE(offered, QStringList({"10 kvartet", "15 kvartet", "20 kvartet"}));
        QCOMPARE(problems, QStringList({"Balíček má jen 14 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 20.",
                                        "Balíček má jen 14 kvartet se všemi obrázky a popisky, hra jich potřebuje aspoň 15.",
                                        QString()}));
        content::DeckInfo expected = current;
        expected.quartets = 10;
        QCOMPARE(*info, expected);
    }

    // An SVG of thousands of large overlapping transparent shapes, small
    // in bytes, would take minutes to draw: it is drawn off the window's
    // thread, and "Zrušit" stops it at the next shape, the quartet as it was.
    void heavySvgCancelled()
    {
        QString svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"3000\">\n";
        QRandomGenerator random(7);
        for (int i = 0; i < 19000; ++i) {
            svg += "<polygon fill-opacity=\"0.3\" fill=\"#" + QString::number(random.bounded(0x1000000), 16) + "\" points=\"";
            for (int p = 0; p < 36; ++p)
                svg += QStringLiteral("%1,%2 ").arg(random.bounded(4000)).arg(random.bounded(3000));
            svg += "\"/>\n";
        }
        svg += "</svg>\n";
        QFile file(m_dir.filePath("tezky.svg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(svg.toUtf8());
        file.close();

        m_window->showQuartet(3);
        const Quartet before = m_window->document()->quartet(3);
        m_window->setProgressDelay(0);
        CancelWhenShown cancel(m_window.get(), 0);
        m_chooser->pictures << file.fileName();
        ModalWatcher none;
        QTest::mouseClick(m_window->preview()->pictureSlot(0), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(cancel.clicked);
        QCOMPARE(m_window->document()->quartet(3), before);
        QVERIFY(!m_window->isWindowModified());
        QVERIFY(none.boxes.isEmpty());
        QVERIFY(m_window->findChild<QProgressDialog *>() == nullptr);
    }

    // Saving a deck file to share, cancelled, leaves the deck file there
    // byte for byte and the deck's folder as it was.
    void shareCancelled()
    {
        // A song of the deck's own (noise, that packs badly) makes the deck
        // file large enough to take a while.
        {
            QFile song(m_folder + "/snd/song.wav");
            QVERIFY(song.open(QIODevice::WriteOnly));
            QByteArray noise(16 << 20, Qt::Uninitialized);
            QRandomGenerator(19).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
            QCOMPARE(song.write(noise), noise.size());
        }
        const QString deckFile = m_dir.filePath(QStringLiteral("zrušený.kvarteto"));
        const content::DeckInfo info{QStringLiteral("Svět"), QStringLiteral("Státy a vlajky"), QStringLiteral("Jana"),
                                     QStringLiteral("CC BY 4.0"), {}};
        m_chooser->infos = {info, content::DeckInfo{QStringLiteral("Jiný název"), {}, {}, {}, {}}};
        m_chooser->deckFiles = {deckFile, deckFile};
        QVERIFY(m_window->saveAsDeckFile());
        const QByteArray saved = readAll(deckFile);
        QVERIFY(!saved.isEmpty());
        const auto before = fingerprint(m_folder);

        m_window->setProgressDelay(0);
        CancelWhenShown cancel(m_window.get(), 0);
        QVERIFY(!m_window->saveAsDeckFile());
        QVERIFY(cancel.clicked);
        QCOMPARE(readAll(deckFile), saved);
        QCOMPARE(fingerprint(m_folder), before);
        QVERIFY2(m_window->messageLabel()->text().contains("zrušené"), qPrintable(m_window->messageLabel()->text()));
    }

    // "Uložit jako balíček pro sdílení" writes one deck file: the deck, its pictures, deck.ini and a logo of
    // the title. Opened again, the deck file is edited in place: a save writes it anew, a save that cannot
    // be made leaves it as it was, and "Hrát" plays the file.
    void shareAsOneFile()
    {
        typeCaption(0, "Tirana!");
        content::DeckInfo details{QStringLiteral("Kraje ČR"), QStringLiteral("Krajská města"),
                                  QStringLiteral("Jana Nováková"), QStringLiteral("CC BY 4.0"), {}};
        details.description = QStringLiteral("Poznáš kraje?\n<b>Tučně</b> ne.");
        m_chooser->infos = {details};
        const QString deckFile = m_dir.filePath(QStringLiteral("sdílené/Kraje ČR.kvarteto"));
        QVERIFY(QDir().mkpath(QFileInfo(deckFile).path()));
        m_chooser->deckFiles = {deckFile};
        QVERIFY(m_window->saveAsDeckFile());
        // Offered in the user's own decks folder, where the game's shelf finds it.
        QCOMPARE(m_chooser->suggestedDeckFile, QDir(content::ownDecksFolder()).filePath(QStringLiteral("Kraje ČR.kvarteto")));
        QVERIFY(!m_window->isWindowModified());
        QVERIFY(m_window->windowTitle().contains(deckFile));

        {
            const content::ContentRoot shared = content::ContentRoot::openDeck(deckFile, content::ContentRoot());
            QCOMPARE(shared.info().title, QStringLiteral("Kraje ČR"));
            QCOMPARE(shared.info().date, QDate::currentDate().toString(Qt::ISODate));
            QCOMPARE(QImage(shared.filePath(content::LogoPicture)).size(), content::LogoSize);
            QVERIFY(shared.read(content::DeckFile, base::MaxDeckBytes).bytes.contains("Tirana!"));
            // Its own help page, from the pupils' description, the teacher's markup shown as text
            // (windows-1250); its own result pictures, from its big pictures.
            const QByteArray help = shared.read(content::HelpPage, base::MaxHelpPageBytes).bytes;
            QVERIFY2(help.contains("<h1>Kraje \xc8R</h1>"), help.constData());
            QVERIFY(help.contains("<p>Pozn\xe1\x9a kraje?</p>\r\n<p>&lt;b&gt;Tu\xe8n\xec&lt;/b&gt; ne.</p>"));
            QCOMPARE(shared.folderOf(content::HelpPage), shared.deckFolder() + u'/');
            QCOMPARE(shared.info().description, details.description);
            for (int n = 1; n <= content::ResultPictureCount; ++n)
                QCOMPARE(shared.folderOf(content::resultPictureFile(n)), shared.deckFolder() + u'/');
            QCOMPARE(shared.read(content::resultPictureFile(1), base::MaxPictureBytes).bytes,
                     shared.read(content::pictureFile(m_window->document()->quartet(1).Pictures[0]), base::MaxPictureBytes).bytes);
            // Only what the deck uses: the shipped buttons and sounds stay with the game.
            QVERIFY(!QFileInfo::exists(shared.deckFolder() + "/img/bnext.bmp"));
            QVERIFY(!QFileInfo::exists(shared.deckFolder() + "/snd/spravne.wav"));
        }

        QVERIFY(m_window->openFolder(deckFile));
        QCOMPARE(m_window->deckFile(), deckFile);
        QCOMPARE(m_window->doneLabel()->text(), QString("Hotovo 89 kvartet"));
        QCOMPARE(m_window->preview()->captionEdit(0)->text(), QString("Tirana!"));
        typeCaption(1, "Albánie!");
        QVERIFY(m_window->save());
        {
            const content::ContentRoot shared = content::ContentRoot::openDeck(deckFile, content::ContentRoot());
            QVERIFY(shared.read(content::DeckFile, base::MaxDeckBytes).bytes.contains("Alb\xe1nie!")); // windows-1250
        }

        // A picture of the deck gone from under the editor: the save says so, and the deck file stays whole.
        const QByteArray before = readAll(deckFile);
        const QString picture = m_window->document()->folder() + "/obj/"
                                + m_window->document()->quartet(2).Pictures[0] + ".jpg";
        QVERIFY(QFile::remove(picture));
        typeCaption(1, "Ne");
        {
            ModalWatcher watcher;
            QVERIFY(!m_window->save());
            QTRY_COMPARE(watcher.boxes.size(), 1);
            QVERIFY2(watcher.boxes[0].text.contains("chybí"), qPrintable(watcher.boxes[0].text));
        }
        QCOMPARE(readAll(deckFile), before);

        QString deck;
        m_window->setGameStarter([&](const QString &, const QString &played) {
            deck = played;
            return true;
        });
        typeCaption(1, "Albánie");
        QVERIFY(QFile::copy(m_folder + "/obj/" + m_window->document()->quartet(2).Pictures[0] + ".jpg", picture));
        QVERIFY(m_window->play());
        QCOMPARE(deck, deckFile);
    }
    // A member name of a deck file that reads as markup is quoted as it is in the error box, which keeps a
    // size that fits the screen.
    void markupInAMemberNameIsShownAsText()
    {
        const QString deckFile = m_dir.filePath("Značky.kvarteto");
        QFile file(deckFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(formats::zipArchiveBytes({{QStringLiteral("obj/data.csv"), QByteArray("a;A;b;B;c;C;d;D;e;E\r\n")},
                                              {QStringLiteral("../<img src=x width=4000 height=4000><b>x</b>"), "x"}}));
        file.close();
        ModalWatcher watcher;
        QVERIFY(!m_window->openFolder(deckFile));
        QCOMPARE(watcher.boxes.size(), 1);
        QVERIFY2(watcher.boxes[0].text.contains("nebezpečným jménem „../<img src=x width=4000 height=4000><b>x</b>“"),
                 qPrintable(watcher.boxes[0].text));
        QCOMPARE(watcher.boxes[0].format, Qt::PlainText);
        QVERIFY(watcher.boxes[0].size.width() < 1024 && watcher.boxes[0].size.height() < 400);
    }
};

QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
