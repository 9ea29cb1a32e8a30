/*
 * Creates textures with a process-wide unique id and has the device drop the GPU copy when one
 * dies.
 */
#include "Engine/Canvas/Texture.h"

#include <atomic>

#include "Engine/Canvas/RenderDevice.h"

namespace Engine {

namespace {
// Starts at 1, so 0 remains the id of a texture not yet numbered.
std::atomic<std::uint64_t> g_NextTextureId{1};
}

std::shared_ptr<Texture> Texture::FromImage(Image image, std::string path) {
    // The constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<Texture> t(new Texture());
    t->_Image = std::move(image);
    t->SetPath(std::move(path));
    t->_Id = g_NextTextureId.fetch_add(1);
    return t;
}

Texture::~Texture() {
    if (_Device) _Device->Release(this);
}

} // namespace Engine
