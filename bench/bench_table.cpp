// The performance table: every figure of the game's frame, drawing, memory and start-up,
// each printed with its goal and "pass" or "miss". Figures are measured side by side in one
// run as ratios where the goal is a ratio, because the machines are shared and noisy; the
// absolute times are printed too.
//
// In this process (the busy game of bench/fixture, headless):
//   T1 the frame (game tick, physics, UI update; nothing drawn, as a headless run has it) as a
//      share of the 16.67 ms frame, p50 and p99 over 3000 frames
//   T3 simulated seconds per wall second of those frames
//   T4 drawing a busy frame with the software renderer at 750 x 1334, against a calibration
//      loop drawing the same number of same-size rectangles from one texture; text renders on
//      frames whose texts did not change
//   T5 heap allocations per frame, counted by the malloc family interposed below
//   T8 the frame at 6, 60 and 600 column rows and with 0, 9 and 18 weapons
//   T12 the busy frame (tick and drawing) in headless chromium against the native one
// In child processes: T2 (physics_step), T3 an hour of autoplay, T6 peak memory, T7 start-up
// (headless against bench/minimal_sdl run headless).
// In a window (an X server: DISPLAY, else an Xvfb started here; `make bench` installs it), the
// game against bench/minimal_sdl side by side: T9 CPU visible, T10 CPU hidden, T11 start to the
// main screen, T6 peak memory.
#include <SDL.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BusyGame.h"
#include "gameplay/GameMainManager.h"
#include "gameplay/StoneMachineStates.h"
#include "gameplay/WeaponEntity.h"
#include "platform/engine/Engine.h"
#include "platform/gui/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/render/SoftwareCopies.h"
#include "platform/render/StaticLayer.h"

// ---- the malloc family, counted on the main thread while `counting` is on ----

extern "C" {
// The glibc allocator's own entry points. The wrappers below replace malloc and its relatives for
// the whole process, so they have to forward to these names: calling malloc from inside malloc
// would recurse without end.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
// On just around the stretch being measured, so the bench's own vectors and strings stay out of
// the figures. Both atomics start from constants, so the wrappers already work when something
// allocates before main runs.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// Set at the start of main, before counting is first turned on; Count compares the calling thread
// with it, so allocations of other threads (audio, for instance) do not enter a frame's figure.
pthread_t mainThread;

// With CAVE_BENCH_ALLOCATION_SITES set, the callers of the counted allocations are kept and
// printed (a closer look at where a frame allocates).
bool keepSites = false;
// Set while backtrace runs. Its first call may itself allocate, and that nested malloc would
// otherwise come back into Count and start another backtrace into the same slot.
bool inSite = false;
constexpr int SiteDepth = 14;
struct Site {
    void* frames[SiteDepth];
    int depth;
};
// A fixed array, because storing a site happens inside malloc and must not allocate. Once 4096
// sites are held further ones are dropped, while `allocations` keeps counting.
Site sites[4096];
int siteCount = 0;

// Runs ahead of each allocation wrapper. The first test is the cheap way out for the usual case of
// counting being off. Calls are counted, not bytes, and before the allocator is tried, so a failed
// request counts too.
inline void Count() {
    if (!counting.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), mainThread)) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (keepSites && !inSite && siteCount < 4096) {
        inSite = true;
        sites[siteCount].depth = backtrace(sites[siteCount].frames, SiteDepth);
        ++siteCount;
        inSite = false;
    }
}
}  // namespace

extern "C" {
void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}
// Counts as one allocation whether the block grows, shrinks or stays where it is. A container that
// grows inside a measured frame therefore shows up here as well.
void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
// Shares the memalign entry. The block still comes from glibc's heap, so the free below can
// release it like any other.
void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
// Unlike its siblings this reports failure through the return value, and `*out` is left untouched
// when no memory could be had.
int posix_memalign(void** out, size_t alignment, size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
// Not counted, since the figure is allocations per frame. It has to be replaced along with the
// others so that blocks handed out by the __libc_ calls go back to the same allocator.
void free(void* p) {
    __libc_free(p);
}
}

// ---- the draws of a frame, recorded while `recording` is on; text renders counted ----

namespace {
struct Draw {
    enum Kind { Clear, Fill, Copy } kind;
    SDL_FRect dst;
    double us = 0;             // with CAVE_BENCH_DRAW_COSTS: how long the call took (batching off)
    double calibrationUs = 0;  // and its calibration draw
    int srcW = 0, srcH = 0;
    double angle = 0;
    Uint8 alpha = 255, red = 255;
    Uint32 format = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
};
bool recording = false;
// The draws of one frame in call order. DrawFigures clears it before each timed frame; clearing
// keeps the capacity, so later frames seldom have to grow it while the clock runs.
std::vector<Draw> recorded;
bool costing = false;
// Returns the time in microseconds, or 0 without reading the clock when costs are not wanted, so
// an ordinary run pays no more than a test per draw.
double CallStart() {
    return costing ? std::chrono::duration<double, std::micro>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count()
                   : 0;
}
// Writes the time since `start` to the last recorded draw. That is the right entry because a
// wrapper records its call first, then takes the start time, then calls SDL.
void Took(double start) {
    if (costing && recording && !recorded.empty())
        recorded.back().us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
                .count() -
            start;
}
// Counts up for the whole run, whether or not `recording` is on; users take the difference between
// two readings.
long textRenders = 0;

// Finds the next definition of `name` after this program in the loader's search order, which is
// the real library function hidden by the wrapper of the same name. The wrappers keep the result
// in a static local, so the lookup happens once per function.
template <class Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
// Does nothing unless recording is on. A null `dst`, SDL's way of saying the whole target, is
// stored as an empty rectangle at 0,0.
void Record(Draw::Kind kind, const SDL_FRect* dst) {
    if (recording) recorded.push_back({kind, dst ? *dst : SDL_FRect{0, 0, 0, 0}});
}
// Completes the entry Record has just added, so it must follow Record directly. With no source
// rectangle the whole texture is the source and its size is asked of SDL. Of the colour modulation
// red alone is kept, as a sign of whether a tint is set.
void Describe(SDL_Texture* texture, const SDL_Rect* src, double angle) {
    if (!recording || recorded.empty()) return;
    Draw& d = recorded.back();
    if (src) {
        d.srcW = src->w;
        d.srcH = src->h;
    } else {
        SDL_QueryTexture(texture, nullptr, nullptr, &d.srcW, &d.srcH);
    }
    d.angle = angle;
    SDL_QueryTexture(texture, &d.format, nullptr, nullptr, nullptr);
    SDL_GetTextureBlendMode(texture, &d.blend);
    Uint8 g = 0, b = 0;
    SDL_GetTextureAlphaMod(texture, &d.alpha);
    SDL_GetTextureColorMod(texture, &d.red, &g, &b);
}
}  // namespace

