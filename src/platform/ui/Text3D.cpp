/*
 * Renders text to a texture on a centred quad and queues it at the object's transform. Both
 * worldSize and Submit call Rebuild first, which returns early while its key is unchanged, so a
 * size can be asked for before the first draw.
 */
#include "platform/ui/Text3D.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Texture.h"
#include "platform/ui/TextRasterizer.h"

namespace qv {
namespace {
// Glyphs are rasterised at this multiple of fontSize, so they stay sharp when the camera comes close.
constexpr int kOversample = 2;
}  // namespace

void Text3D::Rebuild() {
    std::shared_ptr<Font> f = font ? font : Font::Default(fontStyle);
    std::string key = text + '|' + std::to_string(fontSize) + '|' + std::to_string(static_cast<int>(anchor)) +
                      '|' + std::to_string(characterSize) + '|' + (f ? f->path() : "");
    // Empty text has no texture and is settled; other text without one is tried again on the next
    // call.
    if (key == key_ && (texture_ || text.empty())) return;
    key_ = key;
    texture_.reset();
    size_ = {0, 0};
    if (!f || text.empty()) return;
    int px = std::max(1, fontSize * kOversample);
    auto lines = TextRasterizer::WrapLines(*f, text, px, 0);
    int align = static_cast<int>(anchor) % 3;
    texture_ = TextRasterizer::Render(*f, lines, px, 1.0f, align);
    if (!texture_) return;
    // With characterSize 0.1 a pixel is 0.005 units, so a texture 200 pixels wide makes a quad 1
    // unit wide.
    float unitsPerPixel = characterSize / 10.0f / kOversample;
    size_ = {texture_->width() * unitsPerPixel, texture_->height() * unitsPerPixel};
    mesh_ = Mesh::Quad(size_.x, size_.y);
    if (!material_) {
        material_ = std::make_shared<Material>();
        material_->unlit = true;
        material_->transparent = true;
    }
    material_->mainTexture = texture_;
}

Vector2 Text3D::worldSize() {
    Rebuild();
    return size_;
}

void Text3D::Submit(RenderQueue& queue) {
    if (!rendererEnabled) return;
    Rebuild();
    if (!texture_ || !mesh_) return;
    // Set on each submit and not part of the key, so a colour change costs no rasterising.
    material_->color = color;
    int h = static_cast<int>(anchor) % 3, v = static_cast<int>(anchor) / 3;
    // The quad is centred; shift it so that the anchor point sits at the object's origin.
    Vector3 offset{h == 0 ? size_.x / 2 : (h == 2 ? -size_.x / 2 : 0),
                   v == 0 ? -size_.y / 2 : (v == 2 ? size_.y / 2 : 0), 0};
    // The offset is applied before the object's matrix, so the anchor point stays at the origin
    // under rotation and scale.
    queue.Add(mesh_.get(), material_.get(), transform().localToWorldMatrix() * Matrix4x4::Translate(offset),
              false, false);
}

}  // namespace qv
