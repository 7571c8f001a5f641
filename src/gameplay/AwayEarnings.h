#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/engine/Status.h"

// What the game earns per second over the last minutes of play, measured on the rewards as
// they are paid (kills pay money, broken blocks pay stone): a rolling window of play time, so
// the rate follows what the player's grids really did, pauses excluded.
class EarningsWindow {
public:
    static constexpr float BucketSeconds = 10;
    static constexpr int Buckets = 30;  // five minutes of play
    static constexpr double Span = BucketSeconds * Buckets;

    // Play time passes (game time: 0 while paused).
    void Tick(float dt);
    // A reward was paid (the amounts that reached the currencies).
    void Earned(std::int64_t money, std::int64_t stone);
    // Play time covered, up to Span, and what was earned in it.
    double Seconds() const;
    std::int64_t Money() const;
    std::int64_t Stone() const;
    // Starts over from totals measured earlier (a saved window), spread evenly over its time.
    void Seed(double seconds, std::int64_t money, std::int64_t stone);
    void Clear();

private:
    struct Bucket {
        float seconds = 0;
        std::int64_t money = 0;
        std::int64_t stone = 0;
    };
    // One slot more than the window needs: the oldest is counted in the share of it that is
    // still within Span of play (the current one is only partly filled).
    static constexpr int Slots = Buckets + 1;
    int Oldest() const { return (current + 1) % Slots; }
    double OldestShare() const;
    template <class Of>
    double Sum(Of of) const {
        double sum = 0;
        for (int i = 0; i < Slots; ++i)
            if (i != Oldest()) sum += of(ring[static_cast<std::size_t>(i)]);
        return sum + of(ring[static_cast<std::size_t>(Oldest())]) * OldestShare();
    }
    std::array<Bucket, Slots> ring{};
    int current = 0;
};

// The record kept beside the save file: when it was written, the play time of the profile it
// goes with, and the earnings window at that moment.
struct AwayRecord {
    std::int64_t savedAt = 0;  // wall-clock seconds since 1970
    int playSeconds = 0;       // the profile's `seconds` when it was written
    double windowSeconds = 0;
    std::int64_t money = 0;  // earned within the window
    std::int64_t stone = 0;

    std::string Write() const;
    // A failure naming the key at fault; keys the record does not have are ignored.
    [[nodiscard]] static engine::Result<AwayRecord> Read(const std::string& json);
};

// What time away pays: Share of the window's rate for every second away, at most MaxSeconds,
// nothing under MinSeconds (a restart is not time away) and nothing when the clock reads
// earlier than the save (a clock set back, or a save from the future).
struct AwayPay {
    static constexpr double Share = 0.25;
    static constexpr std::int64_t MaxSeconds = 8 * 3600;
    static constexpr std::int64_t MinSeconds = 60;

    std::int64_t secondsAway = 0;  // counted, after the cap
    bool capped = false;           // the time away was longer than MaxSeconds
    std::int64_t money = 0;
    std::int64_t stone = 0;

    static AwayPay For(const AwayRecord& record, std::int64_t now);
    bool Pays() const { return money > 0 || stone > 0; }
};
