#pragma once
// Greys an image out and back. The grey material uses the shader "Custom/UGUI/DefaultGray" and is
// shared, made on first use; when the renderer has no such shader the image gets no material
// (nothing is cached, the next call tries again) and nothing is logged.

#include <memory>

#include "engine/ui/Image.h"
#include "engine/ui/Material.h"

namespace nomlet {

class UIImageGray {
public:
    static constexpr const char* kShader = "Custom/UGUI/DefaultGray";

    static void SetGray(Image* image);
    static void SetDefault(Image* image);

private:
    static std::shared_ptr<const Material> grayMat;
};

} // namespace nomlet
