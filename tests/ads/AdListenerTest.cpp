/*
 * Drives the two reward video listeners directly, without a manager or the ad service, to pin down
 * when they call back. Each listener holds one callback, calls it on the first event that settles
 * the outcome and then empties it, so later events cannot report again. The tests feed events in
 * different orders and compare the recorded values with the expected ones.
 */
#include "AdTestSupport.h"
#include "ads/RewardVideoAdLoadListener.h"
#include "ads/RewardVideoInteractionListener.h"

namespace {

using adtest::CallbackRecord;
using Values = std::vector<bool>;

enum class Event { Show, Close, Complete, VideoError, VerifyTrue, VerifyFalse, Skip, Click };

class AdListenerTest : public testsupport::GameTest {
protected:
    // Turns an event into the matching listener call. The two verify events differ only in the
    // first field, the verdict, so a differing outcome can come from nothing else.
    void Send(RewardVideoInteractionListener& listener, Event event) {
        switch (event) {
            case Event::Show:
                listener.OnAdShow(ad);
                break;
            case Event::Close:
                listener.OnAdClose(ad);
                break;
            case Event::Complete:
                listener.OnVideoComplete(ad);
                break;
            case Event::VideoError:
                listener.OnVideoError(ad);
                break;
            case Event::VerifyTrue:
                listener.OnRewardVerify(ad, {true, 1, "gem", 0, ""});
                break;
            case Event::VerifyFalse:
                listener.OnRewardVerify(ad, {false, 1, "gem", 0, ""});
                break;
            case Event::Skip:
                listener.OnSkippedVideo(ad);
                break;
            case Event::Click:
                listener.OnAdClick(ad);
                break;
        }
    }
    ads::AdInfo ad{1, "RewardVideoAd", {1, "gem", 1}};
};

// The first of closed, video error and reward verified decides; the rest only log.
TEST_F(AdListenerTest, TheFirstDecidingEventDecidesTheReward) {
    // In the first row the verification gives true and the later close adds nothing. In the second
    // the close comes first and gives false, so the verification after it is ignored. The last row
    // holds no deciding event, so nothing is recorded.
    const std::pair<std::vector<Event>, Values> cases[] = {
        {{Event::Show, Event::Complete, Event::VerifyTrue, Event::Close}, {true}},
        {{Event::Close, Event::VerifyTrue}, {false}},
        {{Event::VideoError, Event::VerifyTrue, Event::Close}, {false}},
        {{Event::VerifyFalse, Event::Close}, {false}},
        {{Event::Show, Event::Skip, Event::Click, Event::Complete}, {}},
    };
    for (auto& [events, expected] : cases) {
        SCOPED_TRACE(events.size());
        CallbackRecord record;
        // A new listener per row is needed, since one that has decided no longer has a callback.
        RewardVideoInteractionListener listener(nullptr, record.Callback());
        for (Event e : events)
            Send(listener, e);
        EXPECT_EQ(record.values, expected);
        // A row without a decision must leave the callback in place, ready for a deciding event
        // that may still come.
        EXPECT_EQ(static_cast<bool>(listener.success), expected.empty()) << "emptied once it has decided";
    }
}

TEST_F(AdListenerTest, TheLoadListenerReportsTheFirstOutcomeOnly) {
    CallbackRecord record;
    RewardVideoAdLoadListener listener(nullptr, record.Callback());
    listener.OnRewardVideoCached(ad);
    // Cached is not an outcome: it neither calls back nor uses up the callback.
    EXPECT_TRUE(record.values.empty());
    listener.OnError(ad, 3, std::nullopt);
    listener.OnRewardVideoAdLoad(ad);
    // The error settles the result as false, and the load reported after it finds the callback
    // emptied.
    EXPECT_EQ(record.values, Values{false});
    EXPECT_FALSE(listener.result);
}

TEST_F(AdListenerTest, EmptyCallbacksAreSkipped) {
    RewardVideoInteractionListener interaction(nullptr, nullptr);
    RewardVideoAdLoadListener load(nullptr, nullptr);
    // VerifyTrue is a deciding event, so this reaches the point where the callback would be
    // called; a null one must be tested for there.
    EXPECT_NO_THROW(Send(interaction, Event::VerifyTrue));
    EXPECT_NO_THROW(load.OnRewardVideoAdLoad(ad));
}

}  // namespace
