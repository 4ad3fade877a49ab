#pragma once
// A material of a UI graphic: which shader draws it. Materials are shared by shader name
// (Material::ForShader), and a shader exists only when the renderer supports it: the shader
// library starts with the shaders every renderer draws ("UI/Default" and the grey
// "Custom/UGUI/DefaultGray"); a renderer may add or remove names. Main thread only.

#include <memory>
#include <string>
#include <string_view>

namespace nomlet {

class Material {
public:
    explicit Material(std::string shader) : shader_(std::move(shader)) {}
    const std::string& shader() const { return shader_; }

    // The shared material of a shader, or nullptr when the shader is not in the library.
    static std::shared_ptr<const Material> ForShader(std::string_view shader);

private:
    std::string shader_;
};

class ShaderLibrary {
public:
    static bool Has(std::string_view shader);
    static void Add(std::string shader);
    static void Remove(std::string_view shader);
    // Back to the shaders every renderer draws.
    static void Reset();
};

} // namespace nomlet
