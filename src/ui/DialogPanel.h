#pragma once

#include <functional>
#include <string>

#include "ui/BaseView.h"
#include "ui/UI_Bindings.h"

// A dialog with a title, a text and one or two buttons. While it is open game time stops
// (the dialog holds its own pause key); a button runs its action, then closes the dialog.
class DialogPanel : public BaseView<DialogPanel, UI_DialogPanel> {
public:
    enum class DialogType { Submit = 0, SubmitAndCancel = 1 };
    using Action = std::function<void()>;

    // Shows the type's page (another value leaves the page), the title and the text, and keeps
    // both actions (null for none), replacing earlier ones.
    void SetData(DialogType dialogType, const std::string& title, const std::string& content, Action submit,
                 Action cancel);
    void Dispose() override;

protected:
    void OnInit() override;

private:
    void OnSubmitClicked();
    void OnCancelClicked();
    void CallAndDispose(Action action);

    Action submitCallback;
    Action cancelCallback;
};
