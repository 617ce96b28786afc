/*
 * Builds one entry of a list of games as a textured panel holding an icon and a caption. A single
 * table, indexed by the kind, supplies both, and CaptionKey and IconPicture check the range before
 * they read it. The constructor goes through these two lookups, then turns the key into text with
 * the game's common texts.
 */
#include "KQSinglePlayerSession.h"

#include "KQGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(SinglePlayerSession, "SinglePlayerSession");

namespace single_session {
struct Look {
    const char* caption;
    const char* icon;
};
// The kind's number is the index, so the rows must stay in the order of EType: PASS_AND_PLAY is 2
// and takes the third row. A new kind needs its row at the same position; kKinds follows the table
// by itself.
constexpr Look kLooks[] = {
    {"campaign_map", "multiplayerMenu/icon_campaign.png"},
    {"campaign_mission", "multiplayerMenu/icon_campaign.png"},
    {"pass_and_play", "multiplayerMenu/icon_pass_and_play.png"},
    {"custom_game", "multiplayerMenu/icon_custom_game.png"},
    {"challenges", "multiplayerMenu/icon_void_relics.png"},
};
constexpr int32_t kKinds = int32_t(sizeof kLooks / sizeof kLooks[0]);
}  // namespace single_session

const char* SinglePlayerSession::CaptionKey(int32_t kind)
{
    return kind >= 0 && kind < single_session::kKinds ? single_session::kLooks[kind].caption : "";
}

Kiln::String SinglePlayerSession::IconPicture(int32_t kind)
{
    // Outside the kinds: the icons' folder alone, which shows no picture.
    return Kiln::String(kind >= 0 && kind < single_session::kKinds ? single_session::kLooks[kind].icon
                                                                   : "multiplayerMenu/");
}

SinglePlayerSession::SinglePlayerSession(EType kind) : kind(kind)
{
    TEV::MultiArea::SetSize(1520.0f, 110.0f);
    SetTexture("multiplayerMenu/session_ingame_singl.png");
    SetBgType(TEV::Area::BG_IMAGE);

    icon = new TEV::Area(IconPicture(kind).c_str(), TEV::Area::BG_IMAGE);
    icon->SetSize(148.0f, 54.0f);
    icon->SetPosition(30.0f, 28.0f);
    Add(Ptr<TEV::Component>(icon.Get()));

    Kiln::String text;
    const char* key = CaptionKey(kind);
    // An empty key, given for a kind outside the table, leaves the caption blank. Without a game
    // or its texts the key itself is shown.
    if (*key) {
        Game* game = GetZUDeze();
        Ptr<TEV::StringManager> texts = game ? game->GetCommonTexts() : nullptr;
        text = texts ? texts->GetText(Kiln::String(key)) : Kiln::String(key);
    }
    caption = new TEV::BMLabel("#roboto", 100.0f, 20.0f, 300.0f, 60.0f, text.c_str(), false);
    caption->SetFontSize2Scale(40);
    Add(Ptr<TEV::Component>(caption.Get()));
    caption->SetPosition(220.0f, 30.0f);
    caption->SetSize(460.0f, 50.0f);
    caption->SetColor(255, 200, 3, 255);
    caption->SetTextAutoresizing(true);
}

SinglePlayerSession::~SinglePlayerSession() = default;

}  // namespace KQ
