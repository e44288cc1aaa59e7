/*
 * Manages the images that render steps draw into, and the quad they share for full-screen passes.
 * A target owns its colour and optional depth image and hands them to the context for deferred
 * destruction, as commands already submitted may still use them; a borrowed target gives up its
 * colour image first. The depth image appears with ensureDepth and then follows each resize.
 */
#include "Rendering/Impl/TextureTarget.h"

#include <cstring>

#include "Rendering/Impl/VulkanContext.h"

namespace
{
    constexpr VkFormat DepthFormat = VK_FORMAT_D32_SFLOAT;
}

TextureTarget createTextureTarget()
{
    return std::make_shared<_TextureTarget>();
}

TextureTarget borrowImageAsTarget(VulkanImage const& image, bool rowsFromTop)
{
    // Clearing the colour image before the delete hides it from the destructor. A depth image
    // added by ensureDepth belongs to the target and is still destroyed.
    auto result = TextureTarget(new _TextureTarget(), [](_TextureTarget* target) {
        target->color = VulkanImage();
        delete target;
    });
    result->color = image;
    result->rowsFromTop = rowsFromTop;
    return result;
}

_TextureTarget::~_TextureTarget()
{
    auto& context = VulkanContext::get();
    context.destroyImageLater(color);
    context.destroyImageLater(depth);
}

// The new images are made before the old ones go: when an allocation fails, the target keeps its images.
void _TextureTarget::resize(IntVector2D const& size, VkFormat format)
{
    auto& context = VulkanContext::get();
    auto newColor = context.createImage(size, format, VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT, 1);
    VulkanImage newDepth;
    if (depth.image) {
        try {
            newDepth = context.createImage(size, DepthFormat, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, 1);
        } catch (...) {
            // No command has used the new image yet, so it can go at once.
            context.destroyImage(newColor);
            throw;
        }
    }
    context.destroyImageLater(color);
    context.destroyImageLater(depth);
    color = newColor;
    depth = newDepth;
}

// Takes its size from the colour image, which must therefore exist.
void _TextureTarget::ensureDepth()
{
    if (!depth.image) {
        depth = VulkanContext::get().createImage(color.size, DepthFormat, VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT, 1);
    }
}

// From an undefined layout the next transition may drop the old pixels, and without a stage or
// access it has no earlier work to wait for.
void _TextureTarget::discardContents()
{
    for (auto image : {&color, &depth}) {
        image->layout = VK_IMAGE_LAYOUT_UNDEFINED;
        image->stage = 0;
        image->access = 0;
    }
}

std::shared_ptr<FullscreenQuad> getFullscreenQuad()
{
    // A weak pointer leaves the ownership to the users: the buffers go with the last of them, and
    // a later call creates new ones.
    static std::weak_ptr<FullscreenQuad> shared;
    if (auto existing = shared.lock()) {
        return existing;
    }
    // Four corners of five floats: a position, then two coordinates from 0 to 1 that grow with x
    // and y. The two triangles share the diagonal between corners 1 and 3.
    constexpr float Vertices[] = {1, 1, 0, 1, 1, 1, -1, 0, 1, 0, -1, -1, 0, 0, 0, -1, 1, 0, 0, 1};
    constexpr uint32_t Indices[] = {0, 1, 3, 1, 2, 3};
    auto& context = VulkanContext::get();
    // The deleter is in place before the buffers are made, so the first one is released if
    // creating the second throws.
    auto quad = std::shared_ptr<FullscreenQuad>(new FullscreenQuad(), [](FullscreenQuad* q) {
        auto& context = VulkanContext::get();
        context.destroyBufferLater(q->vertexBuffer);
        context.destroyBufferLater(q->indexBuffer);
        delete q;
    });
    quad->vertexBuffer = context.createBuffer(sizeof(Vertices), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, BufferMemory::hostVisible);
    std::memcpy(quad->vertexBuffer.mapped, Vertices, sizeof(Vertices));
    quad->indexBuffer = context.createBuffer(sizeof(Indices), VK_BUFFER_USAGE_INDEX_BUFFER_BIT, BufferMemory::hostVisible);
    std::memcpy(quad->indexBuffer.mapped, Indices, sizeof(Indices));
    shared = quad;
    return quad;
}
