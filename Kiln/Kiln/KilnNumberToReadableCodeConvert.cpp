/*
 * Maps unsigned numbers to strings of two-letter syllables and back, using one table that the
 * constructor builds. Five vowels times seventeen consonants give 85 syllables, indexed 0 to 84,
 * and the base is one less than the table size. GetCode and GetNumber derive that base in the same
 * way and must stay in step, as must the letter order, or codes already handed out would decode to
 * other numbers.
 */
#include "Kiln/KilnNumberToReadableCodeConvert.h"

namespace Kiln {

NumberToReadableCodeConvert::NumberToReadableCodeConvert()
{
    Init();
}

void NumberToReadableCodeConvert::Init()
{
    InitVowels();
    InitConsonants();
    GenerateDigits();
}

void NumberToReadableCodeConvert::InitVowels()
{
    const char* v = "AEIOU";
    vowels.assign(v, v + 5);
}

void NumberToReadableCodeConvert::InitConsonants()
{
    const char* c = "JMNRLBDGVZPTKFSCH";
    consonants.assign(c, c + 17);
}

void NumberToReadableCodeConvert::GenerateDigits()
{
    digits.clear();
    std::uint32_t index = 0;
    for (char v : vowels)
        for (char c : consonants) {
            const char syllable[2] = {c, v};
            digits[index++] = String(syllable, 2);
        }
}

String NumberToReadableCodeConvert::GetCode(unsigned int number) const
{
    // The last syllable is left out of the base, so it never appears in a code.
    const unsigned base = digits.size() > 1 ? unsigned(digits.size() - 1) : 0;
    String code;
    if (base < 2)
        return code;
    // A do-while, so that 0 still yields one syllable. For 85: 85 % 84 = 1 gives "MA", then 85 /
    // 84 = 1 gives "MA" again, hence "MAMA".
    do {
        code.Append(digits.at(number % base));
        number /= base;
    } while (number != 0);
    return code;
}

unsigned int NumberToReadableCodeConvert::GetNumber(String const& code) const
{
    const double base = digits.size() > 1 ? double(digits.size() - 1) : 0;
    double sum = 0;
    double weight = 1;
    for (String& piece : GetDigitsFromCode(code)) {
        sum += GetNumberFromDigit(piece) * weight;
        weight *= base;
    }
    // Summed as double because seven syllables already exceed 32 bits. The negated test also
    // catches infinity and NaN from very long codes, which must not reach the cast.
    if (!(sum < 4294967295.0))
        return 4294967295u;
    return static_cast<unsigned int>(sum);
}

std::vector<String> NumberToReadableCodeConvert::GetDigitsFromCode(String const& code) const
{
    std::vector<String> pieces;
    for (int i = 0; i + 1 < code.length(); i += 2)
        pieces.push_back(code.getSubString(i, 2));
    return pieces;
}

bool NumberToReadableCodeConvert::Validate(String const& code) const
{
    if (code.isEmpty() || code.length() % 2 != 0)
        return false;
    for (String& piece : GetDigitsFromCode(code))
        if (!IsValidDigit(piece))
            return false;
    return true;
}

// An unknown piece gives the same 0 as "JA"; Validate tells the two apart.
unsigned int NumberToReadableCodeConvert::GetNumberFromDigit(String& digit) const
{
    for (auto const& [index, syllable] : digits)
        if (syllable == digit)
            return index;
    return 0;
}

bool NumberToReadableCodeConvert::IsValidDigit(String& digit) const
{
    for (auto const& entry : digits)
        if (entry.second == digit)
            return true;
    return false;
}

}  // namespace Kiln
