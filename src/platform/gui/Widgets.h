#pragma once

#include <memory>
#include <string>

#include "platform/gui/Texture.h"
#include "platform/gui/Widget.h"

namespace gui {

enum class ShapeType { Empty, Rect, Ellipse };

// A shape: a filled and outlined rectangle (with rounded corners) or ellipse, or an empty
// placeholder box that only marks a place of the layout.
class Graph : public Widget {
public:
    Graph() : Widget(ObjectKind::Graph) {}
    ShapeType shape = ShapeType::Empty;
    Color fillColor{255, 255, 255, 255};
    Color lineColor{0, 0, 0, 255};
    float lineSize = 0;
    float cornerRadius = 0;

protected:
    void Draw(const DrawContext& context) const override;

private:
    // The shape drawn once at its output size and kept until its look or size changes.
    struct PictureKey {
        int width = 0, height = 0;
        bool ellipse = false;
        long radius10 = 0, line10 = 0;  // in tenths of an output pixel
        Color fill, line;
        bool operator==(const PictureKey&) const = default;
    };
    mutable std::shared_ptr<NativeTexture> picture;
    mutable PictureKey pictureKey;
};

// A picture of the UI art; without a texture it fills its box with its colour (when opaque).
class Image : public Widget {
public:
    Image() : Widget(ObjectKind::Image) {}
    std::shared_ptr<Texture> texture;
    Color color{255, 255, 255, 255};
    // Nine-slice borders in texture pixels (0 = stretch the whole picture).
    int sliceLeft = 0, sliceTop = 0, sliceRight = 0, sliceBottom = 0;

protected:
    void Draw(const DrawContext& context) const override;
};

// Marks a set of siblings (those naming it as their group) that are shown and hidden together.
class Group : public Widget {
public:
    Group() : Widget(ObjectKind::Group) { SetTouchable(false); }
    Widget* HitTest(Vec2) override { return nullptr; }
};

// Shows a texture (set directly or by the URL of a UI art file) fitted into its box.
class Loader : public Widget {
public:
    Loader() : Widget(ObjectKind::Loader) {}

    const std::string& Url() const { return url; }
    // A path under the assets folder ("sprites/ui/stone.png"); the empty text clears the loader.
    void SetUrl(const std::string& newUrl);
    const std::shared_ptr<Texture>& GetTexture() const { return texture; }
    // Shows `t` (null shows nothing); the URL is forgotten.
    void SetTexture(std::shared_ptr<Texture> t);

    AlignType align = AlignType::Center;
    VertAlignType verticalAlign = VertAlignType::Middle;
    FillType fill = FillType::Scale;
    Color color{255, 255, 255, 255};

    // Where the texture is drawn, in the loader's own coordinates (empty without a texture).
    Box ContentBox() const;

protected:
    void Draw(const DrawContext& context) const override;

private:
    std::string url;
    std::shared_ptr<Texture> texture;
};

// Draws `texture` into `dst` (the widget's coordinates) with the context's transform.
void DrawTextureBox(const DrawContext& context, const Texture& texture, Box dst, Color tint, float alpha);

}  // namespace gui
