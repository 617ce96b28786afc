// Ships drawn as text for the flight rules' tests: one character a cell, row by row, every
// tile with universal connectors all round, so that touching tiles are joined and an empty
// cell ('.') separates; the digits 0 to 3 are cabins that are the mixed tile (KQMixedTile.h)
// turned that many quarter turns. The bundle's tile catalogue gives the tiles their token slots.
#ifndef KQ_SHIP_SKETCH_H
#define KQ_SHIP_SKETCH_H

#include "KQMixedTile.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipTokenManager.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class ShipSketchFixture : public PlatformFixture {
protected:
    using Manager = KQ::ShipPartTypeManager;

    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->LoadAllFromFile("parts/types.yaml");
        ASSERT_TRUE(Manager::Get()->IsComplete());
    }
    void TearDown() override
    {
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // The tile type and rotation of a drawn character.
    static std::pair<const char*, int> legend(char c)
    {
        static std::map<char, std::pair<const char*, int>> const table = {
            {'E', {"engine", 0}},
            {'D', {"engineDouble", 0}},
            {'g', {"gun", 0}},
            {'h', {"gun", 1}},
            {'G', {"gunDouble", 0}},
            {'W', {"gunBidirect", 0}},
            {'b', {"battery2", 0}},
            {'B', {"battery3", 0}},
            {'C', {"cabin", 0}},
            {'V', {"cabinVIP", 0}},
            {'P', {"alienGun", 0}},
            {'N', {"alienEngine", 0}},
            {'Y', {"alienSpec", 0}},
            {'Q', {"alienSpecGun", 0}},
            {'S', {"solar", 0}},
            {'K', {"catapult", 0}},
            {'H', {"cargo2", 0}},
            {'R', {"cargoSpec1", 0}},
            {'I', {"ingot", 0}},
            {'X', {"radioactive", 0}},
            {'A', {"artifactX", 0}},
            {'T', {"artifactI", 0}},
            {'t', {"artifactI", 1}},
            {'Z', {"explosive", 0}},
            {'z', {"booze", 0}},
            {'+', {"nothing", 0}},
            {'s', {"shield", 0}},
            {'M', {"cargoSpec1+cargo2", 0}},
            {'J', {"cargo2+battery2", 0}},
            {'e', {"gun+engine", 0}},
        };
        auto const it = table.find(c);
        return it == table.end() ? std::pair<const char*, int>{nullptr, 0} : it->second;
    }

    // The drawn ship, every cell of the rectangle in its plan, token slots made and empty:
    // the cargo cubes a hold starts with are taken out.
    static Ptr<KQ::Ship> sketch(std::vector<std::string> const& rows)
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = uint32_t(rows.empty() ? 0 : rows[0].size());
        plan->height = uint32_t(rows.size());
        for (uint32_t i = 0; i < plan->width * plan->height; ++i)
            plan->indices.insert(i);
        Ptr<KQ::Ship> s = new KQ::Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(plan);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) {
                char const drawn = rows[r][c];
                if (drawn >= '0' && drawn <= '3') {
                    s->GetSlot(int(c), int(r))->PutPart(MixedTile::Make(Manager::Get()->Get("cabin"), drawn - '0'));
                    continue;
                }
                auto const [type, rotation] = legend(drawn);
                if (!type)
                    continue;
                Ptr<KQ::ShipPart> part =
                    KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get(type), 3, 3, 3, 3, nullptr);
                part->SetSize(200, 200);
                part->setPartRotation(rotation);
                s->GetSlot(int(c), int(r))->PutPart(part);
            }
        s->CreateTokenSlots();
        s->GetTokenManager()->RemoveTokens(nullptr, KQ::Token::AnyToken, -1, true);
        return s;
    }
    static Ptr<KQ::ShipPart> at(KQ::Ship& s, int column, int row) { return s.GetPart(column, row); }
};

#endif
