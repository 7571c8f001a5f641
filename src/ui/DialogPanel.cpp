#include "ui/DialogPanel.h"

#include "framework/GameUtils.h"
#include "platform/engine/Guarded.h"

void DialogPanel::OnInit() {
    BaseView::OnInit();
    GameUtils::PauseGameTime(this);
    if (!view) return;
    view->m_btnSubmit->onClick.Add([this] { OnSubmitClicked(); });
    view->m_btnCancel->onClick.Add([this] { OnCancelClicked(); });
    // Escape answers as the cancel button does (a dialog with one button only closes).
    gui::Stage::Instance().SetEscapeAction(*this, [this] { OnCancelClicked(); });
}

void DialogPanel::SetData(DialogType dialogType, const std::string& title, const std::string& content,
                          Action submit, Action cancel) {
    if (view) {
        const int page = static_cast<int>(dialogType);
        if (page == 0 || page == 1) view->m_cType->SetSelectedIndex(page);
        view->m_title->SetText(title);
        view->m_lblContent->SetText(content);
    }
    submitCallback = std::move(submit);
    cancelCallback = std::move(cancel);
}

void DialogPanel::OnSubmitClicked() {
    CallAndDispose(submitCallback);
}

void DialogPanel::OnCancelClicked() {
    CallAndDispose(cancelCallback);
}

// The action is taken by value, so it stays alive while it runs even if it calls SetData and
// replaces the stored one.
void DialogPanel::CallAndDispose(Action action) {
    // A failing action is logged; the dialog still closes and releases the pause.
    if (action) engine::Guarded("DialogPanel: an action failed", action);
    submitCallback = nullptr;
    cancelCallback = nullptr;
    Dispose();
}

void DialogPanel::Dispose() {
    // An action may already have disposed the dialog; the second call then stops here and the
    // pause is released once.
    if (IsDisposed()) return;
    BaseView::Dispose();
    GameUtils::ResumeGameTime(this);
}
