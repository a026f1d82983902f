#pragma once
// TFrmAbout: the program's name, version, copyright, web address and a help text, in a small
// window that follows the main window's size. It closes at once, without a fade: a key pressed
// while it faded went to the main window under it.

#include "platform/win/Controls.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <string>

namespace zlv {

struct AppContext;

struct AboutFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr;
    HWND owner = nullptr; // the main window: the size follows it, the link opens from it
};

class TFrmAbout : public Form {
public:
    // Creates the window hidden; throws AppError when it cannot be created.
    explicit TFrmAbout(const AboutFormArgs& args);

    // The caller loads the help text between creation and Execute.
    ModalResult Execute();

    void FormShow();
    void FormActivate();
    void lblURLMouseMove();
    void lblURLMouseLeave();
    void lblURLDblClick();

    Label lblMainInstaller;
    Picture img1;
    Label lblVer;
    RichEdit redt1;
    Label lblCopyright;
    Label lblURL;
    PictureButton btnCancel;

protected:
    void Relayout() override;
    bool KeyPreview(UINT key) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FormCreate(const AboutFormArgs& args);
    void CreateControls();

    AppContext& ctx_;
    HWND owner_ = nullptr;
    bool underlined_ = false;
};

} // namespace zlv
