// The dialogs' buttons from the keyboard and the mouse, through the real modal loop: every button
// has an access key that presses it, and the folders dialog creates its folders on OK only.

#include "foundation/IniFile.h"
#include "platform/win/Window.h"
#include "win/DialogMedium.h"
#include "win/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zlv {
namespace {

using Names = std::vector<std::wstring>;

// The letter after the single "&" of a text, in capitals; 0 when it has none.
wchar_t AccessKey(const std::wstring& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] != L'&')
            return static_cast<wchar_t>(std::towupper(text[i + 1]));
        ++i;
    }
    return 0;
}

class DialogsKeys : public test::DialogMedium {
protected:
    // A fresh start for the folders dialog: no applications folder, no groups written.
    void ForgetSource()
    {
        sys.DeleteDirectoryTree(ctx.paths.SoftwareDir);
        sys.RemoveFile(ctx.paths.ConfigDir + L"\\DefGroup.txt");
    }
    bool SourceCreated() { return sys.DirectoryExists(ctx.paths.SoftwareDir); }

    // The group list ready to edit: the first group chosen, "Drivers" typed.
    static void ReadyToEdit(TFrmSource& form)
    {
        form.chkGroup.SetChecked(true);
        form.chkGroupClick();
        form.lstGroup.SetItemIndex(0);
        form.edt1.SetText(L"Drivers");
    }
};

enum class Dialog { Settings, Source, About };

