#pragma once

#include <memory>

#include "platform/engine/Object.h"
#include "platform/gui/Stage.h"
#include "platform/gui/Window.h"

template <class Logic = void, class View = void>
class BaseView;

// The window kind of every panel of the game.
template <>
class BaseView<void, void> : public gui::Window {
protected:
    BaseView() = default;
};

// A panel with one live instance per class: `Logic` is the panel class itself, `View` its
// binding class. Reading Instance creates and shows the panel when none is shown; closing a
// panel always disposes it, and the next Instance builds a fresh one (running OnInit again).
template <class Logic, class View>
class BaseView : public BaseView<> {
public:
    // The live panel, created and shown first when there is none.
    static Logic* Instance() {
        CreateIfNull();
        return instance.Get();
    }
    // A panel of this class was created and has not been disposed.
    static bool IsShown() {
        Logic* live = instance.Get();
        return live && !live->IsDisposed();
    }
    // When no panel is shown: constructs one, shows it (OnInit runs within, the first time a
    // window is shown) and makes it full-screen.
    static void CreateIfNull() {
        if (IsShown()) return;
        auto panel = std::make_unique<Logic>();
        Logic* created = panel.get();
        instance = created;
        gui::Stage::Instance().ShowWindow(std::move(panel));
        // A panel that closed itself in OnInit stays alive until the end of the frame.
        created->MakeFullScreen();
    }

protected:
    BaseView() = default;

    // Builds the content from the binding class and makes it the content pane. Without the
    // item (a package that failed to load) the panel has no content and `view` stays null.
    void OnInit() override {
        gui::Window::OnInit();
        std::unique_ptr<View> content = View::CreateInstance();
        view = content.get();
        SetContentPane(std::move(content));
    }

    View* view = nullptr;

private:
    static inline engine::Handle<Logic> instance;
};
