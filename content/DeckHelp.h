#pragma once

#include "content/DeckArchive.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace mapovnik {
struct Quartet;
}

// What a deck of its own brings in place of the game's geography: its help
// page, from what the teacher wrote for the pupils, and its result pictures,
// from its own big pictures.
namespace mapovnik::content {

// The deck's help page (help/help.htm): the game's help template with the
// deck's title and subtitle and its description for the pupils, one
// paragraph a line, then how the game is played. windows-1250, as the help
// pages are, characters it lacks written as character references; every
// text of the teacher's is shown as text, never as markup.
QByteArray deckHelpPageBytes(const DeckInfo &info);

// The ten result pictures (img/h01.jpg ... img/h10.jpg) of a deck whose big
// pictures are `quartets`' in the content folder `folder`: the big pictures
// of ten quartets spread over the deck, repeated when it has fewer. Empty
// when it has none.
QList<DeckMember> deckResultPictures(const QString &folder, const QList<Quartet> &quartets);

} // namespace mapovnik::content
