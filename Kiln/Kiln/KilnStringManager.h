// Kiln::StringManager: one string table (keys to localised texts, with an optional fallback
// table) and the message formatter that turns a text's bracketed tags into words about
// players, numbers, genders and lists, in the table's language.
//
// Lookups never fail: a missing key yields "There is no string with key: " and the key, and
// every formatting failure shows in the text itself.
#ifndef KILN_STRING_MANAGER_H
#define KILN_STRING_MANAGER_H

#include "Kiln/KilnPlayerI.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>
#include <vector>

namespace Kiln {

extern char const* const KILN_DEFAULT_LANGUAGE;

// The first string followed by the second.
String operator+(String first, String const& second);

class StringManager : public RefCount {
public:
    using PlayerList = std::vector<Ptr<KilnPlayerI>>;
    using TextList = std::vector<String>;
    using CreatePlayerFunc = KilnPlayerI* (*)();

    // The value of a number or decimal slot that no argument filled.
    static constexpr int kUnsetNumber = -32100;
    static constexpr float kUnsetDecimal = -32100.0f;
    // The names callers pass them by.
    static constexpr int FAKE_NULL_INT = kUnsetNumber;
    static constexpr float FAKE_NULL_FLOAT = kUnsetDecimal;
    // The deepest nesting of tags whose chosen leaf is formatted again; a leaf deeper than
    // that is shown as "???", the text of every other formatting failure.
    static constexpr int kMaxTagDepth = 32;
    // The most pictures one "[i(...)*n]" tag repeats, whatever the number.
    static constexpr int kMaxImageRepeat = 100;

    StringManager();
    explicit StringManager(String language);
    ~StringManager() override;
    StringManager(StringManager const&) = delete;
    StringManager& operator=(StringManager const&) = delete;

    // ---- The table (KilnStringManager.cpp) ---------------------------------------------------
    // (Re)fills the word tables from _language (KilnStringManagerWords.cpp).
    void Init();
    static void SetPlayerCreateFunc(CreatePlayerFunc func);
    // Merge a string table file: new keys are added, existing keys overwritten. False (table
    // unchanged) when the file cannot be read or parsed.
    bool LoadFromYaml(char const* path);
    bool LoadFromJson(char const* path);
    String GetText(String const& key) const;
    // Whether the table (or its fallback) holds the key.
    bool HasText(String const& key) const;
    void SetText(String const& key, String const& text);
    void SetFallback(StringManager* fallback);
    StringManager* GetFallback() const { return _fallback.Get(); }
    // The empty text for an empty table.
    String GetRandomString() const;
    TextList GetKeysList() const;
    String const& GetLanguage() const { return _language; }
    void SetLanguage(String const& language) { _language = language; }

    // The path prefix of a named table ("gameStrings" gives "localization_strings/
    // game_strings_"); empty for a name the application does not know.
    static String GetTablePathPrefix(String const& tableName);
    // The application's table loader: a table in the given language filled from root, the
    // prefix, the language and ".yaml", or from the English file when that does not exist
    // (except for tables without an English fallback). root is a drive such as "rom://", or
    // empty for the platform's own resolution. An unknown name or a missing file gives an
    // empty table, whose every lookup yields the missing-key text.
    static Ptr<StringManager> LoadTable(String const& tableName, String const& language, String const& root = String());
    // Merges the downloaded mission text files of the language ("ram://localization_strings/",
    // names holding "_" + language + ".yaml" after their first character), in listing order.
    // Nothing when the folder cannot be listed. How many files were merged.
    int LoadDownloadedMissionTexts(String const& language);

    // ---- Text utilities: ASCII case, byte by byte -------------------------------------------
    static String FirstUpper(String const& text);
    static String FirstLower(String const& text);
    static String AllUpper(String const& text);
    static String AllLower(String const& text);
    static String ConditionUpper(String const& text, bool firstUpper, bool allUpper);
    static String RomanNumber(int number, bool upper);

    // ---- The formatter (KilnStringManagerConvert.cpp) -----------------------------------------
    String Convert(String const& text, KilnPlayerI const* player0, KilnPlayerI const* player1,
                   KilnPlayerI const* player2, KilnPlayerI const* player3, KilnPlayerI const* player4, int number0,
                   int number1, int number2, int number3, int number4, float decimal0, float decimal1, float decimal2,
                   float decimal3, String const& text0, String const& text1, String const& text2, String const& text3,
                   bool flag0, bool flag1, bool flag2, bool flag3, PlayerList const& players,
                   TextList const& texts) const;
    String GetSignum(int number) const;
    String GetSignum(float number) const;

