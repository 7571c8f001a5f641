#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventManager.h"
#include "support/game/GameTest.h"

namespace {

// A receiver with named handlers, the way panels and managers register.
struct Receiver {
    // Not owned. It must be set before OnContext or OnPlain is called, since both write through it
    // without a check.
    std::vector<std::string>* journal = nullptr;
    std::string name;
    void OnContext(EventManager::EventContext& context) {
        // The event's id goes into the entry, so comparing the journal also checks which event
        // arrived: receiver a on event 10 writes a.ctx10.
        journal->push_back(name + ".ctx" + std::to_string(context.id));
    }
    void OnPlain() { journal->push_back(name + ".plain"); }
    // Leaves no journal entry, so an empty journal after a raise means that no other listener ran.
    // The name in the message ties the log line to the receiver.
    void Throw(EventManager::EventContext&) { throw std::runtime_error("boom from " + name); }
};

class EventManagerTest : public ::testing::Test {
protected:
    using Ctx = EventManager::ContextListener;
    using Plain = EventManager::PlainListener;
    // Declared before the receivers, which hold its address, and therefore destroyed after them.
    std::vector<std::string> journal;
    Receiver a{&journal, "a"}, b{&journal, "b"}, c{&journal, "c"};
    EventManager bus;
};

TEST_F(EventManagerTest, ContextListenersRunBeforePlainOnesInRegistrationOrder) {
    // Though added first, the plain listener comes last in the journal: the kind of listener
    // decides before the order of registration does.
    bus.AddListener(GameEventType::OnCaveChanged, Plain::Of(&c, &Receiver::OnPlain));
    bus.AddListener(GameEventType::OnCaveChanged, Ctx::Of(&a, &Receiver::OnContext));
    bus.AddListener(GameEventType::OnCaveChanged, Ctx::Of(&b, &Receiver::OnContext));
    bus.RaiseEvent(GameEventType::OnCaveChanged);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.ctx10", "b.ctx10", "c.plain"}));
}

TEST_F(EventManagerTest, ContextCarriesDataSenderAndId) {
    int payload = 42;
    std::any seenData, seenSender;
    // Starts at a value no event here has, so a listener that was never called cannot pass for a
    // delivered id.
    int seenId = -1;
    struct Spy {
        std::any* data;
        std::any* sender;
        int* id;
        void On(EventManager::EventContext& ctx) {
            *data = ctx.data;
            *sender = ctx.sender;
            *id = ctx.id;
        }
    } spy{&seenData, &seenSender, &seenId};
    bus.AddListener(GameEventType::OnEntityDeath, Ctx::Of(&spy, &Spy::On));
    // The sender is wrapped in a std::string because any_cast needs the exact type; a bare literal
    // would be held as a const char* and the cast below would throw.
    bus.RaiseEvent(GameEventType::OnEntityDeath, &payload, std::string("mob"));
    // The data is held as a pointer, so the comparison is by address: the listener got the
    // caller's own object, not a copy of the 42.
    EXPECT_EQ(std::any_cast<int*>(seenData), &payload);
    EXPECT_EQ(std::any_cast<std::string>(seenSender), "mob");
    EXPECT_EQ(seenId, 6);
}

TEST_F(EventManagerTest, FailingListenerStopsThatRaiseOnlyAndIsLogged) {
    // Has to be in place before the raise, so that the exception logged during it is counted.
    testsupport::LogCapture log;
    bus.AddListener(GameEventType::CurrencyChanged, Ctx::Of(&a, &Receiver::Throw));
    bus.AddListener(GameEventType::CurrencyChanged, Ctx::Of(&b, &Receiver::OnContext));
    bus.AddListener(GameEventType::CurrencyChanged, Plain::Of(&c, &Receiver::OnPlain));
    EXPECT_NO_THROW(bus.RaiseEvent(GameEventType::CurrencyChanged));
    EXPECT_TRUE(journal.empty()) << "neither the next context listener nor a plain one runs";
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("boom from a"));

    // With the thrower gone the other two run, which shows that the failed raise left their
    // registrations in place.
    bus.RemoveListener(GameEventType::CurrencyChanged, Ctx::Of(&a, &Receiver::Throw));
    bus.RaiseEvent(GameEventType::CurrencyChanged);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.ctx9", "c.plain"}));
}

