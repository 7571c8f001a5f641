/*
 * Gives gui tests a clean stage and short helpers to fill and touch it. The stage is a single
 * shared instance, so it is emptied and its output mapping restored both before and after a test;
 * a mapping changed by one test would otherwise shift coordinates in the next. A test usually
 * calls ShowContent, adds widgets to the result with Add, and then sends touches with Tap.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/gui/Component.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiModule.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Widgets.h"
#include "platform/gui/Window.h"
#include "support/TestSupport.h"

namespace guitest {

// An engine test with an empty stage mapped 1:1 onto a 750 x 1334 output.
class GuiTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gui::RegisterComponents();
        gui::Stage::Instance().Clear();
        gui::Stage::Instance().SetOutput({0, 0, gui::Stage::DesignWidth, gui::Stage::DesignHeight}, 1);
        // Null for both arguments selects the mapping that works without a camera.
        gui::Stage::Instance().SetWorldMapping(nullptr, nullptr);
    }
    void TearDown() override {
        gui::Stage::Instance().Clear();
        gui::Stage::Instance().SetOutput({0, 0, gui::Stage::DesignWidth, gui::Stage::DesignHeight}, 1);
        EngineTest::TearDown();
    }

    // A full-screen window on the stage; the returned component is its content.
    gui::Component& ShowContent(int sortingOrder = 0) {
        auto window = std::make_unique<gui::Window>();
        auto content = std::make_unique<gui::Component>();
        content->SetSize(gui::Stage::DesignWidth, gui::Stage::DesignHeight);
        content->opaque = false;
        // Taken before the move below empties the pointer; the window then owns the content, so
        // the reference lasts only as long as that content.
        gui::Component& ref = *content;
        window->SetContentPane(std::move(content));
        window->SetSortingOrder(sortingOrder);
        gui::Stage::Instance().ShowWindow(std::move(window));
        return ref;
    }

    template <class T>
    static T& Add(gui::Component& parent, std::string name, float x, float y, float w, float h) {
        auto widget = std::make_unique<T>();
        widget->name = std::move(name);
        widget->SetPosition(x, y);
        widget->SetSize(w, h);
        // The parent owns the widget from here on. The cast relies on AddChild returning the very
        // widget it was given.
        return static_cast<T&>(parent.AddChild(std::move(widget)));
    }

    static void Tap(gui::Vec2 at) {
        // Press and release come at one point with no Update between them, so widgets disposed by
        // a handler are still alive when this returns.
        gui::Stage::Instance().PointerDown(at);
        gui::Stage::Instance().PointerUp(at);
    }
};

}  // namespace guitest
