/*
 * Turns MTL text into MtlMaterial entries and, on request, an entry into a scene material.
 * MtlLibrary::read loads a file and readText cuts it into lines; each becomes a Line of words with
 * positions, which MtlStatements::readLine applies to the newest entry. Entries, file names and
 * textures gather in the library across files, while the state of being inside a material lasts
 * for one file.
 */
#include "scene/mtl_reader.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/text_input.h"
#include "image/texture_file.h"
#include "scene/named_file.h"
#include "shading/PhongMaterial.h"
#include "scene/statement_words.h"
#include "shading/TexturedPhongMaterial.h"

namespace {

std::string inQuotes(std::string_view word) { return "\"" + std::string(word) + "\""; }

// A finite number filling the whole word.
bool parseNumber(std::string_view word, float& value) {
    // The finite test keeps an infinity or NaN out of the material's values.
    return statement_words::parseFloat(word, value) && std::isfinite(value);
}

// The words of one line, with their columns, and the rest of the line from
// any word on (for names, which may hold spaces).
class Line {
public:
    // The text and the file name are borrowed, not copied, so both must outlive the Line.
    Line(std::string_view text, const char* file, int number)
        : text(text), file(file), number(number), words(statement_words::wordsOf(text, 0, text.size())) {}

    std::size_t size() const { return words.size(); }
    std::string_view word(std::size_t i) const { return words[i].text; }
    SourcePosition at(std::size_t i) const {
        // Columns count from 1. An index past the last word gives the column just after the text,
        // so a missing value is reported at the line's end: for the line "Ns", at(1) is column 3.
        return SourcePosition{file, number, static_cast<int>((i < words.size() ? words[i].offset : text.size()) + 1)};
    }
    // Word i and everything after it up to a comment, without blanks at the ends.
    std::string_view restFrom(std::size_t i) const { return statement_words::wordsFrom(text, words, i); }

private:
    std::string_view text;
    const char* file;
    int number;
    std::vector<statement_words::Word> words;
};

}  // namespace

// Reads the statements of one file into its library.
class MtlStatements {
public:
    MtlStatements(MtlLibrary& library, const std::string& path) : library(library), path(path) {}

    void readLine(const Line& line) {
        if (line.size() == 0) return;
        const std::string_view keyword = line.word(0);
        if (keyword == "newmtl") {
            const std::string name(line.restFrom(1));
            CHECK_INPUT(!name.empty(), line.at(1), "\"newmtl\" needs a material name");
            // The size before push_back is the new entry's index. A repeated name moves the lookup
            // to the newer entry, while the earlier one stays in materials.
            library.latest[name] = library.materials.size();
            library.materials.push_back(MtlMaterial{});
            library.materials.back().name = name;
            inMaterial = true;
            return;
        }
        if (!inMaterial) return;  // before this file's first material: nothing to apply it to
        MtlMaterial& m = library.materials.back();
        if (keyword == "Kd") readColor(line, m.diffuse);
        if (keyword == "Ks") readColor(line, m.specular);
        if (keyword == "Ns") m.exponent = number(line, 1);
        if (keyword == "Ni") m.index = number(line, 1);
        // In "d -halo 0.5" the value is word 2. A bare "d -halo" has two words, so "-halo" itself
        // is read as the number and stops the program.
        if (keyword == "d") m.dissolve = number(line, line.size() > 2 && line.word(1) == "-halo" ? 2 : 1);
        // The opposite scale of "d": "Tr 0.25" stores a dissolve of 0.75. Both write the same
        // field, so the later statement wins.
        if (keyword == "Tr") m.dissolve = 1 - number(line, 1);
        // Each "illum" sets the flag anew, so a later one with another number turns the mirror off
        // again.
        if (keyword == "illum") m.mirror = number(line, 1) == 3;
        if (keyword == "map_Kd") m.texture = readTexture(line);
    }

private:
    float number(const Line& line, std::size_t i) const {
        CHECK_INPUT(i < line.size(), line.at(i), inQuotes(line.word(0)) + " needs a number");
        float value = 0;
        const bool read = parseNumber(line.word(i), value);
        CHECK_INPUT(read, line.at(i), "expected a number, found " + inQuotes(line.word(i)));
        return value;
    }

    // "r g b", or one number for all three. The spectral and CIE XYZ forms
    // are left alone.
    void readColor(const Line& line, Vec3f& color) const {
        if (line.size() > 1 && (line.word(1) == "spectral" || line.word(1) == "xyz")) return;
        const float r = number(line, 1);
        // "Kd 0.5" gives (0.5, 0.5, 0.5). Two numbers are not accepted: the third call of number()
        // stops at the end of the line.
        if (line.size() == 2) {
            color = Vec3f(r, r, r);
            return;
        }
        const float g = number(line, 2);
        const float b = number(line, 3);
        CHECK_INPUT(line.size() == 4, line.at(4), "a colour has three numbers, found more");
        color = Vec3f(r, g, b);
    }