TEST_F(EventManagerTest, RemovalMatchesReceiverAndOperationAndTakesTheLastRegistration) {
    bus.AddListener(GameEventType::OnToolMoved, Plain::Of(&a, &Receiver::OnPlain));
    bus.AddListener(GameEventType::OnToolMoved, Plain::Of(&a, &Receiver::OnPlain));
    bus.AddListener(GameEventType::OnToolMoved, Plain::Of(&b, &Receiver::OnPlain));
    bus.RaiseEvent(GameEventType::OnToolMoved);
    EXPECT_EQ(journal.size(), 3u) << "a listener added twice runs twice";

    bus.RemoveListener(GameEventType::OnToolMoved, Plain::Of(&c, &Receiver::OnPlain));  // never added
    // Takes away one of the two equal registrations and no more: of a, a, b there remain a, b. The
    // removal before it matches nothing and changes nothing.
    bus.RemoveListener(GameEventType::OnToolMoved, Plain::Of(&a, &Receiver::OnPlain));  // a new, equal value
    journal.clear();
    bus.RaiseEvent(GameEventType::OnToolMoved);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.plain", "b.plain"}));
}

// A free function has no receiver and so no journal; its calls are counted here instead.
int freeCalls = 0;
void CountFreeCall() {
    ++freeCalls;
}
// Has the same signature as CountFreeCall, so a removal that looked at the type alone would
// confuse the two.
void OtherFreeFunction() {}

TEST_F(EventManagerTest, FreeFunctionsAndContextListenersAreRemovedByEqualValues) {
    // The counter outlives the fixture, so it must be reset for the test to hold when it is run
    // repeatedly in one process.
    freeCalls = 0;
    bus.AddListener(GameEventType::OnToolAdded, Plain::Of(&CountFreeCall));
    bus.AddListener(GameEventType::OnToolAdded, Ctx::Of(&a, &Receiver::OnContext));
    bus.AddListener(GameEventType::OnToolAdded, Ctx::Of(&b, &Receiver::OnContext));
    bus.RemoveListener(GameEventType::OnToolAdded, Plain::Of(&OtherFreeFunction));  // not registered
    // Shares the receiver with a registered listener but names another method, so it must not
    // match; a.ctx2 in the journal below confirms it.
    bus.RemoveListener(GameEventType::OnToolAdded, Ctx::Of(&a, &Receiver::Throw));  // same receiver only
    bus.RaiseEvent(GameEventType::OnToolAdded);
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.ctx2", "b.ctx2"}));

    bus.RemoveListener(GameEventType::OnToolAdded, Plain::Of(&CountFreeCall));
    bus.RemoveListener(GameEventType::OnToolAdded, Ctx::Of(&a, &Receiver::OnContext));
    journal.clear();
    bus.RaiseEvent(GameEventType::OnToolAdded);
    // The counter was not reset after the first raise, so a value still at 1 means the removed
    // function was not called again.
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.ctx2"}));
}

TEST_F(EventManagerTest, ListsAreReadWhenTheirTurnComes) {
    struct SelfRemover {
        EventManager* bus;
        std::vector<std::string>* journal;
        Receiver* late;
        // Changes the very list it is being called from, first taking itself out and then putting
        // another listener in.
        void Plain() {
            journal->push_back("self");
            bus->RemoveListener(GameEventType::OnWeaponMerge,
                                EventManager::PlainListener::Of(this, &SelfRemover::Plain));
            bus->AddListener(GameEventType::OnWeaponMerge,
                             EventManager::PlainListener::Of(late, &Receiver::OnPlain));
        }
        void Context(EventManager::EventContext&) {
            bus->AddListener(GameEventType::OnWeaponMerge,
                             EventManager::PlainListener::Of(late, &Receiver::OnPlain));
        }
    } remover{&bus, &journal, &c};

    // A plain listener that removes itself and adds another: it runs now, the new one next time.
    bus.AddListener(GameEventType::OnWeaponMerge, Plain::Of(&remover, &SelfRemover::Plain));
    // The change made during the call does not touch the round in progress: this raise gives self
    // alone, and c has its first turn in the next one.
    bus.RaiseEvent(GameEventType::OnWeaponMerge);
    EXPECT_EQ(journal, (std::vector<std::string>{"self"}));
    journal.clear();
    bus.RaiseEvent(GameEventType::OnWeaponMerge);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.plain"}));

    // A context listener that changes the plain list changes this very raise's plain listeners.
    bus.ClearListener(GameEventType::OnWeaponMerge);
    // The clearing has dropped the c listener left by the part above; had it stayed, it would run
    // beside the newly added one and c.plain would appear twice.
    journal.clear();
    bus.AddListener(GameEventType::OnWeaponMerge, Ctx::Of(&remover, &SelfRemover::Context));
    bus.RaiseEvent(GameEventType::OnWeaponMerge);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.plain"}));
}

