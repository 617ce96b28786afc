// Draws the bundle's pictures: every "image" row of the asset list, by its recipe.
//
// Usage: kimage_gen ASSET_LIST OUTPUT_DIR --font FILE [--jobs N]
#include "Generate.h"
#include "ImageRecipes.h"

#include <memory>

int main(int argc, char** argv)
{
    return kbundle::GeneratorMain(argc, argv, "kimage_gen", "image", [](std::string const& font) {
        // FreeType faces are not shared between threads: one painter per thread.
        return kbundle::MakeAsset([font](kbundle::Asset const& a, std::string const& file, std::string& why) {
            thread_local std::unique_ptr<kbundle::TextPainter> text;
            if (!text)
                text = std::make_unique<kbundle::TextPainter>(font);
            if (!text->ready()) {
                why = "the font \"" + font + "\" cannot be opened";
                return false;
            }
            kbundle::Canvas canvas(1, 1);
            return kbundle::DrawAsset(a, *text, canvas, why) && kbundle::WriteImage(canvas, file, why);
        });
    });
}