extern "C" {
int SDL_RenderClear(SDL_Renderer* renderer) {
    static auto next = Next<int (*)(SDL_Renderer*)>("SDL_RenderClear");
    Record(Draw::Clear, nullptr);
    const double t = CallStart();
    const int r = next(renderer);
    Took(t);
    return r;
}
int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    static auto next = Next<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderFillRect");
    if (rect) {
        const SDL_FRect f{float(rect->x), float(rect->y), float(rect->w), float(rect->h)};
        Record(Draw::Fill, &f);
    }
    return next(renderer, rect);
}
int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    static auto next = Next<int (*)(SDL_Renderer*, const SDL_FRect*)>("SDL_RenderFillRectF");
    if (rect) Record(Draw::Fill, rect);
    const double t = CallStart();
    const int r = next(renderer, rect);
    Took(t);
    return r;
}
// The whole-pixel copy (the backdrop layer's one opaque copy a frame) is a draw of the frame too:
// SDL forwards it to its float form inside the library, past the interposer below.
int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst) {
    static auto next =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_Rect*)>("SDL_RenderCopy");
    if (dst) {
        const SDL_FRect f{float(dst->x), float(dst->y), float(dst->w), float(dst->h)};
        Record(Draw::Copy, &f);
    } else {
        Record(Draw::Copy, nullptr);
    }
    Describe(texture, src, 0);
    const double t = CallStart();
    const int r = next(renderer, texture, src, dst);
    Took(t);
    return r;
}
int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst) {
    static auto next =
        Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>("SDL_RenderCopyF");
    Record(Draw::Copy, dst);
    Describe(texture, src, 0);
    const double t = CallStart();
    const int r = next(renderer, texture, src, dst);
    Took(t);
    return r;
}
int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst,
                      const double angle, const SDL_FPoint* centre, const SDL_RendererFlip flip) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                                    const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
    Record(Draw::Copy, dst);
    Describe(texture, src, angle);
    const double t = CallStart();
    const int r = next(renderer, texture, src, dst, angle, centre, flip);
    Took(t);
    return r;
}
// A quad of two triangles (a turned sprite on the software renderer): recorded as the copy it
// stands for, its size, centre and angle read from its first three corners.
int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                       const int* indices, int indexCount) {
    static auto next = Next<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>(
        "SDL_RenderGeometry");
    if (recording && texture && count == 4) {
        const SDL_FPoint a = vertices[0].position, b = vertices[1].position, c = vertices[2].position;
        const float w = std::hypot(b.x - a.x, b.y - a.y), h = std::hypot(c.x - b.x, c.y - b.y);
        const float cx = (a.x + c.x) / 2, cy = (a.y + c.y) / 2;
        const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        Record(Draw::Copy, &dst);
        Describe(texture, nullptr, std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI);
    }
    const double t = CallStart();
    const int r = next(renderer, texture, vertices, count, indices, indexCount);
    Took(t);
    return r;
}
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color colour) {
    static auto next = Next<SDL_Surface* (*)(TTF_Font*, const char*, SDL_Color)>("TTF_RenderUTF8_Blended");
    ++textRenders;
    return next(font, text, colour);
}
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FrameMs = 1000.0 / 60.0;
constexpr int T1Frames = 3000;
constexpr int T4Frames = 300;
constexpr int T8Frames = 300;
constexpr int T12Frames = 600;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
// The nearest-rank value, without interpolation, from a sorted copy, so the caller's order is
// kept. For 3000 values p99 is index round(0.99 * 2999) = 2969. An empty list gives 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[i];
}
// For an even count this is the upper of the two middle values: 300 values give round(149.5),
// index 150.
double Median(std::vector<double> values) {
    return Percentile(std::move(values), 0.5);
}
std::string Fixed(double v, int digits = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// ---- the table ----

struct Row {
    // All cells are text, ready to print. An empty goal and verdict mark a row that informs
    // without being judged.
    std::string id, figure, measured, goal, verdict;
};
std::vector<Row> table;

// Adds a judged row and echoes it to stderr, so progress can be followed while the table itself
// waits for the end.
void Add(std::string id, std::string figure, std::string measured, std::string goal, bool pass) {
    table.push_back(
        {std::move(id), std::move(figure), std::move(measured), std::move(goal), pass ? "pass" : "miss"});
    // Read back from the table because the parameters have just been moved from.
    std::fprintf(stderr, "  %s %s: %s\n", table.back().id.c_str(), table.back().figure.c_str(),
                 table.back().measured.c_str());
}
// Adds a row for a figure that could not be taken, so it stays visible in the table with its goal
// and the reason in place of a verdict.
void Skip(std::string id, std::string figure, std::string goal, std::string why) {
    table.push_back({std::move(id), std::move(figure), "-", std::move(goal), "skipped (" + why + ")"});
}
void Note(std::string id, std::string figure, std::string measured) {
    table.push_back({std::move(id), std::move(figure), std::move(measured), "", ""});
}

// Prints to stdout, apart from the progress on stderr. The widths start at those of the headings
// ("figure" is 6, "measured" 8) and grow to the longest cell, so the columns line up for whatever
// was added.
void PrintTable() {
    std::size_t w[4] = {2, 6, 8, 4};
    for (const Row& r : table) {
        w[0] = std::max(w[0], r.id.size());
        w[1] = std::max(w[1], r.figure.size());
        w[2] = std::max(w[2], r.measured.size());
        w[3] = std::max(w[3], r.goal.size());
    }
    const auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d, const std::string& e) {
        std::printf("| %-*s | %-*s | %-*s | %-*s | %s |\n", int(w[0]), a.c_str(), int(w[1]), b.c_str(),
                    int(w[2]), c.c_str(), int(w[3]), d.c_str(), e.c_str());
    };
    line("", "figure", "measured", "goal", "verdict");
    line(std::string(w[0], '-'), std::string(w[1], '-'), std::string(w[2], '-'), std::string(w[3], '-'),
         "---");
    for (const Row& r : table)
        line(r.id, r.figure, r.measured, r.goal, r.verdict);
}

