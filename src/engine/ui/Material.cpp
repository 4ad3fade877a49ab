/*
 * Keeps two process-wide tables: the names of the available shaders and one shared material per
 * shader name. A lookup consults the shader names first, then finds or creates the material.
 */
#include "engine/ui/Material.h"

#include <map>
#include <set>

namespace nomlet {

namespace {

std::set<std::string, std::less<>> DefaultShaders() { return {"UI/Default", "Custom/UGUI/DefaultGray"}; }

std::set<std::string, std::less<>>& Shaders() {
    static std::set<std::string, std::less<>> shaders = DefaultShaders();
    return shaders;
}

std::map<std::string, std::shared_ptr<const Material>, std::less<>>& Materials() {
    static std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials;
    return materials;
}

} // namespace

std::shared_ptr<const Material> Material::ForShader(std::string_view shader) {
    // Checked before the cache, because Remove leaves the cached material in place: a removed
    // shader yields nullptr, and adding it again yields the same material object as before.
    if (!ShaderLibrary::Has(shader)) return nullptr;
    auto& materials = Materials();
    auto it = materials.find(shader);
    if (it == materials.end()) it = materials.emplace(std::string(shader), std::make_shared<Material>(std::string(shader))).first;
    return it->second;
}

bool ShaderLibrary::Has(std::string_view shader) { return Shaders().contains(shader); }

void ShaderLibrary::Add(std::string shader) { Shaders().insert(std::move(shader)); }

void ShaderLibrary::Remove(std::string_view shader) {
    auto& shaders = Shaders();
    // Removing an unknown name does nothing.
    if (auto it = shaders.find(shader); it != shaders.end()) shaders.erase(it);
}

void ShaderLibrary::Reset() { Shaders() = DefaultShaders(); }

} // namespace nomlet
