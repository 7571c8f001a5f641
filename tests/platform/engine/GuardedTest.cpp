/*
 * Checks engine::Guarded, which runs a callable under a context name and tells by its result
 * whether the callable returned normally. A table pairs callables with the result and the log line
 * each should give, every row with its own log capture. A second test looks at how often the
 * callable runs and at what it leaves behind when it throws.
 */
#include "platform/engine/Guarded.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "support/TestSupport.h"

namespace {

class GuardedTest : public testsupport::EngineTest {};

struct GuardedCase {
    const char* name;
    std::function<void()> callable;
    engine::LogLevel level;
    bool returnsNormally;
    const char* line;  // the one line written, or null for none
};

TEST_F(GuardedTest, WhatACallableThrowsStaysInsideAndIsWrittenAsOneLineWithTheContext) {
    const GuardedCase cases[] = {
        {"returns", [] {}, engine::LogLevel::Exception, true, nullptr},
        {"std exception", [] { throw std::runtime_error("broke"); }, engine::LogLevel::Exception, false,
         "ctx: broke"},
        {"other thrown value", [] { throw 42; }, engine::LogLevel::Exception, false,
         "ctx: unknown exception"},
        {"error level", [] { throw std::logic_error("bad state"); }, engine::LogLevel::Error, false,
         "ctx: bad state"},
        {"line breaks", [] { throw std::runtime_error("a\nb"); }, engine::LogLevel::Exception, false,
         "ctx: a | b"},
    };
    for (const GuardedCase& c : cases) {
        testsupport::LogCapture log;
        // Starts as the opposite of the expected answer, so the comparison fails if the call
        // leaves without assigning a result.
        bool result = !c.returnsNormally;
        EXPECT_NO_THROW(result = engine::Guarded("ctx", c.callable, c.level)) << c.name;
        EXPECT_EQ(result, c.returnsNormally) << c.name;
        if (!c.line) {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
            continue;
        }
        // Stops the test here if the count is wrong, since the next lines index the first entry.
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0].text, c.line) << c.name;
        EXPECT_EQ(log.Lines()[0].level, c.level) << c.name;
    }
}

TEST_F(GuardedTest, TheCallableRunsOnceAndKeepsWhatItDidBeforeItThrew) {
    int calls = 0;
    std::string done;
    testsupport::LogCapture log;
    engine::Guarded("ctx", [&] {
        ++calls;
        done = "first half";
        throw std::runtime_error("second half");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(done, "first half");
    // No level was passed to Guarded above, so this also shows that the default level is
    // Exception.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
}

}  // namespace
