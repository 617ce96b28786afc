// A token type as game events and saved games store it, and the adventure cards' crew and
// cargo texts. Byte 0 picks the reader; the rest is its input. A type that reads whole must
// write back to the same bytes and read again to an equal type.
#include "FuzzTarget.h"

#include "KQTokens.h"

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

KQ::TokenType readTokenType(std::vector<unsigned char>& bytes, bool& whole)
{
    Kiln::BitStream stream(bytes.data(), unsigned(bytes.size()), false);
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    KQ::TokenType type;
    whole = type.Serialize(s) == Kiln::SERIALIZATION_OK;
    return type;
}

}  // namespace

SKELDON_FUZZ_TARGET(token_type)
{
    if (size < 1)
        return 0;
    std::string const rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        std::vector<unsigned char> bytes(rest.begin(), rest.end());
        bool whole = false;
        KQ::TokenType type = readTokenType(bytes, whole);
        if (!whole)
            return 0;
        Kiln::BitStream out;
        Kiln::BitStreamFormatter formatter(&out);
        Kiln::Serializer s(&formatter);
        s.writing = true;
        if (type.Serialize(s) != Kiln::SERIALIZATION_OK)
            std::abort();
        std::vector<unsigned char> again(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
        bool rereadWhole = false;
        if (!(readTokenType(again, rereadWhole) == type) || !rereadWhole)
            std::abort();
        // Whatever was read, the type answers its questions.
        (void)type.GetIconPath();
        (void)type.GetEyeCandyImgPath(type.crewType);
        break;
    }
    case 1:
        for (KQ::TokenType const& t : KQ::TokenType::GetCargoTokenTypes(Kiln::String(rest.c_str())))
            if (t.kind != KQ::Token::Cargo)
                std::abort();
        break;
    default: {
        Kiln::String const text(rest.c_str());
        std::vector<KQ::TokenType> const any = KQ::TokenType::GetCrewTokenTypes(text, true);
        std::vector<KQ::TokenType> const humans = KQ::TokenType::GetCrewTokenTypes(text, false);
        if (any.size() != humans.size())
            std::abort();
        (void)KQ::TokenType::GetHumansCnt(text);
        break;
    }
    }
    return 0;
}
