// Time away: the record written beside the save file and what it pays at the next start.
//
// The record is a file of its own ("away.json") rather than a key of the save document: the
// document keeps exactly its thirteen keys for every reader of it, and the wall-clock time,
// which changes at every save, would make each save look like progress to the backup rotation
// (which skips a save whose text equals the newest backup) and push older profiles out. The
// record names the play time of the profile it was written with; a profile it does not go
// with (a backup loaded, a file copied back by hand, a save cut off between the two writes)
// earns nothing.
#include <fmt/format.h>
#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/GameMathUtils.h"
#include "gameplay/GameMainManager.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/Files.h"
#include "ui/DialogPanel.h"

namespace {

// The welcome-back dialog's texts, shown in the player's language.
const char* const WelcomeTitle = engine::TrLater("欢迎回来");
const char* const WelcomeText =
    engine::TrLater("你离开了{time}。\n这段时间的收益：\n金钱 +{money}\n石料 +{stone}");
const char* const AwayTime = engine::TrLater("{h}小时{m}分钟");
const char* const AwayCapped = engine::TrLater("（最多计算8小时）");

std::string AwayTimeText(const AwayPay& pay) {
    const std::int64_t minutes = pay.secondsAway / 60;
    std::string text = fmt::format(fmt::runtime(engine::Tr(AwayTime)), fmt::arg("h", minutes / 60),
                                   fmt::arg("m", minutes % 60));
    if (pay.capped) text += engine::Tr(AwayCapped);
    return text;
}

// What a currency of `have` gains from `earned` under the cap.
int CappedGain(int have, std::int64_t earned) {
    const std::int64_t room = std::max<std::int64_t>(0, GameMainManager::CurrencyCap - std::int64_t(have));
    return static_cast<int>(std::clamp<std::int64_t>(earned, 0, room));
}

}  // namespace

std::string GameMainManager::AwayPath() {
    return ProfilePath().substr(0, ProfilePath().size() - std::string("profile.txt").size()) + "away.json";
}

void GameMainManager::LoadAwayRecord() {
    awayRecord.reset();
    const std::string file = AwayPath();
    // A profile saved before time away paid, or by a game that never saved one: nothing to pay.
    if (!engine::Files::Exists(file)) return;
    engine::Result<std::string> text = engine::Files::ReadAllText(file);
    if (!text) {
        engine::Log::Error("离线收益记录 " + file + " 无法读取（" + text.Error().Message() +
                           "），本次不计离线收益");
        return;
    }
    engine::Result<AwayRecord> record = AwayRecord::Read(*text);
    if (!record) {
        engine::Log::Error("离线收益记录 " + file + " 无法使用（" + record.Reason() + "），本次不计离线收益");
        return;
    }
    if (record->playSeconds != seconds) {
        engine::Log::Info("离线收益记录不属于载入的存档，本次不计离线收益");
        return;
    }
    awayRecord = *record;
    // The rate carries on from where the last run left it.
    earnings.Seed(record->windowSeconds, record->money, record->stone);
}

void GameMainManager::SaveAwayRecord() {
    AwayRecord record;
    record.savedAt = engine::WallClock::NowSeconds();
    record.playSeconds = seconds;
    record.windowSeconds = earnings.Seconds();
    record.money = earnings.Money();
    record.stone = earnings.Stone();
    const std::string file = AwayPath();
    if (const engine::Status written = engine::Files::WriteAllTextAtomic(file, record.Write()); !written)
        engine::Log::Error("保存离线收益记录失败 " + file + "：" + written.Message());
}

void GameMainManager::PayTimeAway() {
    lastAwayPay = {};
    if (!awayRecord) return;
    const AwayRecord record = *awayRecord;
    awayRecord.reset();
    const std::int64_t now = engine::WallClock::NowSeconds();
    if (now < record.savedAt) {
        engine::Log::Info("时钟早于上次保存的时间，本次不计离线收益");
        return;
    }
    const AwayPay pay = AwayPay::For(record, now);
    if (!pay.Pays()) return;
    // Through the currency rules: capped, and the panel redraws on the change.
    const int paidMoney = CappedGain(Money(), pay.money);
    const int paidStone = CappedGain(Stone(), pay.stone);
    if (paidMoney) Money(Money() + paidMoney);
    if (paidStone) Stone(Stone() + paidStone);
    lastAwayPay = pay;
    lastAwayPay.money = paidMoney;
    lastAwayPay.stone = paidStone;
    engine::Log::Info(fmt::format("离线收益：离开 {} 秒，计 {} 秒，金钱 +{}，石料 +{}", now - record.savedAt,
                                  pay.secondsAway, paidMoney, paidStone));
    // The dialog only tells: closing it changes nothing.
    if (DialogPanel* dialog = DialogPanel::Instance()) {
        const std::string content =
            fmt::format(fmt::runtime(engine::Tr(WelcomeText)), fmt::arg("time", AwayTimeText(pay)),
                        fmt::arg("money", GameMathUtils::ToFormatNumber(paidMoney)),
                        fmt::arg("stone", GameMathUtils::ToFormatNumber(paidStone)));
        dialog->SetData(DialogPanel::DialogType::Submit, engine::Tr(WelcomeTitle), content, nullptr, nullptr);
    }
}
