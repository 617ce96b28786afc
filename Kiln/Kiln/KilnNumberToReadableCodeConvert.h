// Numbers as short pronounceable codes of consonant-vowel syllables ("MAMA") and back,
// so people can read them out, type and compare them.
#ifndef KILN_NUMBER_TO_READABLE_CODE_CONVERT_H
#define KILN_NUMBER_TO_READABLE_CODE_CONVERT_H

#include "Kiln/KilnString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {

class NumberToReadableCodeConvert {
public:
    NumberToReadableCodeConvert();

    void Init();
    void InitVowels();
    void InitConsonants();
    // Syllable i is consonant + vowel, consonants varying fastest: 0 "JA", 1 "MA", 84 "HU".
    void GenerateDigits();

    // Base 84, least significant syllable first; 0 is "JA".
    String GetCode(unsigned int number) const;
    // Pieces that are not syllables count as 0; saturates at 4294967295.
    unsigned int GetNumber(String const& code) const;
    // Two-character pieces from the start; an odd last character is dropped.
    std::vector<String> GetDigitsFromCode(String const& code) const;
    // Non-empty, even length, and every piece one of the syllables (upper case).
    bool Validate(String const& code) const;
    unsigned int GetNumberFromDigit(String& digit) const;
    bool IsValidDigit(String& digit) const;

private:
    std::vector<char> vowels;
    std::vector<char> consonants;
    std::map<std::uint32_t, String> digits;
};

}  // namespace Kiln

#endif