// Alt with a button's letter presses it: the buttons that end the dialog end it with their
// result; the others act and leave it open for Esc.
TEST_F(DialogsKeys, AccessKeysPressTheDialogButtons)
{
    const struct {
        const char* what;
        Dialog dialog;
        std::initializer_list<WORD> keys; // each pressed while Alt is held
        bool thenEsc;
        ModalResult result;
        std::function<void(Form&)> check;
    } cases[] = {
        {"Settings: Alt+N turns to the next page",
         Dialog::Settings,
         {'N'},
         true,
         ModalResult::Cancel,
         [](Form& f) { EXPECT_EQ(static_cast<TFrmSettings&>(f).pages.Index(), 1); }},
        {"Settings: Alt+B turns back",
         Dialog::Settings,
         {'N', 'B'},
         true,
         ModalResult::Cancel,
         [](Form& f) { EXPECT_EQ(static_cast<TFrmSettings&>(f).pages.Index(), 0); }},
        {"Settings: Alt+O is OK", Dialog::Settings, {'O'}, false, ModalResult::Ok, {}},
        {"Settings: Alt+C is Cancel", Dialog::Settings, {'C'}, false, ModalResult::Cancel, {}},
        {"Folders: Alt+R renames the chosen group",
         Dialog::Source,
         {'R'},
         true,
         ModalResult::Cancel,
         [](Form& f) {
             const Names items = static_cast<TFrmSource&>(f).lstGroup.Items();
             ASSERT_EQ(items.size(), 12u);
             EXPECT_EQ(items[0], L"Drivers");
         }},
        {"Folders: Alt+I inserts before it",
         Dialog::Source,
         {'I'},
         true,
         ModalResult::Cancel,
         [](Form& f) {
             const Names items = static_cast<TFrmSource&>(f).lstGroup.Items();
             ASSERT_EQ(items.size(), 13u);
             EXPECT_EQ(items[0], L"Drivers");
         }},
        {"Folders: Alt+D deletes it",
         Dialog::Source,
         {'D'},
         true,
         ModalResult::Cancel,
         [](Form& f) { EXPECT_EQ(static_cast<TFrmSource&>(f).lstGroup.Count(), 11); }},
        {"Folders: Alt+O is OK", Dialog::Source, {'O'}, false, ModalResult::Ok, {}},
        {"Folders: Alt+C is Cancel", Dialog::Source, {'C'}, false, ModalResult::Cancel, {}},
        {"About: Alt+C closes", Dialog::About, {'C'}, false, ModalResult::Cancel, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetSource();
        std::unique_ptr<Form> form;
        std::function<ModalResult()> execute;
        const wchar_t* className = nullptr;
        switch (c.dialog) {
        case Dialog::Settings: {
            auto settings = MakeSettings();
            execute = [f = settings.get()] { return f->Execute(); };
            form = std::move(settings);
            className = L"TFrmSettings";
            break;
        }
        case Dialog::Source: {
            auto source = MakeSource();
            ReadyToEdit(*source);
            execute = [f = source.get()] { return f->Execute(); };
            form = std::move(source);
            className = L"TFrmSource";
            break;
        }
        case Dialog::About: {
            auto about = MakeAbout();
            execute = [f = about.get()] { return f->Execute(); };
            form = std::move(about);
            className = L"TFrmAbout";
            break;
        }
        }
        const test::Watchdog watchdog(className, 4000);
        test::WhenShown(className, [&](Form&) {
            test::PressKeys(c.keys, true);
            if (c.thenEsc)
                test::PressKeys({VK_ESCAPE});
        });
        EXPECT_EQ(execute(), c.result);
        EXPECT_FALSE(watchdog.Fired());
        if (c.check)
            c.check(*form);
        if (c.dialog == Dialog::Source)
            EXPECT_EQ(SourceCreated(), c.result == ModalResult::Ok);
    }
}

// Only OK creates the applications folder and writes the groups: Cancel, Esc (also from the name
// field), Enter in the name field and closing leave the medium as it was.
TEST_F(DialogsKeys, TheFoldersDialogCreatesOnlyOnOk)
{
    const struct {
        const char* how;
        std::function<void(TFrmSource&)> act;
        bool created;
    } cases[] = {
        {"a click on OK", [](TFrmSource& f) { test::MouseClick(f.btnOk); }, true},
        {"a click on Cancel", [](TFrmSource& f) { test::MouseClick(f.btnCancel); }, false},
        {"Esc", [](TFrmSource&) { test::PressKeys({VK_ESCAPE}); }, false},
        {"Enter, then Esc, in the name field",
         [](TFrmSource& f) {
             f.edt1.SetFocus();
             test::PressKeys({VK_RETURN, VK_ESCAPE});
         },
         false},
        {"Alt+F4", [](TFrmSource&) { test::PressKeys({VK_F4}, true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ForgetSource();
        const auto form = MakeSource();
        ReadyToEdit(*form);
        const test::Watchdog watchdog(L"TFrmSource", 4000);
        test::WhenShown(L"TFrmSource",
                        [&](Form& shown) { c.act(static_cast<TFrmSource&>(shown)); });
        EXPECT_EQ(form->Execute(), c.created ? ModalResult::Ok : ModalResult::Cancel);
        EXPECT_FALSE(watchdog.Fired());
        EXPECT_EQ(SourceCreated(), c.created);
        EXPECT_EQ(sys.FileExists(ctx.paths.ConfigDir + L"\\DefGroup.txt"), c.created);
    }
}

// Every button of the dialogs and the progress window says what it does, with an access key of
// its own in its window, in English and from the Russian pack; its text is its accessible name.
TEST_F(DialogsKeys, EveryButtonHasItsTextAndItsOwnAccessKey)
{
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        UseLanguage(language);
        IniFile pack;
        if (std::wstring(language) == L"Rus")
            pack.Parse(std::wstring(RusPackText()));
        const std::vector<std::pair<const wchar_t*, std::function<std::unique_ptr<Form>()>>>
            windows = {
                {L"FrmSettings", [this] { return MakeSettings(); }},
                {L"FrmSource", [this] { return MakeSource(); }},
                {L"FrmAbout", [this] { return MakeAbout(); }},
                {L"FrmInstall", [this] { return MakeProgress(); }},
            };
        for (const auto& [section, make] : windows) {
            SCOPED_TRACE(testing::Message() << section << " in " << language);
            const std::unique_ptr<Form> form = make();
            std::map<wchar_t, std::wstring> keys;
            for (TranslatableControl* item : form->Controls()) {
                const auto* button = dynamic_cast<const PictureButton*>(item);
                if (!button || !button->Handle())
                    continue;
                // The side buttons of the script fields are parts of their field: nameless,
                // named for screen readers by their hint.
                if (button->Name().empty())
                    continue;
                const std::wstring text = button->Text();
                SCOPED_TRACE(testing::Message() << button->Name() << " \"" << text << "\"");
                EXPECT_TRUE(button->Captioned());
                EXPECT_EQ(WindowText(button->Handle()), text);
                const wchar_t key = AccessKey(text);
                ASSERT_NE(key, 0);
                EXPECT_FALSE(keys.contains(key)) << "also " << keys[key];
                keys[key] = button->Name();
                if (std::wstring(language) == L"Rus") {
                    EXPECT_EQ(pack.ReadString(section, button->Name(), L"?"), text);
                    EXPECT_TRUE(pack.Find(section, button->Name() + L"Hint").has_value());
                }
            }
            EXPECT_FALSE(keys.empty());
        }
    }
}

} // namespace
} // namespace zlv
