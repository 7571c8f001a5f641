#include "platform/gui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gui {
namespace {

constexpr float Pi = 3.14159265358979f;

SDL_Color Premix(Color c, float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a);
    return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(a))};
}

SDL_Vertex Vertex(float x, float y, SDL_Color c, float u = 0, float v = 0) {
    return SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u, v}};
}

}  // namespace

Canvas::~Canvas() {
    while (batchDepth > 0)
        EndBatch();
}

void Canvas::DrawTexture(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, Color tint,
                         float alpha) {
    if (!texture || dst.w <= 0 || dst.h <= 0)
        return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    if (tw <= 0 || th <= 0)
        return;
    const SDL_Rect s = src ? *src : SDL_Rect{0, 0, tw, th};
    const float u0 = static_cast<float>(s.x) / static_cast<float>(tw);
    const float v0 = static_cast<float>(s.y) / static_cast<float>(th);
    const float u1 = static_cast<float>(s.x + s.w) / static_cast<float>(tw);
    const float v1 = static_cast<float>(s.y + s.h) / static_cast<float>(th);
    const SDL_Color c = Premix(tint, alpha);
    Command cmd;
    cmd.texture = texture;
    cmd.vertices = {Vertex(dst.x, dst.y, c, u0, v0), Vertex(dst.x + dst.w, dst.y, c, u1, v0),
                    Vertex(dst.x + dst.w, dst.y + dst.h, c, u1, v1), Vertex(dst.x, dst.y + dst.h, c, u0, v1)};
    cmd.indices = {0, 1, 2, 0, 2, 3};
    Submit(std::move(cmd));
}

void Canvas::FillRect(const SDL_FRect& dst, Color color, float alpha) {
    FillRoundRect(dst, 0, color, alpha);
}

void Canvas::AddRoundRectFan(Command& c, const SDL_FRect& r, float radius, SDL_Color color) const {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const int base = static_cast<int>(c.vertices.size());
    c.vertices.push_back(Vertex(r.x + r.w * 0.5f, r.y + r.h * 0.5f, color));
    // The outline, corner by corner (clockwise from the top-left corner's start).
    const int steps = radius > 0.5f ? std::clamp(static_cast<int>(radius / 2), 3, 12) : 0;
    const float cx[4] = {r.x + radius, r.x + r.w - radius, r.x + r.w - radius, r.x + radius};
    const float cy[4] = {r.y + radius, r.y + radius, r.y + r.h - radius, r.y + r.h - radius};
    const float start[4] = {Pi, 1.5f * Pi, 0, 0.5f * Pi};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= steps; ++i) {
            const float a =
                start[k] + (steps ? (0.5f * Pi) * static_cast<float>(i) / static_cast<float>(steps) : 0);
            c.vertices.push_back(Vertex(cx[k] + std::cos(a) * radius, cy[k] + std::sin(a) * radius, color));
        }
    }
    const int ring = static_cast<int>(c.vertices.size()) - base - 1;
    for (int i = 0; i < ring; ++i) {
        c.indices.push_back(base);
        c.indices.push_back(base + 1 + i);
        c.indices.push_back(base + 1 + (i + 1) % ring);
    }
}

void Canvas::FillRoundRect(const SDL_FRect& dst, float radius, Color color, float alpha) {
    if (dst.w <= 0 || dst.h <= 0)
        return;
    const SDL_Color c = Premix(color, alpha);
    if (c.a == 0)
        return;
    Command cmd;
    AddRoundRectFan(cmd, dst, radius, c);
    Submit(std::move(cmd));
}

void Canvas::FillEllipse(const SDL_FRect& dst, Color color, float alpha) {
    if (dst.w <= 0 || dst.h <= 0)
        return;
    const SDL_Color c = Premix(color, alpha);
    if (c.a == 0)
        return;
    Command cmd;
    const float rx = dst.w * 0.5f, ry = dst.h * 0.5f;
    const float cx = dst.x + rx, cy = dst.y + ry;
    const int steps = std::clamp(static_cast<int>(std::max(rx, ry)), 12, 64);
    cmd.vertices.push_back(Vertex(cx, cy, c));
    for (int i = 0; i < steps; ++i) {
        const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(steps);
        cmd.vertices.push_back(Vertex(cx + std::cos(a) * rx, cy + std::sin(a) * ry, c));
    }
    for (int i = 0; i < steps; ++i) {
        cmd.indices.push_back(0);
        cmd.indices.push_back(1 + i);
        cmd.indices.push_back(1 + (i + 1) % steps);
    }
    Submit(std::move(cmd));
}

void Canvas::StrokeRoundRect(const SDL_FRect& dst, float radius, float width, Color color, float alpha) {
    if (width <= 0 || dst.w <= 0 || dst.h <= 0)
        return;
    const SDL_Color c = Premix(color, alpha);
    if (c.a == 0)
        return;
    // Four bands along the edges; corners are covered by the bands' overlap, which is close
    // enough for thin outlines.
    const float w = std::min(width, std::min(dst.w, dst.h) * 0.5f);
    const float inset = std::min(radius, std::min(dst.w, dst.h) * 0.5f) * 0.3f;
    const SDL_FRect bands[4] = {{dst.x + inset, dst.y, dst.w - 2 * inset, w},
                                {dst.x + inset, dst.y + dst.h - w, dst.w - 2 * inset, w},
                                {dst.x, dst.y + inset, w, dst.h - 2 * inset},
                                {dst.x + dst.w - w, dst.y + inset, w, dst.h - 2 * inset}};
    Command cmd;
    for (const SDL_FRect& b : bands)
        AddRoundRectFan(cmd, b, 0, c);
    Submit(std::move(cmd));
}

void Canvas::BeginBatch() {
    ++batchDepth;
}

void Canvas::EndBatch() {
    if (batchDepth == 0)
        return;
    if (--batchDepth > 0)
        return;
    // Grouped by texture, keeping the order within a group; the first appearance of each
    // texture decides the order of the groups.
    std::map<SDL_Texture*, int> firstSeen;
    for (const Command& c : batch)
        firstSeen.emplace(c.texture, static_cast<int>(firstSeen.size()));
    std::stable_sort(batch.begin(), batch.end(), [&](const Command& a, const Command& b) {
        return firstSeen[a.texture] < firstSeen[b.texture];
    });
    // Consecutive commands of one texture go out as one draw call.
    Command merged;
    bool open = false;
    for (Command& c : batch) {
        if (open && c.texture != merged.texture) {
            Send(merged);
            merged = Command{};
            open = false;
        }
        if (!open) {
            merged.texture = c.texture;
            open = true;
        }
        const int base = static_cast<int>(merged.vertices.size());
        merged.vertices.insert(merged.vertices.end(), c.vertices.begin(), c.vertices.end());
        for (int i : c.indices)
            merged.indices.push_back(base + i);
    }
    if (open)
        Send(merged);
    batch.clear();
}

void Canvas::Submit(Command command) {
    if (batchDepth > 0) {
        batch.push_back(std::move(command));
        return;
    }
    Send(command);
}

void Canvas::Send(const Command& command) {
    if (command.vertices.empty())
        return;
    if (anySent && command.texture != lastTexture)
        ++textureSwitches;
    anySent = true;
    lastTexture = command.texture;
    ++drawCalls;
    if (!renderer)
        return;
    SDL_RenderGeometry(renderer, command.texture, command.vertices.data(),
                       static_cast<int>(command.vertices.size()), command.indices.data(),
                       static_cast<int>(command.indices.size()));
}

}  // namespace gui