// The callers of the kept allocations, most frequent first, as addr2line names them.
void PrintSites(const char* what) {
    if (!keepSites) return;
    std::map<std::string, int> counts;
    for (int i = 0; i < siteCount; ++i) {
        std::string chain;
        // Starts at 2 to leave out the innermost entries, which belong to the counting itself and
        // not to the code that asked for memory.
        for (int f = 2; f < sites[i].depth; ++f) {
            Dl_info info{};
            if (dladdr(sites[i].frames[f], &info) == 0 || !info.dli_fname) continue;
            char where[512];
            // The address is made relative to where the module was loaded, as addr2line expects
            // for a position-independent file. The 1 is taken off because a return address points
            // past the call and could already belong to the next source line.
            std::snprintf(where, sizeof where, "%s+%#lx", info.dli_fname,
                          static_cast<unsigned long>(static_cast<char*>(sites[i].frames[f]) -
                                                     static_cast<char*>(info.dli_fbase) - 1));
            chain += std::string(where) + " ";
        }
        ++counts[chain];
    }
    std::vector<std::pair<int, std::string>> sorted;
    for (auto& [chain, n] : counts)
        sorted.emplace_back(n, chain);
    // Sorting through reverse iterators puts the highest counts first.
    std::sort(sorted.rbegin(), sorted.rend());
    std::fprintf(stderr, "allocation sites of %s (%d):\n", what, siteCount);
    for (std::size_t i = 0; i < std::min<std::size_t>(sorted.size(), 25); ++i) {
        std::fprintf(stderr, "%5d:", sorted[i].first);
        std::string rest = sorted[i].second;
        while (!rest.empty()) {
            const auto space = rest.find(' ');
            const std::string item = rest.substr(0, space);
            rest = space == std::string::npos ? "" : rest.substr(space + 1);
            // Searched from the right, since the module's path may itself contain a plus sign
            // while the offset cannot.
            const auto plus = item.rfind('+');
            // With -f addr2line prints the function name and then the source position; head keeps
            // the name, and cut holds it to 60 characters.
            const std::string cmd = "addr2line -f -C -s -e " + item.substr(0, plus) + " " +
                                    item.substr(plus + 1) + " 2>/dev/null | head -1 | cut -c1-60";
            if (std::FILE* p = popen(cmd.c_str(), "r")) {
                char name[128] = {};
                if (std::fgets(name, sizeof name, p)) name[std::strcspn(name, "\n")] = 0;
                pclose(p);
                std::fprintf(stderr, " <- %s", name);
            }
        }
        std::fprintf(stderr, "\n");
    }
    siteCount = 0;
}

// ---- in-process figures on the busy game ----

struct FrameSample {
    // What one game tick cost and what happened in it. `spawned` is also true when an object was
    // removed.
    double ms;
    long allocations;
    bool spawned, textChanged;
};

// The counters of objects and shown texts are running totals, so they are read before the tick and
// compared after it. Reading them, and resetting the allocation count, happens before counting
// starts, so the measurement covers the tick alone.
FrameSample TimedTick(bench::BusyGame& game) {
    const std::uint64_t created = engine::Engine::Instance().ObjectsCreated();
    const std::uint64_t removed = engine::Engine::Instance().ObjectsRemoved();
    const std::uint64_t texts = gui::TextField::ShownTextChanges();
    allocations = 0;
    siteCount = 0;
    counting = true;
    const auto start = Clock::now();
    game.Tick();
    const auto end = Clock::now();
    counting = false;
    return {Ms(end - start), allocations.load(),
            engine::Engine::Instance().ObjectsCreated() != created ||
                engine::Engine::Instance().ObjectsRemoved() != removed,
            gui::TextField::ShownTextChanges() != texts};
}

// Takes the T1, T3 and T5 figures from the same 3000 ticks. Frames are split into those where
// nothing was spawned, removed or retexted, which must not allocate, and those with such an event,
// which are allowed a few allocations.
void FrameFigures(bench::BusyGame& game) {
    std::vector<double> ms;
    std::vector<double> steadyAllocs, eventAllocs;
    double wall = 0;
    for (int i = 0; i < T1Frames; ++i) {
        const FrameSample s = TimedTick(game);
        ms.push_back(s.ms);
        wall += s.ms;
        ((s.spawned || s.textChanged) ? eventAllocs : steadyAllocs)
            .push_back(static_cast<double>(s.allocations));
        // The tick is already over and counting is off, so the printing here affects neither the
        // time nor the allocations of a sample.
        if (s.allocations > 0 && !s.spawned && !s.textChanged) PrintSites("a steady frame");
    }
    // As a share of the frame, the goal of 2% is about 333 us and that of 6% is 1 ms.
    const double p50 = Percentile(ms, 0.5) / FrameMs * 100, p99 = Percentile(ms, 0.99) / FrameMs * 100;
    Add("T1", "busy frame p50, share of 16.67 ms",
        Fixed(p50) + "% (" + Fixed(Percentile(ms, 0.5) * 1000, 0) + " us)", "<= 2%", p50 <= 2);
    Add("T1", "busy frame p99, share of 16.67 ms",
        Fixed(p99) + "% (" + Fixed(Percentile(ms, 0.99) * 1000, 0) + " us)", "<= 6%", p99 <= 6);
    // 3000 frames are 50 simulated seconds, so 200 per wall second means the ticks together took
    // no more than 250 ms. Only time inside the ticks is summed, not the bench's work between
    // them.
    const double speed = T1Frames / 60.0 / (wall / 1000);
    Add("T3", "busy game, simulated s per wall s", Fixed(speed, 0), ">= 200", speed >= 200);
    const auto worst = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    // Judged by the worst frame, not the median: a single allocation in one steady frame is a
    // miss. So is having no steady frame at all, since an empty list would otherwise show a
    // perfect 0.
    Add("T5", "allocations, steady frame (median/max of " + std::to_string(steadyAllocs.size()) + ")",
        Fixed(Median(steadyAllocs), 0) + " / " + Fixed(worst(steadyAllocs), 0), "0",
        worst(steadyAllocs) == 0 && !steadyAllocs.empty());
    Add("T5",
        "allocations, frame that spawns or removes an object or changes a text (median of " +
            std::to_string(eventAllocs.size()) + ")",
        Fixed(Median(eventAllocs), 0) + " (p90 " + Fixed(Percentile(eventAllocs, 0.9), 0) + ")", "<= 8",
        Median(eventAllocs) <= 8);
}