    // ---- Tag argument parsers (KilnStringManagerParsers.cpp) ----------------------------------
    void GetGenderLeafs(String const& argument, TextList& leaves) const;
    void GetBoolLeafs(String const& argument, TextList& leaves) const;
    void FillVectWithStrings(String const& argument, TextList& leaves) const;
    void GetIntLeafs(String const& argument, std::map<int, String>& items) const;
    void GetStringLeafs(String const& argument, std::map<String, String>& items) const;
    String GetCorrespondingString(int value, std::map<int, String> const& items) const;
    String GetStringFromVector(TextList const& list, String const& separator, String const& lastSeparator) const;
    String ParseAndCreateVectorPlayerString(String const& argument, PlayerList const& players) const;
    String ParseAndCreateVectorStringString(String const& argument, TextList const& texts) const;
    int SkipBracketInsides(String const& text, int pos) const;
    String StripEncapsulationgBrackets(String const& text) const;
    String CheckAndReplace(String const& text, String const& pattern, String const& replacement) const;

    // ---- Message overloads (KilnStringManagerMsg.cpp) -----------------------------------------
    // The parameters after the key fill the slots of their kind in order; raw strings are
    // texts; every other slot is unset.
    String Msg(String const& key) const;
    String Msg(String const& key, int number0) const;
    String Msg(String const& key, int number0, int number1) const;
    String Msg(String const& key, int number0, int number1, int number2) const;
    String Msg(String const& key, int number0, int number1, int number2, int number3) const;
    String Msg(String const& key, int number0, int number1, int number2, int number3, int number4) const;
    String Msg(String const& key, KilnPlayerI const* player0) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, int number2) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3, int number4) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3, int number4,
               int number5) const;
    String Msg(String const& key, KilnPlayerI const* player0, float decimal1) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, float decimal2) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
               int number3) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2, int number3,
               int number4, int number5) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, float decimal2,
               float decimal3) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
               String const& text3) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2, int number3,
               String const& text4) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, String const& text2,
               String const& text3) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, String text2) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1,
               KilnPlayerI const* player2) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, KilnPlayerI const* player2,
               int number3) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, KilnPlayerI const* player2,
               KilnPlayerI const* player3) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, KilnPlayerI const* player2,
               KilnPlayerI const* player3, int number4) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, KilnPlayerI const* player2,
               KilnPlayerI const* player3, KilnPlayerI const* player4) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, KilnPlayerI const* player2,
               KilnPlayerI const* player3, KilnPlayerI const* player4, int number5) const;
    String Msg(String const& key, KilnPlayerI const* player0, String const& text1) const;
    String Msg(String const& key, KilnPlayerI const* player0, String const& text1, String const& text2) const;
    String Msg(String const& key, KilnPlayerI const* player0, String const& text1, String const& text2,
               String const& text3) const;
    String Msg(String const& key, KilnPlayerI const* player0, String const& text1, String const& text2,
               String const& text3, String const& text4) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, String const& text2) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, String const& text2,
               String const& text3) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, String const& text2, String const& text3,
               String const& text4) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, String const& text3) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, String const& text3,
               String const& text4) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, int number2, int number3,
               String const& text4) const;
    String Msg(String const& key, KilnPlayerI const* player0, char const* text1) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, char const* text2, char const* text3) const;
    String Msg(String const& key, String const& text0, KilnPlayerI const* player1) const;
    String Msg(String const& key, String const& text0, KilnPlayerI* player1, KilnPlayerI* player2) const;
    String Msg(String const& key, String const& text0) const;
    String Msg(String const& key, String const& text0, String const& text1) const;
    String Msg(String const& key, String const& text0, String const& text1, String const& text2) const;
    String Msg(String const& key, String const& text0, String const& text1, String const& text2,
               String const& text3) const;
    String Msg(String const& key, String const& text0, int number1) const;
    String Msg(String const& key, String const& text0, String const& text1, int number2) const;
    String Msg(String const& key, int number0, String const& text1) const;
    String Msg(String const& key, int number0, String const& text1, String const& text2) const;
    String Msg(String const& key, int number0, String const& text1, String const& text2, String const& text3) const;
    String Msg(String const& key, int number0, String const& text1, String const& text2, String const& text3,
               String const& text4) const;
    String Msg(String const& key, int number0, int number1, String const& text2) const;
    String Msg(String const& key, int number0, int number1, String const& text2, String const& text3) const;
    String Msg(String const& key, int number0, int number1, String const& text2, String const& text3,
               String const& text4) const;
    String Msg(String const& key, char const* text0) const;
    String Msg(String const& key, char const* text0, char const* text1) const;
    String Msg(String const& key, char const* text0, char const* text1, char const* text2) const;
    String Msg(String const& key, char const* text0, char const* text1, char const* text2, char const* text3) const;
    String Msg(String const& key, int number0, char const* text1) const;
    String Msg(String const& key, int number0, int number1, char const* text2) const;
    String Msg(String const& key, bool flag0) const;
    String Msg(String const& key, bool flag0, bool flag1) const;
    String Msg(String const& key, int number0, bool flag1) const;
    String Msg(String const& key, PlayerList const& players0) const;
    String Msg(String const& key, int number0, PlayerList const& players1) const;
    String Msg(String const& key, int number0, int number1, PlayerList const& players2) const;
    String Msg(String const& key, String const& text0, PlayerList const& players1) const;
    String Msg(String const& key, KilnPlayerI const* player0, String const& text1, PlayerList const& players2) const;
    String Msg(String const& key, PlayerList& players0) const;
    String Msg(String const& key, KilnPlayerI* player0, PlayerList& players1) const;
    String Msg(String const& key, KilnPlayerI* player0, int number1, PlayerList& players2) const;
    String Msg(String const& key, TextList const& texts0) const;
    String Msg(String const& key, KilnPlayerI const* player0, TextList const& texts1) const;
    String Msg(String const& key, KilnPlayerI const* player0, int number1, TextList const& texts2) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, TextList const& texts2) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, int number2,
               TextList const& texts3) const;
    String Msg(String const& key, Gender gender0) const;
    String Msg(String const& key, Gender gender0, int number1) const;
    String Msg(String const& key, Gender gender0, int number1, int number2) const;
    String Msg(String const& key, String const& text0, Gender gender1) const;
    String Msg(String const& key, String const& text0, Gender gender1, Gender gender2) const;
    String Msg(String const& key, KilnPlayerI const* player0, KilnPlayerI const* player1, KilnPlayerI const* player2,
               KilnPlayerI const* player3, KilnPlayerI const* player4, int number0, int number1, int number2,
               int number3, int number4, float decimal0, float decimal1, float decimal2, float decimal3,
               String const& text0, String const& text1, String const& text2, String const& text3, bool flag0,
               bool flag1, bool flag2, bool flag3, PlayerList const& players, TextList const& texts) const;
    // Formats the given text itself, with no lookup.
    String MsgRaw(String const& text, KilnPlayerI const* player0);
    String MsgRaw(String const& text, KilnPlayerI const* player0, KilnPlayerI const* player1,
                  KilnPlayerI const* player2, KilnPlayerI const* player3, KilnPlayerI const* player4, int number0,
                  int number1, int number2, int number3, int number4, float decimal0, float decimal1, float decimal2,
                  float decimal3, String const& text0, String const& text1, String const& text2, String const& text3,
                  bool flag0, bool flag1, bool flag2, bool flag3, PlayerList const& players,
                  TextList const& texts) const;

    static CreatePlayerFunc _createKilnPlayerFunc;

    String _language;
    TextList _subjectPronouns;
    TextList _objectPronouns;
    TextList _possessivePronouns;
    TextList _numberWords;
    TextList _ordinalWords;
    TextList _ordinalWordsMasculine;
    TextList _ordinalWordsFeminine;

private:
    // The filled argument slots of one formatting call.
    struct Slots;
    String ConvertSlots(String const& text, Slots const& slots) const;
    String ExpandTag(String const& tag, bool firstUpper, bool allUpper, Slots const& slots) const;

    std::map<String, String> _texts;
    Ptr<StringManager> _fallback;
};

}  // namespace Kiln

#endif
