// The dialogs and the progress window whole at every DPI and in both languages: no text wider
// or taller than its control, every control inside the window, no two controls over each other.

#include "foundation/LanguagePacks.h"
#include "win/DialogMedium.h"
#include "win/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zlv {
namespace {

// Drains the queue, sleeps ten milliseconds and repeats until the time is up, so messages posted
// by a size change are handled before anything is measured.
void Pump(DWORD milliseconds)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    do {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    } while (::GetTickCount64() < end);
}

// Mapping both corners from the screen into the form's client area puts nested controls on one
// scale starting at 0,0, which the bounds and overlap checks rely on.
RECT RectInForm(const Form& form, HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring Describe(const Control& control, const RECT& r)
{
    return control.Name() + L" " + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"-" +
           std::to_wstring(r.right) + L"," + std::to_wstring(r.bottom);
}

// Shown controls that reach out of the client area, and pairs of sibling controls that overlap
// without one holding the other (a frame around its controls holds them).
std::vector<std::wstring> MisplacedControls(Form& form)
{
    RECT client{};
    ::GetClientRect(form.Handle(), &client);
    std::vector<const Control*> shown;
    for (TranslatableControl* item : form.Controls()) {
        const auto* control = dynamic_cast<const Control*>(item);
        // IsWindowVisible is also false when a parent is hidden, so controls on a page that is not
        // in front are left out.
        if (control && control->Handle() && ::IsWindowVisible(control->Handle()))
            shown.push_back(control);
    }
    std::vector<std::wstring> found;
    for (const Control* control : shown) {
        const RECT r = RectInForm(form, control->Handle());
        // Right and bottom edges are exclusive: a control ending exactly at client.right still
        // fits.
        if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
            found.push_back(L"outside: " + Describe(*control, r));
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const HWND a = shown[i]->Handle();
            const HWND b = shown[j]->Handle();
            // A panel and a control inside it have different parents and drop out here; the
            // containment test below is for frames that are siblings of what they surround.
            if (::GetParent(a) != ::GetParent(b))
                continue;
            const RECT ra = RectInForm(form, a);
            const RECT rb = RectInForm(form, b);
            // Edges that only touch do not count: 0-100 and 100-200 have no intersection. 0-100
            // and 90-200 do, and their union 0-200 equals neither, so they are reported. 50-100
            // within 0-200 gives the union 0-200 and passes.
            RECT both{};
            RECT all{};
            if (!::IntersectRect(&both, &ra, &rb))
                continue;
            ::UnionRect(&all, &ra, &rb);
            if (::EqualRect(&all, &ra) || ::EqualRect(&all, &rb))
                continue; // one holds the other
            found.push_back(L"overlap: " + Describe(*shown[i], ra) + L" and " +
                            Describe(*shown[j], rb));
        }
    }
    return found;
}

class DialogsLayout : public test::DialogMedium {};

TEST_F(DialogsLayout, EveryTextIsWholeAtEachDpiAndLanguage)
{
    // Each window as it shows, with the values it shows filled in.
    const struct {
        // The name is more than a label: the loop below sets the wait note when it ends in
        // "waiting".
        const char* window;
        std::function<std::unique_ptr<Form>()> make;
    } windows[] = {
        {"settings, installation page", [this] { return MakeSettings(); }},
        {"settings, appearance page",
         [this] {
             auto form = MakeSettings();
             // With true the handler steps forward, here from the installation page to the
             // appearance page.
             form->btnPreviousClick(true);
             return form;
         }},
        {"about", [this] { return MakeAbout(); }},
        {"folders and groups",
         [this] {
             auto form = MakeSource();
             form->chkGroup.SetChecked(true);
             form->chkGroupClick();
             return form;
         }},
        {"progress", [this] { return MakeProgress(); }},
        {"progress, waiting", [this] { return MakeProgress(); }},
    };
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        UseLanguage(language);
        for (const auto& w : windows) {
            // These are 100, 150 and 200 percent scaling. A new form is made for each, so no
            // layout carries over from the size before.
            for (const UINT dpi : {96u, 144u, 192u}) {
                SCOPED_TRACE(testing::Message() << w.window << ", " << language << " at " << dpi);
                std::unique_ptr<Form> form = w.make();
                if (auto* progress = dynamic_cast<TFrmInstall*>(form.get())) {
                    progress->SetSpaceTexts(L" -  12.40 GB", L" -  237.90 GB");
                    // Two of seven are done and the third is in work, matching the counter text
                    // and the 3, 7 given below.
                    progress->SetProgressRange(7, 0);
                    progress->SetProgressPosition(2);
                    progress->SetCounter(L"2/7");
                    ASSERT_TRUE(progress->ShowProgressWindow());
                    progress->SetInstallProgram(L"DemoClock 2.1", 3, 7);
                    if (std::string(w.window).ends_with("waiting"))
                        progress->SetWaitNote(
                            PackTexts(sys, ctx.paths.LanguageFile, L"FrmInstall")
                                .Text(L"MsgInstallerBusy", L"Waiting: Windows Installer is busy"));
                } else {
                    ::ShowWindow(form->Handle(), SW_SHOWNA);
                }
                // The window is already shown and filled here, so the check covers rescaling a
                // live window, not only building one.
                test::ChangeDpi(*form, dpi);
                Pump(30);
                // A form left at its old DPI could pass the checks below at the wrong size, so the
                // test stops here instead.
                ASSERT_EQ(form->Dpi(), dpi);
                const std::vector<std::wstring> cut = test::CutTexts(*form);
                EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
                const std::vector<std::wstring> misplaced = MisplacedControls(*form);
                EXPECT_TRUE(misplaced.empty()) << testing::PrintToString(misplaced);
                ::ShowWindow(form->Handle(), SW_HIDE);
            }
        }
    }
}

} // namespace
} // namespace zlv