// The calibration's draw of one recorded draw: a part of the texture of the sprite's own size,
// drawn 1:1 (rectangles filled and the screen cleared as they were).
void CalibrationDraw(SDL_Renderer* renderer, SDL_Texture* texture, const Draw& d) {
    if (d.kind == Draw::Clear) SDL_RenderClear(renderer);
    if (d.kind == Draw::Fill) SDL_RenderFillRectF(renderer, &d.dst);
    if (d.kind == Draw::Copy) {
        const SDL_Rect part{0, 0, std::max(1, int(std::lround(d.dst.w))),
                            std::max(1, int(std::lround(d.dst.h)))};
        SDL_RenderCopyF(renderer, texture, &part, &d.dst);
    }
}

// With CAVE_BENCH_DRAW_COSTS: the frame's draw calls, dearest first, each with the time of its
// calibration draw beside it (batching off, so that every call draws when it is made), and
// what the frame spent outside its draw calls.
void PrintDrawCosts(SDL_Renderer* renderer, SDL_Texture* texture, double frameMs) {
    std::vector<Draw> sorted = recorded;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    double total = 0, calibrated = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const auto start = Clock::now();
        CalibrationDraw(renderer, texture, sorted[i]);
        sorted[i].calibrationUs = Ms(Clock::now() - start) * 1000;
        total += sorted[i].us;
        calibrated += sorted[i].calibrationUs;
    }
    std::sort(sorted.begin(), sorted.end(), [](const Draw& a, const Draw& b) { return a.us > b.us; });
    std::fprintf(stderr,
                 "draw calls of a busy frame, batching off (%zu calls, %.0f us; their calibration %.0f us; "
                 "the frame %.0f us, %.0f us of it outside the calls):\n",
                 sorted.size(), total, calibrated, frameMs * 1000, frameMs * 1000 - total);
    for (std::size_t i = 0; i < std::min<std::size_t>(sorted.size(), 40); ++i) {
        const Draw& d = sorted[i];
        std::fprintf(stderr,
                     "  %6.0f us (calibration %4.0f)  %s %4.0fx%-4.0f at %4.0f,%4.0f from %dx%d angle %.0f "
                     "mod %d/%d %s blend %d\n",
                     d.us, d.calibrationUs,
                     d.kind == Draw::Copy   ? "copy"
                     : d.kind == Draw::Fill ? "fill"
                                            : "clear",
                     d.dst.w, d.dst.h, d.dst.x, d.dst.y, d.srcW, d.srcH, d.angle, d.red, d.alpha,
                     SDL_GetPixelFormatName(d.format), int(d.blend));
    }
}

// The calibration: the same draws from one texture, unmodulated, in the same renderer.
double Calibrate(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<Draw>& draws) {
    const auto start = Clock::now();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    for (const Draw& d : draws)
        CalibrationDraw(renderer, texture, d);
    SDL_RenderFlush(renderer);
    return Ms(Clock::now() - start);
}

// As large as the design picture, so that a sprite-sized part of it can be copied without scaling.
// The caller destroys the texture.
SDL_Texture* CalibrationTexture(SDL_Renderer* renderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, render::Renderer::DesignWidth, render::Renderer::DesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y) {
        // The pitch is in bytes and may exceed the width times 4, so the row is found by bytes
        // first and then viewed as pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        // Each third pixel along a row, shifted by one per row, has alpha 0x80 and the others
        // 0xFF, so the blit has both real blending and opaque pixels to deal with.
        for (int x = 0; x < s->w; ++x)
            row[x] = ((x + y) % 3 == 0 ? 0x80u : 0xFFu) << 24 | 0x00806040u;  // some see-through pixels
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

void DrawFigures(bench::BusyGame& game) {
    auto& out = render::Renderer::Instance();
    SDL_Renderer* renderer = out.Sdl();
    SDL_Texture* texture = CalibrationTexture(renderer);
    std::vector<double> frameMs, calibrationMs, redrawAllocs;
    long rastersUnchanged = 0, unchangedFrames = 0, rastersChanged = 0;
    std::size_t draws = 0;
    // CAVE_BENCH_NO_LAYER: every backdrop drawn every frame (the figure without the layer).
    const bool withoutLayer = std::getenv("CAVE_BENCH_NO_LAYER") != nullptr;
    if (withoutLayer) out.Backdrop().SetEnabled(false);
    const long compositedBefore = out.Backdrop().Composited();
    out.SetDrawOnDemand(false);
    for (int i = 0; i < T4Frames; ++i) {
        out.SetDrawOnDemand(true);
        const std::uint64_t texts = gui::TextField::ShownTextChanges();
        game.Tick();
        out.SetDrawOnDemand(false);
        const bool textChanged = gui::TextField::ShownTextChanges() != texts;
        recorded.clear();
        recording = true;
        const long rasters = textRenders;
        const auto start = Clock::now();
        out.RenderFrame();
        SDL_RenderFlush(renderer);
        frameMs.push_back(Ms(Clock::now() - start));
        recording = false;
        (textChanged ? rastersChanged : rastersUnchanged) += textRenders - rasters;
        if (!textChanged) ++unchangedFrames;
        draws += recorded.size();
        // The last frame: a steady one (the first composites the layer and makes the copies).
        if (costing && i == T4Frames - 1) PrintDrawCosts(renderer, texture, frameMs.back());
        calibrationMs.push_back(Calibrate(renderer, texture, recorded));
        // The same picture again: nothing changed, so nothing may be rasterised or allocated.
        const long before = textRenders;
        allocations = 0;
        siteCount = 0;
        counting = true;
        out.RenderFrame();
        counting = false;
        redrawAllocs.push_back(static_cast<double>(allocations.load()));
        if (i == 0) PrintSites("drawing an unchanged frame");
        rastersUnchanged += textRenders - before;
        ++unchangedFrames;
    }
    out.SetDrawOnDemand(true);
    const long composites = out.Backdrop().Composited() - compositedBefore;
    const int layeredDraws = out.Backdrop().Layered();
    if (withoutLayer) out.Backdrop().SetEnabled(true);
    SDL_DestroyTexture(texture);
    const double frame = Median(frameMs), calibration = Median(calibrationMs);
    const double ratio = frame / calibration;
    Add("T4", "software busy frame / calibration (" + Fixed(double(draws) / T4Frames, 0) + " draws)",
        Fixed(ratio) + " (" + Fixed(frame) + " / " + Fixed(calibration) + " ms)", "<= 1.3", ratio <= 1.3);
    Add("T4", "software busy frame, share of 16.67 ms", Fixed(frame / FrameMs * 100, 1) + "%", "<= 25%",
        frame / FrameMs * 100 <= 25);
    Add("T4",
        "texts rasterised on frames with no text change (" + std::to_string(unchangedFrames) + " frames)",
        std::to_string(rastersUnchanged) + " (" + std::to_string(rastersChanged) + " on changing frames)",
        "0", rastersUnchanged == 0);
    Add("T5", "allocations, drawing an unchanged frame (median/max)",
        Fixed(Median(redrawAllocs), 0) + " / " +
            Fixed(*std::max_element(redrawAllocs.begin(), redrawAllocs.end()), 0),
        "0", *std::max_element(redrawAllocs.begin(), redrawAllocs.end()) == 0);
    Note("T4", "the backdrop layer over the " + std::to_string(2 * T4Frames) + " frames drawn",
         std::to_string(composites) + " composites, " + std::to_string(layeredDraws) +
             " draws held in the last frame");
    Note("T4", "scaled and turned pictures drawn from copies made ahead (kept after the frames)",
         std::to_string(render::SoftwareCopies::Count()) + " copies, " +
             Fixed(double(render::SoftwareCopies::Bytes()) / (1 << 20), 1) + " MB");
}

// The p50 frame of the next `frames` frames, and the mean of `measure` over them.
std::pair<double, double> P50Over(bench::BusyGame& game, int frames, const std::function<double()>& measure) {
    std::vector<double> ms;
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        ms.push_back(TimedTick(game).ms);
        sum += measure();
    }
    return {Percentile(ms, 0.5), sum / frames};
}

