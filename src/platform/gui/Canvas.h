#pragma once

#include <SDL.h>

#include <vector>

#include "platform/gui/Types.h"
#include "platform/render/PlainDraw.h"

namespace gui {

// Where layout units land on the output: output = offset + layout * scale, per axis.
struct Transform {
    float ox = 0, oy = 0, sx = 1, sy = 1;
    Vec2 Apply(Vec2 p) const { return {ox + p.x * sx, oy + p.y * sy}; }
    Vec2 Inverse(Vec2 p) const { return {(p.x - ox) / sx, (p.y - oy) / sy}; }
};

// The drawing target of one frame of the toolkit: an SDL renderer plus the draw calls the
// widgets make (texture copies and solid rectangles, the two fast paths of every SDL renderer,
// the software one included). Inside a batch the calls are collected and sent grouped by
// texture, so that a container of many small items costs few texture switches. While the output
// collects the frame's UI (render::Renderer::Collecting), what is sent goes into that list,
// with the clip set at the time, and is drawn from there after the world.
class Canvas {
public:
    explicit Canvas(SDL_Renderer* target) : renderer(target) {}
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* Renderer() const { return renderer; }
    // A new frame on `target`: the counts start again; the buffers are kept.
    void Restart(SDL_Renderer* target);

    // `dst` in output pixels; `src` null for the whole texture.
    void DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                     float alpha);
    void FillRect(const SDL_FRect& dst, Color color, float alpha);

    void BeginBatch();
    void EndBatch();

    // Draw calls sent to the renderer so far, and how often the texture changed between two
    // consecutive calls (solid rectangles count as "no texture").
    int DrawCalls() const { return drawCalls; }
    int TextureSwitches() const { return textureSwitches; }

private:
    using Command = render::PlainDraw;
    void Submit(const Command& command);
    void Send(const Command& command);

    SDL_Renderer* renderer;
    int batchDepth = 0;
    std::vector<Command> batch;
    std::vector<SDL_Texture*> textures;  // EndBatch's groups
    SDL_Texture* lastTexture = nullptr;
    bool anySent = false;
    int drawCalls = 0;
    int textureSwitches = 0;
};

}  // namespace gui
