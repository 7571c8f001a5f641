#pragma once

#include <SDL.h>

#include <vector>

#include "platform/gui/Types.h"

namespace gui {

// Where layout units land on the output: output = offset + layout * scale, per axis.
struct Transform {
    float ox = 0, oy = 0, sx = 1, sy = 1;
    Vec2 Apply(Vec2 p) const { return {ox + p.x * sx, oy + p.y * sy}; }
    Vec2 Inverse(Vec2 p) const { return {(p.x - ox) / sx, (p.y - oy) / sy}; }
};

// The drawing target of one frame of the toolkit: an SDL renderer plus the draw calls the
// widgets make. Inside a batch the calls are collected and sent grouped by texture, so that
// a container of many small items costs few texture switches.
class Canvas {
public:
    explicit Canvas(SDL_Renderer* target) : renderer(target) {}
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* Renderer() const { return renderer; }

    // `dst` in output pixels; `src` null for the whole texture.
    void DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                     float alpha);
    void FillRect(const SDL_FRect& dst, Color color, float alpha);
    void FillRoundRect(const SDL_FRect& dst, float radius, Color color, float alpha);
    void FillEllipse(const SDL_FRect& dst, Color color, float alpha);
    // An outline `width` pixels wide inside `dst`.
    void StrokeRoundRect(const SDL_FRect& dst, float radius, float width, Color color, float alpha);

    void BeginBatch();
    void EndBatch();

    // Draw calls sent to the renderer so far, and how often the texture changed between two
    // consecutive calls (shapes count as "no texture").
    int DrawCalls() const { return drawCalls; }
    int TextureSwitches() const { return textureSwitches; }

private:
    struct Command {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    void Submit(Command command);
    void Send(const Command& command);
    void AddRoundRectFan(Command& c, const SDL_FRect& r, float radius, SDL_Color color) const;

    SDL_Renderer* renderer;
    int batchDepth = 0;
    std::vector<Command> batch;
    SDL_Texture* lastTexture = nullptr;
    bool anySent = false;
    int drawCalls = 0;
    int textureSwitches = 0;
};

}  // namespace gui