TEST_F(EventManagerTest, NestedRaiseIsDeliveredCompletelyFirst) {
    struct Nester {
        EventManager* bus;
        std::vector<std::string>* journal;
        void Outer() {
            journal->push_back("outer-begin");
            // The inner raise returns after its listeners have run, so their entries fall between
            // the two outer ones. A queued delivery would give outer-begin, outer-end, inner.
            bus->RaiseEvent(GameEventType::OnAchievementCompleted);
            journal->push_back("outer-end");
        }
        void Inner() { journal->push_back("inner"); }
    } nester{&bus, &journal};
    bus.AddListener(GameEventType::OnCaveChanged, Plain::Of(&nester, &Nester::Outer));
    bus.AddListener(GameEventType::OnAchievementCompleted, Plain::Of(&nester, &Nester::Inner));
    bus.RaiseEvent(GameEventType::OnCaveChanged);
    EXPECT_EQ(journal, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));
}

TEST_F(EventManagerTest, ClearListenersSilencesEveryEvent) {
    bus.AddListener(GameEventType::OnToolMoved, Plain::Of(&a, &Receiver::OnPlain));
    bus.AddListener(GameEventType::CurrencyChanged, Ctx::Of(&b, &Receiver::OnContext));
    // Although it is given one event, the call silences the others too: the CurrencyChanged
    // listener, registered for a different event, must not run either.
    bus.ClearListeners(GameEventType::OnToolMoved);
    bus.RaiseEvent(GameEventType::OnToolMoved);
    bus.RaiseEvent(GameEventType::CurrencyChanged);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventManagerTest, HandlerIsCreatedOnFirstUseOfAnyOperation) {
    // Nothing was added for this event, so the removal is its first use; it must pass quietly and
    // leave a handler that has the event's id and no listener.
    bus.RemoveListener(GameEventType::OnDigBlockDeath, Plain::Of(&a, &Receiver::OnPlain));
    EXPECT_EQ(bus.GetEventHandler(GameEventType::OnDigBlockDeath).id, 8);
    EXPECT_TRUE(bus.GetEventHandler(GameEventType::OnDigBlockDeath).actions2.empty());
}

// A subscription owns exactly its own registration: it removes that one when it goes (reset,
// reassigned or destroyed), never an equal one added by hand, and moving it moves the duty.
TEST_F(EventManagerTest, ASubscriptionRemovesItsOwnRegistrationWhenItGoes) {
    const auto type = GameEventType::OnToolMoved;
    bus.AddListener(type, Plain::Of(&b, &Receiver::OnPlain));
    {
        engine::Subscription plain = bus.Subscribe(type, Plain::Of(&a, &Receiver::OnPlain));
        engine::Subscription context = bus.Subscribe(type, Ctx::Of(&a, &Receiver::OnContext));
        engine::Subscription moved = std::move(plain);
        plain.Reset();  // moved from: removes nothing
        bus.RaiseEvent(type);
        EXPECT_EQ(journal, (std::vector<std::string>{"a.ctx0", "b.plain", "a.plain"}));

        journal.clear();
        context.Reset();
        context.Reset();  // a second reset removes nothing more
        bus.RaiseEvent(type);
        EXPECT_EQ(journal, (std::vector<std::string>{"b.plain", "a.plain"}));

        journal.clear();
        moved = bus.Subscribe(type, Plain::Of(&c, &Receiver::OnPlain));  // the old one goes
        bus.RaiseEvent(type);
        EXPECT_EQ(journal, (std::vector<std::string>{"b.plain", "c.plain"}));
    }
    journal.clear();
    bus.RaiseEvent(type);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.plain"})) << "the hand-added listener stays";
}

TEST_F(EventManagerTest, ASubscriptionOutlivingItsBusRemovesNothing) {
    auto shortLived = std::make_unique<EventManager>();
    engine::Subscription subscription =
        shortLived->Subscribe(GameEventType::CurrencyChanged, Plain::Of(&a, &Receiver::OnPlain));
    shortLived.reset();
    subscription.Reset();  // must not reach the destroyed bus (the sanitizer builds would say so)
    EXPECT_FALSE(subscription.Active());
}

}  // namespace
