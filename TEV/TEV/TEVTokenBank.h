// A pile of tokens on an area: it makes tokens of its texture or colour, takes tokens put
// into it, gives them out (an infinite bank never runs empty) and places them either in a
// grid that overlaps to fit the area or at random spots inside it. The bank holds a
// reference on each of its tokens, which are also its children; a token given out belongs
// to whoever took it, so it outlives the bank.
#ifndef TEV_TOKEN_BANK_H
#define TEV_TOKEN_BANK_H

#include "TEV/TEVArea.h"
#include "TEV/TEVToken.h"

#include <vector>

namespace TEV {

class TokenBank : public Area {
public:
    TokenBank();
    explicit TokenBank(Token::TokenColor colour);
    explicit TokenBank(Kiln::Texture* texture);
    ~TokenBank() override;
    KILN_CLASS_NAME(Area)

    // Places the tokens: a grid for an arranged bank, random spots otherwise.
    virtual void RecountPositions();

    // For tokens made later.
    void SetTokenTexture(Kiln::Texture* texture);
    void SetTokenColor(Token::TokenColor colour) { tokenColor = colour; }
    Token::TokenColor GetTokenColor() const { return tokenColor; }
    // The size the placement assumes; the tokens keep their own. The flag is kept only.
    void SetBasicVariables(float tokenWidth, float tokenHeight, bool flag);
    void SetBasicVariables();
    void SetPadding(float top, float left, float bottom, float right);
    void SetArranged(bool on) { arranged = on; }
    bool IsArranged() const { return arranged; }
    void SetInfinite(bool on) { infinite = on; }
    bool IsInfinite() const { return infinite; }
    void SetSingleLine(bool on) { singleLine = on; }
    bool IsSingleLine() const { return singleLine; }
    void SetBankSize(float width, float height);

    int GetTokenCount() const { return tokenCount; }
    bool IsEmpty() const { return tokenCount == 0; }
    // How many of the tokens it made are out.
    int GetTakenTokens() const { return created - tokenCount; }
    int GetCreatedTokens() const { return created; }
    int GetGridRows() const { return gridRows; }
    int GetGridColumns() const { return gridColumns; }

    void CreateTokens(int n);
    // A token of another bank leaves that bank first; one of this bank moves to the end.
    void PutToken(Token* token);
    void PutTokenNoRecountPosition(Token* token);
    void PutTokenToIndex(Token* token, int index, bool place);
    // The last token, out of the bank; null when there is none (an infinite bank makes one).
    Ptr<Token> TakeLastTokenNoRecountPosition();
    Ptr<Token> TakeToken();
    void DeleteTokens(int n);
    // A token that is not in the bank changes nothing.
    void RemoveToken(Token* token, bool place);
    // Every child goes, tokens or not.
    void RemoveAllTokens();
    Token* GetToken(int index) const;
    Token* GetLastToken() const;
    int GetIndexOfToken(const Token* token) const;

private:
    // The token leaves the bank that holds it, this one included.
    static void leaveBank(Token* token);
    void placeInGrid();
    void placeAtRandom();

    Ptr<Kiln::Texture> tokenTexture;
    int tokenCount = 0;
    std::vector<Ptr<Token>> tokens;
    float tokenWidth = 55.0f;
    float tokenHeight = 55.0f;
    Token::TokenColor tokenColor = Token::TOKEN_BLUE;
    float paddingTop = 0.0f;
    float paddingLeft = 0.0f;
    float paddingBottom = 0.0f;
    float paddingRight = 0.0f;
    int gridRows = 0;
    int gridColumns = 0;
    bool arranged = true;
    bool infinite = false;
    int created = 0;
    bool singleLine = false;
    bool basicFlag = false;
};

}  // namespace TEV

#endif
