// The stand-in card pictures: for each card of the set its full artwork ("cards/art/<id>.png", the card
// front's illustration) and its thumbnail ("cards/thumbs/<id>.png", 128 x 192, the shop row's small card),
// made from the baked portrait of the card's monster. A base card shows the monster on a plain field of its
// own colour; each alternate edition redraws it in its style (pop comic, rain woodblock, stained glass,
// porcelain, woodcut, surreal), so that no two cards share a picture.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace assetgen {

struct CardArtEntry {
    std::string_view id;     // the card id
    std::string_view base;   // the species whose portrait it shows
    std::string_view style;  // "" for a base card
};

// Every card of the set, base cards first, then the alternates.
extern const std::array<CardArtEntry, 25> CARD_ART;

constexpr int CARD_ART_W = 352, CARD_ART_H = 368;  // the shape of the card front's picture
constexpr int CARD_THUMB_W = 128, CARD_THUMB_H = 192;

// Writes both pictures of every card under folder/cards/ from folder/cards/portraits/<base>.png. A card
// whose portrait is missing or unreadable gets no pictures (its readers show their fallbacks) and counts in
// `missing`. False, with the reason, when a file cannot be written.
bool write_card_art(const std::string& folder, int& written, int& missing, std::string& error);

}  // namespace assetgen
