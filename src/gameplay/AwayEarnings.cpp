#include "gameplay/AwayEarnings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonParse.h"

void EarningsWindow::Tick(float dt) {
    if (!(dt > 0)) return;
    // A long frame fills the current bucket and carries its rest into the next ones.
    double left = std::min<double>(dt, Span);
    while (left > 0) {
        Bucket& bucket = ring[static_cast<std::size_t>(current)];
        const double room = BucketSeconds - bucket.seconds;
        if (left < room) {
            bucket.seconds += static_cast<float>(left);
            return;
        }
        bucket.seconds = BucketSeconds;
        left -= room;
        current = (current + 1) % Slots;
        ring[static_cast<std::size_t>(current)] = {};
    }
}

void EarningsWindow::Earned(std::int64_t money, std::int64_t stone) {
    Bucket& bucket = ring[static_cast<std::size_t>(current)];
    bucket.money += std::max<std::int64_t>(0, money);
    bucket.stone += std::max<std::int64_t>(0, stone);
}

double EarningsWindow::OldestShare() const {
    // The bucket after the current one is the oldest; the others hold at most Span together
    // with the current one's part, and the oldest counts for the rest of Span.
    double newer = 0;
    for (int i = 0; i < Slots; ++i)
        if (i != Oldest()) newer += ring[static_cast<std::size_t>(i)].seconds;
    const Bucket& oldest = ring[static_cast<std::size_t>(Oldest())];
    if (oldest.seconds <= 0) return 0;
    return std::clamp((Span - newer) / oldest.seconds, 0.0, 1.0);
}

double EarningsWindow::Seconds() const {
    return Sum([](const Bucket& b) { return static_cast<double>(b.seconds); });
}

std::int64_t EarningsWindow::Money() const {
    return static_cast<std::int64_t>(Sum([](const Bucket& b) { return static_cast<double>(b.money); }));
}

std::int64_t EarningsWindow::Stone() const {
    return static_cast<std::int64_t>(Sum([](const Bucket& b) { return static_cast<double>(b.stone); }));
}

void EarningsWindow::Seed(double seconds, std::int64_t money, std::int64_t stone) {
    Clear();
    if (!(seconds > 0)) return;
    seconds = std::min(seconds, Span);
    const int used = std::clamp(static_cast<int>(std::ceil(seconds / BucketSeconds)), 1, Buckets);
    const std::int64_t moneyEach = money / used;
    const std::int64_t stoneEach = stone / used;
    for (int i = 0; i < used; ++i) {
        Bucket& b = ring[static_cast<std::size_t>(i)];
        b.seconds = i + 1 < used ? BucketSeconds : static_cast<float>(seconds - BucketSeconds * (used - 1));
        b.money = moneyEach;
        b.stone = stoneEach;
    }
    // The rest of the division goes into the newest bucket, so the totals stay exact.
    Bucket& newest = ring[static_cast<std::size_t>(used - 1)];
    newest.money += money - moneyEach * used;
    newest.stone += stone - stoneEach * used;
    current = used - 1;
}

void EarningsWindow::Clear() {
    ring = {};
    current = 0;
}

namespace {

using Json = nlohmann::json;

bool ReadWhole(const Json& doc, const char* key, std::int64_t low, std::int64_t high, std::int64_t& out,
               std::string& problem) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(high)) ||
        it->get<std::int64_t>() < low || it->get<std::int64_t>() > high) {
        problem = std::string("键 ") + key + " 不是 " + std::to_string(low) + " 到 " + std::to_string(high) +
                  " 之间的整数";
        return false;
    }
    out = it->get<std::int64_t>();
    return true;
}

}  // namespace

std::string AwayRecord::Write() const {
    nlohmann::ordered_json doc;
    doc["savedAt"] = savedAt;
    doc["playSeconds"] = playSeconds;
    doc["windowSeconds"] = windowSeconds;
    doc["money"] = money;
    doc["stone"] = stone;
    return doc.dump();
}

engine::Result<AwayRecord> AwayRecord::Read(const std::string& json) {
    const engine::Result<Json> parsed = engine::ParseJson(json);
    if (!parsed) return engine::Status::Failure({}, "不是有效的 JSON（" + parsed.Reason() + "）");
    const Json& doc = *parsed;
    if (!doc.is_object()) return engine::Status::Failure({}, "不是 JSON 对象");
    AwayRecord record;
    std::string problem;
    constexpr std::int64_t Any = std::numeric_limits<std::int64_t>::max();
    // Earnings are bounded far below the 64-bit limit, so that the rate times eight hours
    // cannot overflow.
    constexpr std::int64_t MaxEarned = 1'000'000'000'000;
    std::int64_t play = 0;
    if (!ReadWhole(doc, "savedAt", 0, Any / 2, record.savedAt, problem) ||
        !ReadWhole(doc, "playSeconds", 0, std::numeric_limits<int>::max(), play, problem) ||
        !ReadWhole(doc, "money", 0, MaxEarned, record.money, problem) ||
        !ReadWhole(doc, "stone", 0, MaxEarned, record.stone, problem))
        return engine::Status::Failure({}, problem);
    record.playSeconds = static_cast<int>(play);
    if (auto it = doc.find("windowSeconds"); it != doc.end()) {
        if (!it->is_number() || !(it->get<double>() >= 0) || it->get<double>() > EarningsWindow::Span)
            return engine::Status::Failure({}, "键 windowSeconds 不是 0 到 " +
                                                   std::to_string(static_cast<int>(EarningsWindow::Span)) +
                                                   " 之间的数");
        record.windowSeconds = it->get<double>();
    }
    return record;
}

AwayPay AwayPay::For(const AwayRecord& record, std::int64_t now) {
    AwayPay pay;
    if (now < record.savedAt) return pay;
    const std::int64_t away = now - record.savedAt;
    if (away < MinSeconds || !(record.windowSeconds >= 1)) return pay;
    pay.capped = away > MaxSeconds;
    pay.secondsAway = std::min(away, MaxSeconds);
    const double factor = Share * static_cast<double>(pay.secondsAway) / record.windowSeconds;
    pay.money = static_cast<std::int64_t>(std::floor(static_cast<double>(record.money) * factor));
    pay.stone = static_cast<std::int64_t>(std::floor(static_cast<double>(record.stone) * factor));
    return pay;
}
