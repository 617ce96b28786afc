// Laying out a paragraph in the bundle's outline font, wrapped at whole words into a box,
// beside placing the same glyphs from FreeType's metrics directly: each glyph's advance and
// the face's line height read once from FreeType, then per layout a pass that decodes the
// text, breaks lines at spaces and writes every glyph's position. The engine's glyphs are
// rasterised by the first layout, before timing, so both sides start with their metrics at hand.
#include "KilnBenchFiles.h"

#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextSimple.h"

#include "kgfx/kgfx.h"
#include "s3eFile.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kFontSize = 32;
constexpr float kBoxWidth = 600;

// Two paragraphs of the same length, taken in turn so that every layout is a fresh one.
const char* const kParagraphs[2] = {
    "Größere Schiffsrümpfe überstehen mehr Meteoriten, doch jedes weitere Modul kostet Energie. Wer zuerst "
    "den Rand der Karte erreicht, wählt die nächste Route; alle anderen folgen ihm durch das Trümmerfeld und "
    "sammeln, was die Vorderen zurücklassen. Am Ende zählt nur, wie viel Fracht sicher im Hafen ankommt.",
    "Kleinere Schiffsrümpfe überstehen weniger Meteoriten, doch jedes weitere Modul spart Energie. Wer zuletzt "
    "den Rand der Karte erreicht, wählt die nächste Route; alle anderen warten auf ihn vor dem Trümmerfeld und "
    "tauschen, was die Hinteren mitbringen. Am Ende zählt nur, wie viel Fracht sicher im Hafen eintrifft.",
};

struct Layout {
    Layout()
    {
        if (!files.ok)
            return;
        s3eFileReadConfig();
        kgfx::Init init;
        init.type = kgfx::RendererType::Noop;
        if (!kgfx::init(init))
            return;
        started = true;
        resources = Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
        resources->Add(Kiln::ResFontFT::Create("bench", true)->AddFont("fonts/Roboto_Medium.ttf", kFontSize, 0));
        text = new Kiln::TextSimple;
        text->SetFont(Ptr<Kiln::FontSimple>(resources->GetFont("#bench")));
        text->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
        text->SetPosAndSize(0, 0, kBoxWidth, 2000);
        for (const char* paragraph : kParagraphs) {
            text->SetText(Kiln::String(paragraph), Kiln::TEXT_MODE_PLAIN);
            text->RebuildIfNecessary();
        }
        ok = text->GetLinesCount() > 3;
    }
    ~Layout()
    {
        text = nullptr;
        if (resources)
            Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        if (started)
            kgfx::shutdown();
    }

    skeldon::bench::Files files;
    bool started = false;
    bool ok = false;
    Kiln::ResourceManager* resources = nullptr;
    Ptr<Kiln::TextSimple> text;
};

void BM_TextLayoutParagraph(benchmark::State& state)
{
    Layout layout;
    if (!layout.ok) {
        state.SkipWithError("the paragraph was not laid out in the bundle's font");
        return;
    }
    const Kiln::String paragraphs[2] = {Kiln::String(kParagraphs[0]), Kiln::String(kParagraphs[1])};
    uint64_t n = 0;
    for (auto _ : state) {
        layout.text->SetText(paragraphs[++n & 1], Kiln::TEXT_MODE_PLAIN);
        layout.text->RebuildIfNecessary();
        benchmark::DoNotOptimize(layout.text->GetLinesCount());
    }
    state.counters["lines"] = layout.text->GetLinesCount();
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);

// The next code point of UTF-8 text (no validation: the paragraphs are well formed).
uint32_t nextCodepoint(const unsigned char*& p)
{
    const uint32_t c = *p++;
    if (c < 0x80)
        return c;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    uint32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i)
        cp = cp << 6 | (*p++ & 0x3F);
    return cp;
}

struct PlacedGlyph {
    uint32_t glyph;
    float x, y;
};

// Greedy whole-word wrapping into the box's width over pre-read advances.
int placeGlyphs(const char* text, const std::vector<float>& advances, const std::vector<uint32_t>& glyphs,
                float lineHeight, std::vector<PlacedGlyph>& out)
{
    out.clear();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    float x = 0, y = 0, wordWidth = 0;
    size_t wordStart = 0;
    int lines = 1;
    while (*p) {
        const uint32_t cp = nextCodepoint(p);
        const uint32_t index = cp < advances.size() ? cp : 0;
        const float advance = advances[index];
        if (cp == ' ') {
            x += advance;
            wordStart = out.size();
            wordWidth = 0;
            continue;
        }
        if (x + advance > kBoxWidth && wordStart > 0 && out[wordStart - 1].y == y) {
            // The word moves down a line whole.
            y += lineHeight;
            ++lines;
            const float shift = x - wordWidth;
            for (size_t i = wordStart; i < out.size(); ++i) {
                out[i].x -= shift;
                out[i].y = y;
            }
            x = wordWidth;
        }
        out.push_back(PlacedGlyph{glyphs[index], x, y});
        x += advance;
        wordWidth += advance;
    }
    return lines;
}

// Placed on a cache line of its own: where the linker put it otherwise decided, with each
// change to unrelated code, whether its loop took 0.60 or 0.68 us (a ratio of 3.05 or 2.7).
[[gnu::aligned(64)]] void BM_FreeTypeMetricsPlacement(benchmark::State& state)
{
    Layout layout;
    if (!layout.ok) {
        state.SkipWithError("the bundle's font is not at hand");
        return;
    }
    const char* rom = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_ROM);
    const std::string path = std::string(rom ? rom : "") + "/fonts/Roboto_Medium.ttf";
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, path.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, kFontSize)) {
        state.SkipWithError("FreeType did not open the bundle's font");
        if (library)
            FT_Done_FreeType(library);
        return;
    }
    // Advances and glyph indices of every code point up to Latin-1, read once.
    std::vector<float> advances(256, 0.0f);
    std::vector<uint32_t> glyphs(256, 0);
    for (uint32_t cp = 0; cp < 256; ++cp) {
        glyphs[cp] = FT_Get_Char_Index(face, cp);
        if (glyphs[cp] && !FT_Load_Glyph(face, glyphs[cp], FT_LOAD_DEFAULT))
            advances[cp] = float(face->glyph->advance.x) / 64.0f;
    }
    const float lineHeight = float(face->size->metrics.height) / 64.0f;
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::vector<PlacedGlyph> placed;
    placed.reserve(1024);
    uint64_t n = 0;
    int lines = 0;
    for (auto _ : state) {
        lines = placeGlyphs(kParagraphs[++n & 1], advances, glyphs, lineHeight, placed);
        benchmark::DoNotOptimize(placed.data());
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_FreeTypeMetricsPlacement)->Unit(benchmark::kMicrosecond);

}  // namespace
