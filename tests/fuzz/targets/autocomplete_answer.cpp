// The game server's answer to a login search as the find-user field applies it: the bytes are
// the answer's body as JSON, the field has typed "alf" and belongs to user 5, who ignores
// user 9. The suggestions must come in ascending user id, never hold the field's own user or
// the ignored one, match the list's rows one for one, and any chosen row must be one of them.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"

#include "TEV/TEVRelation.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIStringAdapter.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>

namespace autocomplete_answer_fuzz {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

KQ::Game& SearchGame()
{
    static Ptr<KQ::Game> const game = [] {
        skeldon::fuzz::Home();
        Ptr<KQ::Game> made = new KQ::Game;
        Ptr<TEV::UserRelations> relations = new TEV::UserRelations;
        relations->GetRelationList(TEV::Relation::Ignored)[9] = new TEV::Relation(9, TEV::Relation::Ignored);
        made->AddDataProvider(relations.Get());
        return made;
    }();
    Kiln::SetCurrentGame(game.Get());
    return *game;
}

}  // namespace autocomplete_answer_fuzz

SKELDON_FUZZ_TARGET(autocomplete_answer)
{
    using namespace autocomplete_answer_fuzz;
    SearchGame();
    const int length = static_cast<int>(size > INT_MAX ? INT_MAX : size);
    const Ptr<Kiln::Config> body = Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), length);
    TEV::AutocompleteLoginResponseMessage answer;
    answer.Init(body.Get());
    Ptr<TEV::UserFindAutocomplete> field =
        new TEV::UserFindAutocomplete(TEV::UserFindAutocomplete::TYPE_NOT_IGNORED, 5, 255, 255, 255);
    field->SetText("alf");
    field->ProcessNetMessage(answer);
    // A second answer replaces the first.
    field->ProcessAutocompleteResponse(answer);
    const std::vector<int32_t>& ids = field->GetSuggestedIds();
    check(ids.size() == field->GetAdapter()->GetData().size());
    for (size_t i = 0; i < ids.size(); ++i) {
        check(ids[i] != 5 && ids[i] != 9);
        check(i == 0 || ids[i - 1] < ids[i]);
    }
    const int row = field->GetMatchedRow();
    check(row == -1 || (row >= 0 && size_t(row) < ids.size()));
    check(row == -1 || field->GetAdapter()->GetData()[size_t(row)] == Kiln::String("alf"));
    return 0;
}
