#include "shell/IntroScreen.h"

#include "content/ContentFiles.h"
#include "content/Random.h"
#include "game/GameScreen.h"
#include "platform/Desktop.h"
#include "platform/ErrorGuard.h"
#include "platform/PageWindow.h"
#include "shell/Backdrop.h"
#include "shell/Screens.h"

namespace mapovnik {

QPointer<TFormUvod> FormUvod;

TFormUvod::TFormUvod(QWidget *owner)
    : Screen(owner, QStringLiteral("FUvod"))
{
    setFont(screenFont(QStringLiteral("Georgia"), 13));

    Shape2 = new Frame(this, {443, 352, 137, 137}, Qt::black, QColor(255, 153, 0));
    Shape5 = new Frame(this, {26, 438, 404, 304});
    Shape1 = new Frame(this, {594, 430, 404, 304});
    Logo = new ImageControl(this, {0, 0, 630, 100});
    BClose = imageButton(this, {952, 8, 65, 65}, QStringLiteral("Ukončit program"));
    BInfo = imageButton(this, {791, 8, 65, 65}, QStringLiteral("Informace"));
    Obr4 = new ImageControl(this, {596, 432, 400, 300});
    Obr3 = new ImageControl(this, {28, 440, 400, 300});
    BHelp = imageButton(this, {871, 8, 65, 65}, QStringLiteral("Nápověda"));
    BStart = imageButton(this, {479, 388, 65, 65}, QStringLiteral("Začít hru"));
    Shape3 = new Frame(this, {26, 118, 404, 304});
    Obr1 = new ImageControl(this, {28, 120, 400, 300});
    Shape4 = new Frame(this, {594, 110, 404, 304});
    Obr2 = new ImageControl(this, {596, 112, 400, 300});

    connect(BClose, &ImageControl::clicked, this, guarded(this, &TFormUvod::BCloseClick));
    connect(BInfo, &ImageControl::clicked, this, guarded(this, &TFormUvod::BInfoClick));
    connect(BHelp, &ImageControl::clicked, this, guarded(this, &TFormUvod::BHelpClick));
    connect(BStart, &ImageControl::clicked, this, guarded(this, &TFormUvod::BStartClick));

    finishCreation([this] { FormCreate(); });
}

void TFormUvod::FormCreate()
{
    randomize();
    Logo->loadPicture(content::LogoPicture);
    BClose->loadPicture(content::CloseButton);
    BInfo->loadPicture(content::InfoButton);
    BHelp->loadPicture(content::HelpButton);
    BStart->loadPicture(content::StartButton);

    // Four different teasers out of 1..79, each drawn until it differs from
    // those before it.
    const int t1 = random(content::TeaserCount) + 1;
    int t2;
    do
        t2 = random(content::TeaserCount) + 1;
    while (t2 == t1);
    int t3;
    do
        t3 = random(content::TeaserCount) + 1;
    while (t3 == t1 || t3 == t2);
    int t4;
    do
        t4 = random(content::TeaserCount) + 1;
    while (t4 == t1 || t4 == t2 || t4 == t3);

    Obr1->loadPicture(content::teaserFile(t1));
    Obr2->loadPicture(content::teaserFile(t2));
    Obr3->loadPicture(content::teaserFile(t3));
    Obr4->loadPicture(content::teaserFile(t4));
}

void TFormUvod::BStartClick()
{
    createGameScreen(this);
}

void TFormUvod::BHelpClick()
{
    OpenPage(this, content::HelpPage);
}

void TFormUvod::BInfoClick()
{
    OpenPage(this, content::InfoPage);
}

void TFormUvod::BCloseClick()
{
    close();
}

bool TFormUvod::FormCloseQuery()
{
    const int answer = AskDialog(this, QStringLiteral("Dotaz"), QStringLiteral("Ukončit program?"),
                                 DialogKind::Confirmation, mbYes | mbNo, mrYes, 0);
    return answer == mrYes;
}

void TFormUvod::FormClose()
{
    FormUvod = nullptr;
    if (FormBg)
        FormBg->close();
}

} // namespace mapovnik