    // The texture named after the map's options (-o, -s, -clamp, ...,
    // which are ignored).
    std::shared_ptr<const Texture> readTexture(const Line& line) {
        std::size_t i = 1;
        while (i < line.size() && line.word(i).size() > 1 && line.word(i)[0] == '-') {
            // These two options take a word that need not be a number, so it is skipped unread.
            // The others drop the numbers and on/off words that follow: in "map_Kd -s 2 2 1 -clamp
            // on wood.png", i goes from 1 to 5, then to 7, the file name.
            const bool oneWord = line.word(i) == "-imfchan" || line.word(i) == "-type";
            ++i;
            if (oneWord) {
                ++i;
                continue;
            }
            float unused;
            while (i < line.size() &&
                   (parseNumber(line.word(i), unused) || line.word(i) == "on" || line.word(i) == "off"))
                ++i;
        }
        const std::string name(line.restFrom(i));
        CHECK_INPUT(!name.empty(), line.at(i), "\"map_Kd\" needs a file name");
        const NamedFile located = locateNamedFile(name, path, true);
        CHECK_INPUT(located.found(), line.at(i),
                    "cannot open " + inQuotes(name) + ": no such file, tried " + located.triedText());
        // The same file under another name ("./a.png", "b/../a.png") is the same texture.
        std::error_code unknown;
        // When canonical fails it sets the error code and the key is of no use; the texture is
        // then neither looked up nor remembered, but still loaded below.
        const std::string key = std::filesystem::canonical(located.path, unknown).string();
        for (const auto& known : library.textures)
            if (!unknown && known.first == key) return known.second;
        TextureRead loaded = readTextureFile(located.path.c_str());
        CHECK_INPUT(loaded.texture != nullptr, line.at(i),
                    "cannot read the texture " + inQuotes(located.path) + ": " + loaded.error);
        // Ownership becomes shared here, between the library's list and every material entry that
        // names the file.
        std::shared_ptr<const Texture> shared(std::move(loaded.texture));
        if (!unknown) library.textures.emplace_back(key, shared);
        return shared;
    }

    MtlLibrary& library;
    const std::string& path;
    // Starts false for each file, so statements ahead of its first "newmtl" cannot change the last
    // material of a file read earlier.
    bool inMaterial = false;
};

void MtlLibrary::readText(const std::string& text, const std::string& path, const std::string& shownName) {
    // Positions carry a bare pointer to the file name. Each name is its own heap string, so that
    // pointer stays valid when names grows. It is stored first because the encoding check below
    // already needs it.
    names.push_back(std::make_unique<std::string>(shownName));
    files.push_back(shownName);
    MtlStatements statements(*this, path);
    const char* wide = wideEncoding(text);
    CHECK_INPUT(wide == nullptr, SourcePosition{names.back()->c_str()},
                std::string("is ") + wide + " text; save it as UTF-8");
    int number = 1;
    // With <=, a start equal to the size still yields one empty line, which readLine ignores; the
    // loop ends once line.next lies beyond the text.
    for (std::size_t start = 0; start <= text.size(); ++number) {
        const LineSpan line = lineFrom(text, start);
        statements.readLine(Line(std::string_view(text).substr(start, line.end - start), names.back()->c_str(), number));
        start = line.next;
    }
}

void MtlLibrary::read(const std::string& path, const std::string& shownName, const SourcePosition& namedAt) {
    // The temporary from openInput lives until the end of this full expression, so the file is
    // still held while readAllText reads it.
    const std::string text = readAllText(openInput(path.c_str(), nullptr, "material library", namedAt).get());
    readText(text, path, shownName);
}

const MtlMaterial* MtlLibrary::find(const std::string& name) const {
    const auto found = latest.find(name);
    return found == latest.end() ? nullptr : &materials[found->second];
}

std::string MtlLibrary::fileNames() const {
    std::string text;
    for (const std::string& file : files) text += (text.empty() ? "" : ", ") + inQuotes(file);
    return text;
}

std::unique_ptr<Material> MtlMaterial::makeMaterial() const {
    // A dissolve of 0.25 gives a transparency of 0.75 in each channel; at 1 or above it is 0, so
    // it cannot turn negative.
    const float clear = dissolve < 1 ? 1 - dissolve : 0;
    const Vec3f transparent(clear, clear, clear);
    // Only a mirror entry reflects, and its specular colour then serves as the reflective colour
    // too.
    const Vec3f reflective = mirror ? specular : Vec3f(0, 0, 0);
    if (texture != nullptr)
        return std::make_unique<TexturedPhongMaterial>(texture, diffuse, specular, exponent, transparent, reflective,
                                                       index);
    return std::make_unique<PhongMaterial>(diffuse, specular, exponent, transparent, reflective, index);
}
