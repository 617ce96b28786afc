// Writes the bundle's particle-kit effect files and its layered PSD image: what the game
// plays and lays out, made from code so that nothing generated is committed.
//
// Usage: kfx_gen BUNDLE_DIR
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The platform looks bundle files up by their lower-case names.
bool WriteFile(const std::filesystem::path& root, std::string relative, const std::string& bytes)
{
    for (char& c : relative)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// ---- Effect files ----

// An emitter that bursts or streams round particles of one image.
std::string Emitter(const char* name, int shape, bool oneShot, int amount, int life, int speed, int range,
                    const char* colourFrom, const char* colourTo)
{
    int r0, g0, b0, r1, g1, b1;
    std::sscanf(colourFrom, "%d,%d,%d", &r0, &g0, &b0);
    std::sscanf(colourTo, "%d,%d,%d", &r1, &g1, &b1);
    char buf[2048];
    std::snprintf(buf, sizeof buf,
                  "      <PARTICLE NAME=\"%s\" ONE_SHOT=\"%d\" HANDLE_CENTERED=\"1\" BLENDMODE=\"4\" UNIFORM=\"1\" "
                  "ANGLE_TYPE=\"2\">\n"
                  "        <SHAPE_INDEX>%d</SHAPE_INDEX>\n"
                  "        <AMOUNT FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <LIFE FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <LIFE_VARIATION FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <BASE_SPEED FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <VELOCITY_VARIATION FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <EMISSION_RANGE FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <BASE_SIZE_X FRAME=\"0\" VALUE=\"0.5\"/>\n"
                  "        <SIZE_X_VARIATION FRAME=\"0\" VALUE=\"0.3\"/>\n"
                  "        <BASE_SPIN FRAME=\"0\" VALUE=\"90\"/>\n"
                  "        <VELOCITY_OVERTIME FRAME=\"0\" VALUE=\"1\"/>\n"
                  "        <VELOCITY_OVERTIME FRAME=\"1\" VALUE=\"0.2\"><CURVE LEFT_CURVE_POINT_X=\"0.6\" "
                  "LEFT_CURVE_POINT_Y=\"0.3\" "
                  "RIGHT_CURVE_POINT_X=\"1\" RIGHT_CURVE_POINT_Y=\"0.2\"/></VELOCITY_OVERTIME>\n"
                  "        <SCALE_X_OVERTIME FRAME=\"0\" VALUE=\"0.4\"/>\n"
                  "        <SCALE_X_OVERTIME FRAME=\"1\" VALUE=\"1.2\"/>\n"
                  "        <ALPHA_OVERTIME FRAME=\"0\" VALUE=\"1\"/>\n"
                  "        <ALPHA_OVERTIME FRAME=\"0.7\" VALUE=\"0.8\"/>\n"
                  "        <ALPHA_OVERTIME FRAME=\"1\" VALUE=\"0\"/>\n"
                  "        <RED_OVERTIME FRAME=\"0\" VALUE=\"%d\"/><RED_OVERTIME FRAME=\"1\" VALUE=\"%d\"/>\n"
                  "        <GREEN_OVERTIME FRAME=\"0\" VALUE=\"%d\"/><GREEN_OVERTIME FRAME=\"1\" VALUE=\"%d\"/>\n"
                  "        <BLUE_OVERTIME FRAME=\"0\" VALUE=\"%d\"/><BLUE_OVERTIME FRAME=\"1\" VALUE=\"%d\"/>\n"
                  "      </PARTICLE>\n",
                  name, oneShot ? 1 : 0, shape, amount, life, life / 4, speed, speed / 3, range, r0, r1, g0, g1, b0,
                  b1);
    return buf;
}

std::string LevelUpLibrary()
{
    return "<?xml version=\"1.0\"?>\n<EFFECTS>\n  <SHAPES>\n"
           "    <IMAGE URL=\"particles/levelup/flash.png\" WIDTH=\"64\" HEIGHT=\"64\" FRAMES=\"1\" INDEX=\"0\"/>\n"
           "  </SHAPES>\n"
           "  <EFFECT NAME=\"FlashBurst\" TYPE=\"0\" EFFECT_LENGTH=\"600\" END_BEHAVIOUR=\"1\">\n"
           "    <ANIMATION_PROPERTIES FRAMES=\"32\" WIDTH=\"128\" HEIGHT=\"128\" LOOPED=\"0\" ZOOM=\"1\"/>\n" +
           Emitter("Flash", 0, true, 24, 700, 160, 360, "255,240,160", "255,140,40") +
           Emitter("Glow", 0, false, 20, 400, 30, 360, "255,255,255", "255,220,120") + "  </EFFECT>\n</EFFECTS>\n";
}

std::string ExplosionsLibrary()
{
    return "<?xml version=\"1.0\"?>\n<EFFECTS>\n  <SHAPES>\n"
           "    <IMAGE URL=\"particles/explosions/spark.png\" WIDTH=\"32\" HEIGHT=\"32\" FRAMES=\"1\" INDEX=\"0\"/>\n"
           "    <IMAGE URL=\"particles/explosions/smoke.png\" WIDTH=\"64\" HEIGHT=\"64\" FRAMES=\"1\" INDEX=\"1\"/>\n"
           "  </SHAPES>\n"
           "  <FOLDER NAME=\"Explosion\">\n"
           "    <EFFECT NAME=\"Stylised 3\" TYPE=\"0\" EMISSION_TYPE=\"3\" EFFECT_LENGTH=\"3000\" "
           "END_BEHAVIOUR=\"0\">\n"
           "      <AREA_WIDTH FRAME=\"0\" VALUE=\"40\"/>\n      <AREA_HEIGHT FRAME=\"0\" VALUE=\"40\"/>\n" +
           Emitter("Sparks", 0, false, 40, 900, 220, 360, "255,230,120", "220,60,20") +
           Emitter("Smoke", 1, false, 8, 2000, 40, 360, "120,110,100", "40,40,40") +
           "    </EFFECT>\n  </FOLDER>\n</EFFECTS>\n";
}

// ---- The PSD image ----

struct Bytes {
    std::string b;
    void U8(uint8_t v) { b.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { U8(uint8_t(v >> 8)), U8(uint8_t(v)); }
    void U32(uint32_t v) { U16(uint16_t(v >> 16)), U16(uint16_t(v)); }
    void Raw(const std::string& s) { b += s; }
};

// PackBits: runs of repeated bytes, literal stretches in between, each at most 128 long.
std::string PackBits(const uint8_t* row, int w)
{
    std::string out;
    int i = 0;
    while (i < w) {
        int run = 1;
        while (i + run < w && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<char>(static_cast<int8_t>(1 - run)));
            out.push_back(static_cast<char>(row[i]));
            i += run;
            continue;
        }
        int lit = 1;
        while (i + lit < w && lit < 128 && !(i + lit + 1 < w && row[i + lit] == row[i + lit + 1]))
            ++lit;
        out.push_back(static_cast<char>(lit - 1));
        out.append(reinterpret_cast<const char*>(row + i), static_cast<size_t>(lit));
        i += lit;
    }
    return out;
}

struct Layer {
    std::string name;
    int left, top, width, height;
    bool alpha;
    bool hidden;
    uint8_t opacity;
    // Red, green, blue, alpha at (x, y) of the layer.
    uint32_t (*pixel)(int x, int y, int w, int h);
};

uint32_t PanelPixel(int x, int y, int w, int h)
{
    bool border = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
    uint8_t shade = static_cast<uint8_t>(40 + 60 * y / (h > 1 ? h - 1 : 1));
    return border ? 0xc8b070ffu
                  : (uint32_t(shade / 2) << 24 | uint32_t(shade) << 16 | uint32_t(shade + 40) << 8 | 0xe0u);
}

uint32_t TitlePixel(int x, int y, int w, int h)
{
    bool stripe = ((x / 8) + (y / 8)) % 2 == 0;
    (void)w, (void)h;
    return stripe ? 0xf0d890ffu : 0x806030ffu;
}

uint32_t ClosePixel(int x, int y, int w, int h)
{
    int dx = x - w / 2, dy = y - h / 2;
    bool inside = dx * dx + dy * dy <= (w / 2) * (w / 2);
    bool cross = inside && (std::abs(dx - dy) < 3 || std::abs(dx + dy) < 3);
    return !inside ? 0 : cross ? 0xffffffffu : 0xa53a3affu;
}

std::string PanelPsd()
{
    const int docW = 400, docH = 300;
    std::vector<Layer> layers = {
        {"Panel", 0, 0, docW, docH, true, false, 255, PanelPixel},
        {"Title", 40, 16, 320, 48, false, false, 255, TitlePixel},
        {"Close", 352, 8, 40, 40, true, true, 200, ClosePixel},
    };
    Bytes f;
    f.Raw("8BPS");
    f.U16(1);
    f.Raw(std::string(6, '\0'));
    f.U16(4);
    f.U32(docH);
    f.U32(docW);
    f.U16(8);
    f.U16(3);
    f.U32(0);
    f.U32(0);
    Bytes records, images;
    records.U16(static_cast<uint16_t>(layers.size()));
    for (const Layer& l : layers) {
        const int ids[] = {-1, 0, 1, 2};
        const int shifts[] = {0, 24, 16, 8};
        std::vector<std::string> channels;
        for (int c = l.alpha ? 0 : 1; c < 4; ++c) {
            Bytes ch;
            ch.U16(1);
            std::vector<std::string> rows;
            std::vector<uint8_t> row(static_cast<size_t>(l.width));
            for (int y = 0; y < l.height; ++y) {
                for (int x = 0; x < l.width; ++x)
                    row[static_cast<size_t>(x)] = static_cast<uint8_t>(l.pixel(x, y, l.width, l.height) >> shifts[c]);
                rows.push_back(PackBits(row.data(), l.width));
            }
            for (auto& r : rows)
                ch.U16(static_cast<uint16_t>(r.size()));
            for (auto& r : rows)
                ch.Raw(r);
            channels.push_back(ch.b);
            images.Raw(ch.b);
        }
        records.U32(static_cast<uint32_t>(l.top));
        records.U32(static_cast<uint32_t>(l.left));
        records.U32(static_cast<uint32_t>(l.top + l.height));
        records.U32(static_cast<uint32_t>(l.left + l.width));
        records.U16(static_cast<uint16_t>(channels.size()));
        for (size_t c = 0; c < channels.size(); ++c) {
            records.U16(static_cast<uint16_t>(static_cast<int16_t>(ids[c + (l.alpha ? 0 : 1)])));
            records.U32(static_cast<uint32_t>(channels[c].size()));
        }
        records.Raw("8BIMnorm");
        records.U8(l.opacity);
        records.U8(0);
        records.U8(l.hidden ? 2 : 0);
        records.U8(0);
        Bytes extra;
        extra.U32(0);
        extra.U32(0);
        // The name as a Pascal string padded to a multiple of 4 bytes.
        extra.U8(static_cast<uint8_t>(l.name.size()));
        extra.Raw(l.name);
        while (extra.b.size() % 4)
            extra.U8(0);
        records.U32(static_cast<uint32_t>(extra.b.size()));
        records.Raw(extra.b);
    }
    Bytes info;
    info.Raw(records.b);
    info.Raw(images.b);
    if (info.b.size() % 2)
        info.U8(0);
    f.U32(static_cast<uint32_t>(info.b.size() + 4 + 4));  // layer and mask information
    f.U32(static_cast<uint32_t>(info.b.size()));
    f.Raw(info.b);
    f.U32(0);  // global layer mask
    // The merged image: raw, one flat colour per channel.
    f.U16(0);
    for (int c = 0; c < 3; ++c)
        f.Raw(std::string(static_cast<size_t>(docW) * docH, static_cast<char>(80 + 40 * c)));
    return f.b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kfx_gen BUNDLE_DIR\n");
        return 2;
    }
    std::filesystem::path root(argv[1]);
    bool ok = WriteFile(root, "particles/levelup/levelUp.xml", LevelUpLibrary()) &&
              WriteFile(root, "particles/explosions.xml", ExplosionsLibrary()) &&
              WriteFile(root, "campaign/panel.psd", PanelPsd());
    if (!ok) {
        std::fprintf(stderr, "kfx_gen: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