int BlockCount(GameMainManager& mgr) {
    engine::SceneObject* root = mgr.digBlockRoot;
    return root ? static_cast<int>(root->Children().size()) : 0;
}

// Waits for a fresh dig (its six rows just built, the diggers just dropped).
bool NextDigStart(bench::BusyGame& game) {
    // Steps the game for at most 7200 frames, two minutes of play. The state is read on both sides
    // of a tick, so a dig already running is not taken for a new one: success needs the change
    // from ready to start within that tick. False means none came.
    GameMainManager& mgr = game.Manager();
    for (int i = 0; i < 60 * 120; ++i) {
        const bool ready = mgr.stoneMachine->CurState() == mgr.readyState.get();
        game.Tick();
        if (ready && mgr.stoneMachine->CurState() == mgr.startDig.get()) return true;
    }
    return false;
}

// Changes the game for good, lengthening the column and then destroying weapons, so it has to come
// after the other figures taken from the same game.
void GrowthFigures(bench::BusyGame& game) {
    GameMainManager& mgr = game.Manager();
    // Rows the column holds: its blocks', and the rows built below the diggers' reach that
    // wait to be placed as blocks.
    const auto rowsNow = [&] { return BlockCount(mgr) / 6.0 + UnplacedBlockRows(mgr); };
    std::vector<double> columnP50;
    std::string columnText;
    for (int target : {6, 60, 600}) {
        if (!NextDigStart(game)) {
            Skip("T8", "frame by column rows", "<= 1.5x", "no dig started");
            return;
        }
        // Adds just the missing rows below the existing ones: at a height of 6 a target of 60
        // builds 54 rows from row 6 on. The height is set afterwards because it is also the
        // starting row of the build. A column already tall enough is left as it is.
        if (target > mgr.blockHeight) {
            BuildBlockRows(mgr, mgr.blockHeight, target - mgr.blockHeight);
            mgr.blockHeight = target;
        }
        const auto [p50, held] = P50Over(game, T8Frames, rowsNow);
        columnP50.push_back(p50);
        columnText += (columnText.empty() ? "" : ", ") + Fixed(p50 * 1000, 0) + " us at " + Fixed(held, 0);
    }
    const double growth = columnP50.back() / columnP50.front();
    Add("T8", "p50 frame, 6 / 60 / 600 column rows (rows held on average)", columnText, "", true);
    // Add was used for its progress line on stderr; clearing the goal and verdict turns the row
    // into an informing one, and the ratio below carries the judgement.
    table.back().goal = "";
    table.back().verdict = "";
    Add("T8", "column 600 rows / 6 rows", Fixed(growth) + "x", "<= 1.5x", growth <= 1.5);

    // Weapons: all 18, then 9, then none (taken off the grid).
    const auto firing = [&] {
        double n = 0;
        for (const auto& cell : mgr.weapons)
            n += cell.Get() ? 1 : 0;
        return n;
    };
    std::string weaponText;
    std::vector<double> weaponP50;
    // Runs downwards because weapons taken off are not put back. The cells from `keep` on are
    // emptied, the earlier ones stay.
    for (int keep : {18, 9, 0}) {
        for (int i = keep; i < GameMainManager::GridSize; ++i) {
            // The object is reached through the cell's handle, so it is destroyed before the
            // handle is reset. Empty cells are skipped.
            if (WeaponEntity* unit = mgr.weapons[static_cast<std::size_t>(i)].Get())
                engine::Destroy(unit->Owner());
            mgr.weapons[static_cast<std::size_t>(i)].Reset();
        }
        if (!NextDigStart(game)) return;
        const auto [p50, n] = P50Over(game, T8Frames, firing);
        weaponP50.push_back(p50);
        weaponText += (weaponText.empty() ? "" : ", ") + Fixed(p50 * 1000, 0) + " us at " + Fixed(n, 0);
    }
    Note("T8", "p50 frame, 18 / 9 / 0 weapons", weaponText);
    // The first entry was measured with the most weapons and the last with none.
    Note("T8", "18 weapons / 0 weapons", Fixed(weaponP50.front() / weaponP50.back()) + "x");
}

// ---- child processes ----

struct Run {
    // The defaults stand for a child that was not started or could not be waited for: the status
    // of -1 fails any test for 0.
    int status = -1;
    double wallMs = 0;
    long peakKb = 0;
};

