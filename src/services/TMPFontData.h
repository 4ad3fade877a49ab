#pragma once
// One language's fonts and font materials, in a fixed order shared by all languages: entry i of
// every language stands for entry i of the authoring language. Plain data, part of
// LocalizationTMPFontData.

#include <filesystem>
#include <string>
#include <vector>

namespace nomlet {

// A font the text renderer can open: a name labels refer to and the file (with the face for
// collections such as .ttc).
struct FontAsset {
    std::string name;
    std::filesystem::path file;
    int faceIndex = 0;
};

// A look for text of one font (the shader that draws it).
struct FontMaterial {
    std::string name;
    std::string shader;
};

struct TMPFontData {
    std::string title; // ISO name of the language
    std::vector<FontAsset> fontAssets;
    std::vector<FontMaterial> fontMats;
};

} // namespace nomlet
