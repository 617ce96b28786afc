// Texts whose single letters take several code points, shared by the text-editing tests.
#ifndef SKELDON_TESTS_SUPPORT_GRAPHEME_SAMPLES_H
#define SKELDON_TESTS_SUPPORT_GRAPHEME_SAMPLES_H

#include <string>

inline const std::string kEAcute = "e\xCC\x81";  // e + combining acute
inline const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // man ZWJ woman ZWJ girl
inline const std::string kFlag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";             // regional indicators F R

#endif