// Runs a program to its end and reports its exit status, wall time and resource usage. The program
// is given by path, not searched for in PATH, and its output is thrown away to keep the table
// readable. `display`, when given, is set in the child alone.
Run Spawn(const std::vector<std::string>& argv, const std::optional<std::string>& display) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null pointer at the end of the list. The other pointers lead into `argv`,
    // whose strings outlive the call.
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        if (display) setenv("DISPLAY", display->c_str(), 1);
        execv(args[0], args.data());
        // Reached only if execv failed. _exit ends the child without running the parent's exit
        // handlers or writing its buffered output a second time; 127 then arrives as an ordinary
        // failing status.
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    // wait4 returns the usage along with the status, for this one child. An end by signal has no
    // exit code and is reported as -1. On Linux ru_maxrss is in kilobytes.
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        run.wallMs = Ms(Clock::now() - start);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakKb = usage.ru_maxrss;
    }
    return run;
}

// An X server for the windowed figures: DISPLAY when set, else an Xvfb of our own.
struct Display {
    std::optional<std::string> name;
    pid_t xvfb = -1;

    // Leaves `name` empty when no server can be had, which the caller takes as the reason to skip
    // the windowed figures.
    void Open() {
        if (const char* d = std::getenv("DISPLAY"); d && *d) {
            name = d;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // With -displayfd the server picks a free display number itself and writes it to the
            // pipe once it accepts connections, so there is no number to guess and no delay to
            // choose.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                   "1280x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must give up its write end, or the read below would wait for ever if Xvfb
        // were missing or died early. With it closed the read returns 0 instead.
        close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = xvfb > 0 ? read(fds[0], buffer, sizeof buffer - 1) : -1;
        close(fds[0]);
        // The server sends the number and a newline; "99\n" becomes ":99".
        if (n > 0) name = ":" + std::string(buffer, static_cast<std::size_t>(n - (buffer[n - 1] == '\n')));
    }
    // Stops a server this bench started and waits for it, so no dead process is left behind. A
    // display taken from the environment has `xvfb` at -1 and is left running.
    void Close() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }
};

std::string Folder(const std::string& name) {
    return bench::BusyGame::CopyFixture(name).string();
}

// Lets the separate physics benchmark write its results as JSON and takes two of its counters from
// the first entry. A missing file, broken JSON or an absent key throws, and ends as a skipped row
// instead of stopping the bench.
void PhysicsFigure(const std::filesystem::path& dir) {
    const std::string out =
        (std::filesystem::temp_directory_path() / "cave-merge-bench-physics.json").string();
    Spawn({(dir / "physics_step").string(), "--benchmark_out=" + out, "--benchmark_out_format=json"},
          std::nullopt);
    try {
        std::FILE* f = std::fopen(out.c_str(), "r");
        if (!f) throw std::runtime_error("no output");
        const nlohmann::json doc = nlohmann::json::parse(f);
        std::fclose(f);
        const double ratio = doc.at("benchmarks").at(0).at("ratio").get<double>();
        const double allocs = doc.at("benchmarks").at(0).at("allocs_per_step").get<double>();
        Add("T2",
            "physics step / bare Box2D, same dig scene and inputs (" + Fixed(allocs, 0) +
                " allocations a step)",
            Fixed(ratio), "<= 1.1", ratio <= 1.1);
    } catch (const std::exception&) {
        Skip("T2", "physics step / bare Box2D", "<= 1.1", "physics_step gave no figure");
    }
}

// T7 headless: exec to the end of a one-frame run (start-up, the first frame presented, the
// quitting flow and shutdown) against the minimal program's headless run, taken in turns so
// that both see the same machine.
void HeadlessStartFigure(const std::filesystem::path& dir, const std::string& exe) {
    const std::string minimal = (dir / "minimal_sdl").string();
    std::vector<double> ratios, gameMs, minimalMs;
    for (int i = 0; i < 9; ++i) {
        const Run g =
            Spawn({exe, "--headless", "--frames", "1", "--data-dir", Folder("start")}, std::nullopt);
        const Run m = Spawn({minimal, "headless"}, std::nullopt);
        if (g.status != 0 || m.status != 0) {
            Skip("T7", "exec to first frame, headless / minimal SDL program headless", "<= 1.5x",
                 "a run failed");
            return;
        }
        gameMs.push_back(g.wallMs);
        minimalMs.push_back(m.wallMs);
        ratios.push_back(g.wallMs / m.wallMs);
    }
    const double ratio = Median(ratios);
    Add("T7",
        "exec to first frame, headless / minimal SDL program headless (whole 1-frame runs, median of 9)",
        Fixed(ratio) + " (" + Fixed(Median(gameMs), 1) + " / " + Fixed(Median(minimalMs), 1) + " ms)",
        "<= 1.5x", ratio <= 1.5);
}

void ProcessFigures(const std::filesystem::path& dir, const std::filesystem::path& game) {
    const std::string exe = game.string();
    // T3: an hour of autoplay.
    const Run hour = Spawn(
        {exe, "--headless", "--autoplay", "--frames", "216000", "--data-dir", Folder("hour")}, std::nullopt);
    const double speed = 3600.0 / (hour.wallMs / 1000);
    Add("T3", "hour of --autoplay, simulated s per wall s (" + Fixed(hour.wallMs / 1000, 1) + " s)",
        Fixed(speed, 0), ">= 1000", hour.status == 0 && speed >= 1000);

    // T6 headless: the busy game for 6000 frames.
    const Run busy =
        Spawn({exe, "--headless", "--frames", "6000", "--data-dir", Folder("memory")}, std::nullopt);
    Add("T6", "peak memory, headless busy run (6000 frames)", Fixed(busy.peakKb / 1024.0, 1) + " MB",
        "<= 48 MB", busy.status == 0 && busy.peakKb <= 48 * 1024);

    HeadlessStartFigure(dir, exe);
}

// ---- windowed figures: the game and the minimal program in an X server, side by side ----

// A child process that runs until it is stopped, in the X server.
struct Child {
    pid_t pid = -1;
    Clock::time_point started;
    std::chrono::system_clock::time_point startedWall;

