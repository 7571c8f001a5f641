/*
 * Shared ground for the ad tests: a log capture, the deployment values, a fixture with a manager
 * and simulated service, and a recorder for callbacks. The fixture writes the deployment file and
 * the service settings, then creates the manager and replaces its clock. Tests change settings
 * through Simulate, act on the manager, run frames so that delayed results arrive, and compare
 * what was logged and recorded. The capture locks its lines because they may come from other
 * threads.
 */
#pragma once

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ads/AdDeployment.h"
#include "ads/AdManager.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "support/game/GameTest.h"

namespace adtest {

// Collects log lines from any thread (the service may deliver on its own).
class LockedLogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
        bool operator==(const Line&) const = default;
    };
    LockedLogCapture() {
        // The listener holds this object's address. That is why the destructor removes it and
        // copying is ruled out.
        id = engine::Log::AddListener([this](engine::LogLevel level, std::string_view text) {
            std::lock_guard lock(mutex);
            // The text is only a view, so it is copied before the listener returns.
            lines.push_back({level, std::string(text)});
        });
    }
    ~LockedLogCapture() { engine::Log::RemoveListener(id); }
    LockedLogCapture(const LockedLogCapture&) = delete;
    LockedLogCapture& operator=(const LockedLogCapture&) = delete;

    // Returns a copy made under the lock. The counting methods loop over that copy, so they don't
    // hold the mutex meanwhile; none of them may lock it before calling this, as it is not
    // recursive.
    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex);
        return lines;
    }
    // Lines equal to `text` at `level`.
    int Exactly(engine::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const Line& line : Lines())
            n += (line.level == level && line.text == text) ? 1 : 0;
        return n;
    }
    int Info(const std::string& text) const { return Exactly(engine::LogLevel::Info, text); }
    int Error(const std::string& text) const { return Exactly(engine::LogLevel::Error, text); }
    // Lines at any level that contain `needle`.
    int Containing(const std::string& needle) const {
        int n = 0;
        for (const Line& line : Lines())
            n += line.text.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    int AtLevel(engine::LogLevel level) const {
        int n = 0;
        for (const Line& line : Lines())
            n += line.level == level ? 1 : 0;
        return n;
    }
    void Clear() {
        std::lock_guard lock(mutex);
        lines.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
    int id = 0;
};

// The deployment values the tests write; none of them may ever reach the log.
struct SecretValues {
    static constexpr const char* channel = "SecretStore2";
    static constexpr const char* formalName = "CaveMerge-SecretStore-Android-正式";
    static constexpr const char* formalKey =
        "FormalKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
    static constexpr const char* formalClient = "FormalClient012345";
    static constexpr const char* templateName = "SampleMedia-Android";
    static constexpr const char* templateKey =
        "SampleKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
    static constexpr const char* templateClient = "SampleClient012345";
    static constexpr const char* testName = "CaveMerge-SecretStore-Android-测试";
    static constexpr const char* testKey = "TrialKey00123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";

    // The log test searches for exactly these values, so a constant added above must be listed
    // here to be covered.
    static std::vector<std::string> All() {
        return {channel,     formalName,     formalKey, formalClient, templateName,
                templateKey, templateClient, testName,  testKey};
    }
    // Gives no media ids and no client id for the test section, which leaves room to check the
    // defaults. The values are inserted without escaping, so they must not contain quotes or
    // backslashes.
    static std::string Json() {
        return std::string(R"({"channel": ")") + channel + R"(", "formal": {"mediaName": ")" + formalName +
               R"(", "mediaKey": ")" + formalKey + R"(", "clientId": ")" + formalClient +
               R"("}, "template": {"mediaName": ")" + templateName + R"(", "mediaKey": ")" + templateKey +
               R"(", "clientId": ")" + templateClient + R"("}, "test": {"mediaName": ")" + testName +
               R"(", "mediaKey": ")" + testKey + R"("}})";
    }
};

// An ad manager on a scene object, the process's service with round delays, a deployment
// file in the data folder and a clock the test sets.
class AdManagerFixture : public testsupport::GameTest {
protected:
    void SetUp() override {
        // Must come first, since the data folder used on the next line belongs to the base
        // fixture.
        GameTest::SetUp();
        WriteDataFile(AdDeployment::FileName, SecretValues::Json());
        settings.initDelay = 0;
        settings.loadDelay = 0.5;
        settings.showDelay = 0;
        settings.watchTime = 1;
        // The service is one object for the whole process, so each test sends its full settings
        // again rather than inherit those of the test before.
        Service().SetSimulation(settings);
        manager = &engine::Engine::Instance().CreateObject("Ads").AddComponent<AdManager>();
        // Reads now at each call, so a test moves time simply by changing that member.
        manager->clock = [this] { return now; };
    }
    void WriteDataFile(const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before anything reads it. An existing file is overwritten.
        std::ofstream(dataDir->Path() / name) << text;
    }
    static ads::AdService& Service() { return ads::AdService::Instance(); }
    template <class Change>
    void Simulate(Change change) {
        // Changes add up: a field set by an earlier call keeps its value until it is set again,
        // which matters in loops over cases.
        change(settings);
        Service().SetSimulation(settings);
    }
    // Long enough for any load or show of the fixture's settings to finish.
    void Settle() { Frames(90); }

    ads::SimulationSettings settings;
    // Not owned here: the component belongs to its scene object in the engine.
    AdManager* manager = nullptr;
    std::int64_t now = 63'810'000'000;  // a moment in 2023
    // Built with the fixture, before SetUp runs, so lines logged during SetUp are captured as
    // well.
    LockedLogCapture log;
};

// Records the values a callback receives.
struct CallbackRecord {
    std::vector<bool> values;
    AdCallback Callback() {
        // The callback keeps this record's address, so the record must stay in place until the
        // last delivery. Nothing locks the values, so it suits results delivered on the test's own
        // thread.
        return [this](bool value) { values.push_back(value); };
    }
};

}  // namespace adtest
