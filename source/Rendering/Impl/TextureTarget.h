#pragma once

#include <memory>

#include "Rendering/Interface/VulkanResources.h"

// An offscreen picture that steps draw into and sample from; the depth image exists once a depth-using step drew.
class _TextureTarget
{
public:
    ~_TextureTarget();

    void resize(IntVector2D const& size, VkFormat format);
    void discardContents();
    void ensureDepth();

    VulkanImage color;
    VulkanImage depth;
    // A window's image stores its rows from the top, unlike the targets; steps drawing into it flip the picture.
    bool rowsFromTop = false;
};
using TextureTarget = std::shared_ptr<_TextureTarget>;

TextureTarget createTextureTarget();
// A target over an image that another owner destroys, e.g. the swapchain's: the target leaves it alone.
TextureTarget borrowImageAsTarget(VulkanImage const& image, bool rowsFromTop);

// The vertices and indices of one quad over the whole viewport, shared by the full-screen steps.
struct FullscreenQuad
{
    VulkanBuffer vertexBuffer;
    VulkanBuffer indexBuffer;
};
std::shared_ptr<FullscreenQuad> getFullscreenQuad();