    // Processor seconds the process has used so far (all its threads), from /proc.
    double CpuSeconds() const {
        std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
        if (!f) return 0;
        char text[1024] = {};
        const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        text[n] = 0;
        // The fields after the command's name, which ends at the last ')': utime is the 14th
        // field of the line, stime the 15th.
        const char* rest = std::strrchr(text, ')');
        if (!rest) return 0;
        unsigned long utime = 0, stime = 0;
        if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
            return 0;
        return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    }
    // The share of one core used over the next `seconds`, in percent.
    double CpuShareOver(double seconds) const {
        const double before = CpuSeconds();
        const auto from = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        return 100 * (CpuSeconds() - before) / std::chrono::duration<double>(Clock::now() - from).count();
    }
    // Asks it to quit (SIGTERM: the game's quitting flow), waits, and gives its figures.
    Run Stop() {
        kill(pid, SIGTERM);
        Run run;
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.wallMs = Ms(Clock::now() - started);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.peakKb = usage.ru_maxrss;
        }
        return run;
    }
};

Child StartChild(const std::vector<std::string>& argv, const std::string& display) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Child child;
    child.started = Clock::now();
    child.startedWall = std::chrono::system_clock::now();
    child.pid = fork();
    if (child.pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", display.c_str(), 1);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

// The output of a shell command line, its last newline cut.
std::string Output(const std::string& command) {
    std::string text;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            text += buffer;
        pclose(p);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// xdotool on the X server, for a window's id, hiding it and moving the focus.
std::string Xdotool(const std::string& display, const std::string& args) {
    return Output("DISPLAY=" + display + " timeout 10 xdotool " + args + " 2>/dev/null | head -n 1");
}

// Milliseconds from the child's start to the first line of its game.log holding `marker`
// (the log's times are wall-clock milliseconds); negative when there is none.
double MsToLogLine(const Child& child, const std::filesystem::path& log, const std::string& marker) {
    std::FILE* f = std::fopen(log.string().c_str(), "r");
    if (!f) return -1;
    char line[1024];
    double ms = -1;
    const std::time_t startSeconds = std::chrono::system_clock::to_time_t(child.startedWall);
    std::tm day{};
    localtime_r(&startSeconds, &day);
    // Midnight of the start's day, from its whole seconds: the start's own milliseconds belong
    // to the start, not to the day (counting them here added 0 to 999 ms to every figure).
    const double startOfDayMs =
        1000.0 * (double(startSeconds) - (day.tm_hour * 3600 + day.tm_min * 60 + day.tm_sec));
    while (std::fgets(line, sizeof line, f)) {
        int h = 0, m = 0, sec = 0, milli = 0;
        if (!std::strstr(line, marker.c_str()) ||
            std::sscanf(line, "[%*d-%*d-%*d %d:%d:%d.%d]", &h, &m, &sec, &milli) != 4)
            continue;
        const double atMs = startOfDayMs + 1000.0 * (h * 3600 + m * 60 + sec) + milli;
        ms = atMs - Ms(child.startedWall.time_since_epoch());
        if (ms < -43200000) ms += 86400000;  // past midnight
        break;
    }
    std::fclose(f);
    return ms;
}

constexpr double CpuSeconds = 5;

// T9 and T10 (and the unfocused share, a note): the busy game in a window against the minimal
// program presenting at the same 60 frames a second. T6 windowed: their peak memory.
void WindowCpuFigures(const std::string& exe, const std::string& minimal, const std::string& display) {
    Child small = StartChild({minimal, "paced", "600"}, display);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double minimalCpu = small.CpuShareOver(CpuSeconds);
    const Run smallRun = small.Stop();

    const std::string folder = Folder("window-cpu");
    Child game = StartChild({exe, "--data-dir", folder}, display);
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up and the first frames
    const std::string window = Xdotool(display, "search --sync --pid " + std::to_string(game.pid));
    Xdotool(display, "windowfocus --sync " + window);
    const double visible = game.CpuShareOver(CpuSeconds);
    // Another window takes the focus: X's root window.
    Xdotool(display,
            "windowfocus " + Output("DISPLAY=" + display + " xwininfo -root | awk '/Window id/{print $4}'"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double unfocused = game.CpuShareOver(CpuSeconds);
    Xdotool(display, "windowunmap --sync " + window);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double hidden = game.CpuShareOver(CpuSeconds);
    const Run gameRun = game.Stop();
    const bool ran = !window.empty() && gameRun.status == 0;

    const double t9 = visible / std::max(0.01, minimalCpu);
    Add("T9",
        "CPU, visible window playing the busy game / minimal program at 60 fps (" + Fixed(CpuSeconds, 0) +
            " s each)",
        Fixed(t9) + " (" + Fixed(visible, 1) + "% / " + Fixed(minimalCpu, 1) + "% of a core)", "<= 8",
        ran && t9 <= 8);
    const double t10 = hidden / std::max(0.01, minimalCpu);
    Add("T10", "CPU, window unmapped / minimal program visible",
        Fixed(t10) + " (" + Fixed(hidden, 1) + "% / " + Fixed(minimalCpu, 1) + "%)", "<= 1.5",
        ran && t10 <= 1.5);
    Note("T10", "CPU, window visible without the focus (at most 30 fps)",
         Fixed(unfocused, 1) + "% of a core");
    const double memory = double(gameRun.peakKb) / double(std::max(1L, smallRun.peakKb));
    Add("T6", "peak memory, window / minimal SDL program (busy game, 19 s / 6 s)",
        Fixed(memory) + " (" + Fixed(gameRun.peakKb / 1024.0, 0) + " / " +
            Fixed(smallRun.peakKb / 1024.0, 0) + " MB)",
        "<= 1.3", ran && memory <= 1.3);
}

// T11: exec to the main screen in a window (the log line of entering the main game, whose
// frame shows the main panel) against the minimal program's whole one-frame run.
void WindowStartFigures(const std::string& exe, const std::string& minimal, const std::string& display) {
    std::vector<double> ratios, gameMs, minimalMs;
    for (int i = 0; i < 5; ++i) {
        const std::string folder = Folder("window-start");
        std::filesystem::remove(std::filesystem::path(folder) / "game.log");
        Child game = StartChild({exe, "--frames", "30", "--data-dir", folder}, display);
        int status = 0;
        waitpid(game.pid, &status, 0);
        const double g = MsToLogLine(game, std::filesystem::path(folder) / "game.log", "进入主游戏状态");
        const double m = Spawn({minimal, "present"}, display).wallMs;
        if (g < 0) continue;
        gameMs.push_back(g);
        minimalMs.push_back(m);
        ratios.push_back(g / m);
    }
    if (ratios.empty()) {
        Add("T11", "exec to the main screen, window / minimal program's first frame", "no main screen",
            "<= 1.8", false);
        return;
    }
    const double ratio = Median(ratios);
    Add("T11", "exec to the main screen, window / minimal program's whole 1-frame run (median of 5)",
        Fixed(ratio) + " (" + Fixed(Median(gameMs), 0) + " / " + Fixed(Median(minimalMs), 0) + " ms)",
        "<= 1.8", ratio <= 1.8);
}

// T12: the busy frame in headless chromium against the native one, measured one after the
// other in this run. Native: the game's tick and the software renderer's frame at 750 x 1334,
// as a desktop frame has them; in the browser (bench/web_frame.py): the page at 750 x 1334
// playing the same busy profile, the animation frames that ran one step. Skipped without
// chromium or without the browser build (make web).
void WebFigures(bench::BusyGame& game) {
    const std::filesystem::path source = CAVE_SOURCE_DIR;
    const std::filesystem::path site = source / "build-web" / "site";
    const bool chromium = !Output("command -v chromium chromium-browser google-chrome | head -1").empty();
    if (!chromium || !std::filesystem::exists(site / "cave-merge.wasm")) {
        Skip("T12", "busy frame, headless chromium / native", "<= 2x",
             chromium ? "no build-web/site: make web" : "no chromium: scripts/deps web");
        return;
    }
    auto& out = render::Renderer::Instance();
    std::vector<double> native;
    for (int i = 0; i < T12Frames; ++i) {
        const auto start = Clock::now();
        out.SetDrawOnDemand(true);
        game.Tick();
        out.SetDrawOnDemand(false);
        out.RenderFrame();
        SDL_RenderFlush(out.Sdl());
        native.push_back(Ms(Clock::now() - start));
    }
    out.SetDrawOnDemand(true);
    std::fprintf(stderr, "the busy game in headless chromium...\n");
    const std::string answer = Output("python3 '" + (source / "bench" / "web_frame.py").string() +
                                      "' --site '" + site.string() + "' 2>&2 | tail -1");
    const nlohmann::json web = nlohmann::json::parse(answer, nullptr, false);
    if (!web.is_object() || !web.contains("stepMs") || web["stepMs"].get<double>() <= 0) {
        Skip("T12", "busy frame, headless chromium / native", "<= 2x", "the page gave no figure");
        return;
    }
    const double browser = web["stepMs"].get<double>(), frame = Median(native);
    const double ratio = browser / frame;
    Add("T12",
        "busy frame (tick and drawing), headless chromium / native p50 (" +
            std::to_string(web["stepFrames"].get<long>()) + " / " + std::to_string(T12Frames) + " frames)",
        Fixed(ratio) + "x (" + Fixed(browser) + " / " + Fixed(frame) + " ms)", "<= 2x", ratio <= 2);
    Note("T12", "headless chromium, median of every animation frame (one step or more)",
         Fixed(web["frameMs"].get<double>()) + " ms");
}

void WindowFigures(const std::filesystem::path& dir, const std::filesystem::path& game) {
    Display display;
    display.Open();
    if (!display.name) {
        for (const char* id : {"T9", "T10", "T11", "T6"})
            Skip(id, "windowed figure", "", "no X server: DISPLAY unset and no Xvfb (scripts/deps bench)");
        return;
    }
    const std::string minimal = (dir / "minimal_sdl").string();
    WindowCpuFigures(game.string(), minimal, *display.name);
    WindowStartFigures(game.string(), minimal, *display.name);
    display.Close();
}

}  // namespace

int main(int, char** argv) {
    mainThread = pthread_self();
    keepSites = std::getenv("CAVE_BENCH_ALLOCATION_SITES") != nullptr;
    costing = std::getenv("CAVE_BENCH_DRAW_COSTS") != nullptr;
    if (costing) SDL_SetHint(SDL_HINT_RENDER_BATCHING, "0");
    const std::filesystem::path dir = std::filesystem::canonical("/proc/self/exe").parent_path();
    // CAVE_BENCH_GAME: the game's program for the child-process figures (another build, to
    // compare before and after a change); the one beside this bench otherwise.
    const char* otherGame = std::getenv("CAVE_BENCH_GAME");
    const std::filesystem::path game =
        otherGame && *otherGame ? std::filesystem::path(otherGame) : dir.parent_path() / "cave-merge";
    const auto began = Clock::now();

    std::fprintf(stderr, "the busy game...\n");
    bench::BusyGame busy;
    std::string error;
    if (!busy.Start(error)) {
        std::fprintf(stderr, "%s: the busy game did not start: %s\n", argv[0], error.c_str());
        return 1;
    }
    Note("", "busy game at the start",
         std::to_string(busy.Diggers()) + " diggers, " + std::to_string(busy.ColumnRows()) +
             " column rows, boss " + (busy.BossFighting() ? "fighting" : "not up") + ", " +
             std::to_string(busy.FloatingAmounts()) + " floating amounts, " + std::to_string(busy.Tips()) +
             " tips queued, after " + std::to_string(busy.Frames()) + " frames");
    // CAVE_BENCH_PARTS (a closer look at some figures under a profiler): any of "frame",
    // "draw", "web", "growth", "physics", "processes", "window"; all when unset.
    const char* parts = std::getenv("CAVE_BENCH_PARTS");
    const auto part = [parts](const char* name) { return !parts || std::strstr(parts, name); };
    if (part("frame")) FrameFigures(busy);
    busy.PlayUntilBusy(60 * 60);
    if (part("draw")) DrawFigures(busy);
    if (part("web")) WebFigures(busy);
    if (part("growth")) GrowthFigures(busy);
    busy.Stop();

    std::fprintf(stderr, "physics...\n");
    if (part("physics")) PhysicsFigure(dir);
    std::fprintf(stderr, "child processes...\n");
    if (part("processes")) ProcessFigures(dir, game);
    std::fprintf(stderr, "windowed figures...\n");
    if (part("window")) WindowFigures(dir, game);

    std::printf("\n");
    PrintTable();
    std::printf("\n(%s, %.0f s)\n", "make bench",
                std::chrono::duration<double>(Clock::now() - began).count());
    return 0;
}
