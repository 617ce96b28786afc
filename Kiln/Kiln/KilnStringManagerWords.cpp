// The built-in vocabulary of each language: pronouns by gender, number words and ordinals.
#include "Kiln/KilnStringManager.h"

namespace Kiln {

namespace {

struct LanguageWords {
    char const* subject[3];
    char const* object[3];
    char const* possessive[3];
    char const* numbers[21];
    char const* ordinals[31];
};

LanguageWords const kEnglish = {
    {"he", "she", "it"},
    {"him", "her", "it"},
    {"his", "her", "its"},
    {"no",       "one",     "two",     "three",     "four",     "five",     "six",
     "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",   "thirteen",
     "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"},
    {"none",          "first",        "second",       "third",          "fourth",        "fifth",
     "sixth",         "seventh",      "eighth",       "ninth",          "tenth",         "eleventh",
     "twelfth",       "thirteenth",   "fourteenth",   "fifteenth",      "sixteenth",     "seventeenth",
     "eighteenth",    "nineteenth",   "twentieth",    "twenty-first",   "twenty-second", "twenty-third",
     "twenty-fourth", "twenty-fifth", "twenty-sixth", "twenty-seventh", "twenty-eighth", "twenty-ninth",
     "thirtieth"},
};

// The blanks around some of the longer ordinals are part of the words as translated.
LanguageWords const kGerman = {
    {"er", "sie", "es"},
    {"ihn", "ihr", "es"},
    {"sein", "ihr", "ihre"},
    {"nein",     "eins",     "zwei",     "drei",     "vier",     "fünf",     "sechs",
     "sieben",   "acht",     "neun",     "zehn",     "elf",      "zwölf",    "dreizehn",
     "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn", "zwanzig"},
    {"keine",
     "erste",
     "zweite",
     "dritte",
     "vierte",
     "fünfte",
     "sechste",
     "siebte",
     "achte",
     "neunte",
     "zehnte",
     "elfte",
     "zwölfte",
     " dreizehnte",
     " vierzehnte",
     " fünfzehnte",
     " sechzehnte",
     "siebzehnte",
     " achtzehnte",
     " neunzehnte",
     " zwanzigste",
     " einundzwanzigste",
     " zweiundzwanzigste",
     " dreiundzwanzigsten ",
     " vierundzwanzigste",
     " fünfundzwanzigste",
     " sechsundzwanzigste ",
     " siebenundzwanzigste",
     " achtundzwanzigste",
     " neunundzwanzigste",
     " dreißigste"},
};

// The ordinals 12, 19, 23 and 28 are the French words on purpose where the translation we
// were given had slips ("douzième vingt", "neuvième", "troisième", "vingt-huit").
LanguageWords const kFrench = {
    {"il", "elle", "ça"},
    {"lui", "elle", "ce"},
    {"son", "elle", "son"},
    {"non",  "un",    "deux",   "trois",    "quatre", "cinq",  "six",      "sept",     "huit",     "neuf", "dix",
     "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf", "vingt"},
    {"aucun",           "premier",         "deuxième",      "troisième",       "quatrième",      "cinquième",
     "sixième",         "septième",        "huitième",      "neuvième",        "dixième",        "onzième",
     "douzième",        "treizième",       "quatorzième",   "quinzième",       "seizième",       "dix-septième",
     "dix-huitième",    "dix-neuvième",    "vingtième",     "vingt et unième", "vingt-deuxième", "vingt-troisième",
     "vingt-quatrième", "vingt-cinquième", "vingt-sixième", "vingt-septième",  "vingt-huitième", "vingt-neuvième",
     "trentième"},
};

// The thirtieth is 第三十 on purpose: the translation we were given had 第二二十.
LanguageWords const kChinese = {
    {"他", "她", "它"},
    {"他", "她", "它"},
    {"他的", "她的", "它的"},
    {"没有", "一个", "二个", "三个", "四个", "五个", "六",   "七",   "八",   "九",  "十",
     "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十"},
    {"没有",     "第一个",   "第二个",   "第三个",   "第四个",   "第五个",   "第六",     "第七",
     "第八",     "第九",     "第十",     "第十一",   "第十二",   "第十三",   "第十四",   "第十五",
     "第十六",   "第十七",   "第十八",   "第十九",   "第二十",   "第二十一", "第二十二", "第二十三",
     "第二十四", "第二十五", "第二十六", "第二十七", "第二十八", "第二十九", "第三十"},
};

char const* const kFrenchMasculine[31] = {
    "aucun",           "premier",         "deuxième",      "troisième",       "quatrième",      "cinquième",
    "sixième",         "septième",        "huitième",      "neuvième",        "dixième",        "onzième",
    "douzième",        "treizième",       "quatorzième",   "quinzième",       "seizième",       "dix-septième",
    "dix-huitième",    "dix-neuvième",    "vingtième",     "vingt-et-unième", "vingt-deuxième", "vingt-troisième",
    "vingt-quatrième", "vingt-cinquième", "vingt-sixième", "vingt-septième",  "vingt-huitième", "vingt-neuvième",
    "trentième"};

char const* const kFrenchFeminine[31] = {
    "aucune",          "première",        "deuxième",      "troisième",       "quatrième",      "cinquième",
    "sixième",         "septième",        "huitième",      "neuvième",        "dixième",        "onzième",
    "douzième",        "treizième",       "quatorzième",   "quinzième",       "seizième",       "dix-septième",
    "dix-huitième",    "dix-neuvième",    "vingtième",     "vingt-et-unième", "vingt-deuxième", "vingt-troisième",
    "vingt-quatrième", "vingt-cinquième", "vingt-sixième", "vingt-septième",  "vingt-huitième", "vingt-neuvième",
    "trentième"};

template <std::size_t N>
StringManager::TextList words(char const* const (&list)[N])
{
    StringManager::TextList out;
    out.reserve(N);
    for (char const* word : list)
        out.emplace_back(word);
    return out;
}

}  // namespace

void StringManager::Init()
{
    // Exact, case-sensitive codes; every other code speaks English.
    LanguageWords const* chosen = &kEnglish;
    if (_language == "DE")
        chosen = &kGerman;
    else if (_language == "FR")
        chosen = &kFrench;
    else if (_language == "ZH")
        chosen = &kChinese;

    _subjectPronouns = words(chosen->subject);
    _objectPronouns = words(chosen->object);
    _possessivePronouns = words(chosen->possessive);
    _numberWords = words(chosen->numbers);
    _ordinalWords = words(chosen->ordinals);
    if (chosen == &kFrench) {
        _ordinalWordsMasculine = words(kFrenchMasculine);
        _ordinalWordsFeminine = words(kFrenchFeminine);
    }
}

}  // namespace Kiln
