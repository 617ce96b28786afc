// kgfx_shadergen: expands the uber-shader templates into one file per flag word.
//
//   kgfx_shadergen <vertex template> <fragment template> <out dir> <word>...
//
// writes <out dir>/vs_uber_<word>.bin and fs_uber_<word>.bin. In a template, the lines
// "#if <condition>", "#elif <condition>", "#else" and "#endif" choose which lines a
// variant keeps; a condition is made of FLAG(<number>) (true when the word has any of
// those bits), !, &&, || and parentheses. Every other line is copied unchanged, so each
// variant declares exactly the uniforms it uses. The template's first line (the
// "//!kgfx ..." stage line) stays first.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Recursive descent over one condition.
class Condition {
public:
    // The text is kept by reference and must outlive the object. expand() builds and evaluates a
    // Condition within one expression, so the temporary substring it passes still exists.
    Condition(const std::string& text, uint32_t word) : s_(text), word_(word) {}

    // Returns whether the whole text parsed and puts the result in value. Leftover text is an
    // error, so "FLAG(1) FLAG(2)" is rejected. An object serves one call, because pos_ is not
    // rewound.
    bool evaluate(bool& value)
    {
        value = orExpr();
        skipSpace();
        return ok_ && pos_ == s_.size();
    }

private:
    void skipSpace()
    {
        while (pos_ < s_.size() && std::isspace((unsigned char)s_[pos_]))
            ++pos_;
    }
    // Consumes token if it comes next after any blanks; otherwise only the blanks are consumed and
    // the caller can try another token.
    bool take(const char* token)
    {
        skipSpace();
        const std::string t(token);
        if (s_.compare(pos_, t.size(), t) != 0)
            return false;
        pos_ += t.size();
        return true;
    }
    // Precedence comes from the call depth: orExpr calls andExpr, which calls unary, so ! binds
    // tighter than && and && tighter than ||.
    bool orExpr()
    {
        bool v = andExpr();
        // The new operand is called first so that its text is consumed even when v is already
        // true. Written as "v || andExpr()", a true left side would leave the rest unread and
        // evaluate() would report an error.
        while (take("||"))
            v = andExpr() || v;
        return v;
    }
    bool andExpr()
    {
        bool v = unary();
        // Same order as in orExpr: a false left side must not skip the text of the right one.
        while (take("&&"))
            v = unary() && v;
        return v;
    }
    bool unary()
    {
        if (take("!"))
            return !unary();
        if (take("(")) {
            const bool v = orExpr();
            if (!take(")"))
                ok_ = false;
            return v;
        }
        if (take("FLAG")) {
            if (!take("(")) {
                ok_ = false;
                return false;
            }
            skipSpace();
            const char* start = s_.c_str() + pos_;
            char* end = nullptr;
            // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so FLAG(010) tests
            // the bit of value 8.
            const unsigned long bits = std::strtoul(start, &end, 0);
            if (end == start) {
                ok_ = false;
                return false;
            }
            pos_ += (size_t)(end - start);
            if (!take(")"))
                ok_ = false;
            // One shared bit is enough: with word 5, FLAG(6) is true through the bit of value 4.
            // FLAG(0) is false for every word.
            return (word_ & bits) != 0;
        }
        ok_ = false;
        return false;
    }

    const std::string& s_;
    uint32_t word_;
    size_t pos_ = 0;
    bool ok_ = true;
};

std::string trimLeft(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

// Matches prefix only as a whole word, followed by a blank or the end of the line. "#ifdef X" is
// therefore not taken for "#if" and counts as an ordinary line.
bool startsWith(const std::string& s, const char* prefix)
{
    const std::string p(prefix);
    return s.compare(0, p.size(), p) == 0 && (s.size() == p.size() || std::isspace((unsigned char)s[p.size()]));
}

struct Level {
    bool parentActive;
    bool taken;   // a branch of this #if was kept already
    bool active;  // lines are kept now
    bool sawElse;
};

// Walks the template once with a stack of open #if blocks. On failure it prints the reason and
// returns false, and out may then hold part of the text.
bool expand(const std::string& path, const std::vector<std::string>& lines, uint32_t word, const std::string& header,
            std::string& out)
{
    std::vector<Level> stack;
    bool active = true;
    out.clear();
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const std::string t = trimLeft(line);
        const auto fail = [&](const char* what) {
            std::fprintf(stderr, "%s:%zu: %s\n", path.c_str(), n + 1, what);
            return false;
        };
        bool value = false;
        if (startsWith(t, "#if")) {
            // Conditions inside dropped branches are parsed too, so a syntax error is reported
            // whatever the flag word is.
            if (!Condition(t.substr(3), word).evaluate(value))
                return fail("a condition that does not parse");
            stack.push_back(Level{active, active && value, active && value, false});
            active = stack.back().active;
        } else if (startsWith(t, "#elif")) {
            if (stack.empty() || stack.back().sawElse)
                return fail("#elif without #if");
            if (!Condition(t.substr(5), word).evaluate(value))
                return fail("a condition that does not parse");
            Level& l = stack.back();
            // active is computed before taken is updated, or the branch would block itself. With
            // word 3, "#if FLAG(1)" is kept, so a following "#elif FLAG(2)" is dropped although
            // its condition holds.
            l.active = l.parentActive && !l.taken && value;
            l.taken = l.taken || l.active;
            active = l.active;
        } else if (startsWith(t, "#else")) {
            if (stack.empty() || stack.back().sawElse)
                return fail("#else without #if");
            Level& l = stack.back();
            l.sawElse = true;
            l.active = l.parentActive && !l.taken;
            l.taken = true;
            active = l.active;
        } else if (startsWith(t, "#endif")) {
            if (stack.empty())
                return fail("#endif without #if");
            active = stack.back().parentActive;
            stack.pop_back();
        } else if (active) {
            out += line;
            out += '\n';
            if (n == 0)
                out += header;
        }
    }
    if (!stack.empty()) {
        std::fprintf(stderr, "%s: #if without #endif\n", path.c_str());
        return false;
    }
    return true;
}

bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "kgfx_shadergen: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Drops the carriage return of CRLF templates, so the variants end their lines with a
        // plain newline.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty() || lines[0].compare(0, 8, "//!kgfx ") != 0) {
        std::fprintf(stderr, "%s: the first line must be the \"//!kgfx <stage>\" line\n", path.c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write error that shows up late is still caught by the test
    // below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "kgfx_shadergen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: kgfx_shadergen <vertex template> <fragment template> <out dir> <word>...\n");
        return 2;
    }
    const std::string templates[2] = {argv[1], argv[2]};
    const char* const prefixes[2] = {"vs_uber_", "fs_uber_"};
    const std::string outDir = argv[3];
    std::vector<std::string> lines[2];
    for (int s = 0; s < 2; ++s)
        if (!readLines(templates[s], lines[s]))
            return 1;

    for (int i = 4; i < argc; ++i) {
        char* end = nullptr;
        const unsigned long word = std::strtoul(argv[i], &end, 10);
        // Refuses an empty argument, trailing characters and, where unsigned long is wider, values
        // beyond 32 bits. Files of earlier words are already written by then.
        if (!*argv[i] || *end || word > 0xFFFFFFFFul) {
            std::fprintf(stderr, "kgfx_shadergen: %s is not a flag word\n", argv[i]);
            return 2;
        }
        for (int s = 0; s < 2; ++s) {
            // The name uses the parsed number, not the argument's spelling: 007 gives vs_uber_7.
            const std::string name = prefixes[s] + std::to_string(word);
            const std::string header = "// " + name + ": made by kgfx_shadergen from " + baseName(templates[s]) +
                                       "; edit the template, not this file.\n";
            std::string text;
            if (!expand(templates[s], lines[s], (uint32_t)word, header, text))
                return 1;
            if (!writeFile(outDir + "/" + name + ".bin", text))
                return 1;
        }
    }
    return 0;
}
