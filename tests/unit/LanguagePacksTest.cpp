/*
 * Checks how text from a language pack reaches forms, single messages and list boxes. A test
 * stores a pack as a UTF-16 file in a FakeSystem and runs TranslateForm, which reads the controls
 * of a FakeForm and writes back through their setters, so the expectations can look at plain
 * fields. PackTexts is built for one section and then asked for messages by key, with the built-in
 * text as the fallback. The list functions fill a FakeList from the files in a folder tree. Packs
 * do not carry over between tests, but inside a test a second AddFile on the same path replaces
 * the pack for the calls after it.
 */
#include "foundation/LanguagePacks.h"
#include "fakes/FakeSystem.h"
#include "foundation/DefaultFiles.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zlv {

namespace {
// The control's name is also its key in the pack: the text is looked up under the name itself, the
// tool tip under the name plus "Hint", and the button hints under "LBHint" and "RBHint". Setters
// overwrite what the constructor stored, so a field that still holds its built-in value was not
// changed by the pack.
struct FakeControl : TranslatableControl {
    FakeControl(std::wstring n, ControlKind k, std::wstring t, std::wstring h)
        : name(std::move(n)), kind(k), text(std::move(t)), hint(std::move(h))
    {
    }
    std::wstring name;
    ControlKind kind;
    std::wstring text, hint, leftHint, rightHint;
    std::vector<std::wstring> items;
    std::wstring Name() const override { return name; }
    ControlKind Kind() const override { return kind; }
    void SetText(const std::wstring& t) override { text = t; }
    std::wstring Hint() const override { return hint; }
    void SetHint(const std::wstring& h) override { hint = h; }
    void SetItems(const std::vector<std::wstring>& i) override { items = i; }
    void SetLeftButtonHint(const std::wstring& h) override { leftHint = h; }
    void SetRightButtonHint(const std::wstring& h) override { rightHint = h; }
};

struct FakeForm : TranslatableForm {
    std::wstring title = L"Zelvarin";
    // Held by pointer so that a control keeps its address when the vector grows; the references
    // returned by Add would dangle after a later Add if the controls were stored by value.
    std::vector<std::unique_ptr<FakeControl>> controls;
    FakeControl& Add(const wchar_t* name, ControlKind kind, const wchar_t* text = L"",
                     const wchar_t* hint = L"")
    {
        controls.push_back(std::make_unique<FakeControl>(name, kind, text, hint));
        return *controls.back();
    }
    void SetTitle(const std::wstring& t) override { title = t; }
    // The pointers are borrowed: the form keeps ownership, and they are good for as long as the
    // form holds its controls.
    std::vector<TranslatableControl*> Controls() override
    {
        std::vector<TranslatableControl*> out;
        for (auto& c : controls)
            out.push_back(c.get());
        return out;
    }
};

// Add appends without looking at what is there, so old entries disappear just when the code under
// test calls Clear itself.
struct FakeList : ItemList {
    std::vector<std::wstring> items;
    void Clear() override { items.clear(); }
    void Add(const std::wstring& item) override { items.push_back(item); }
};

const std::wstring kPack = L"C:\\Lang\\Test.lng";
} // namespace

TEST(TranslateForm, EachKindTakesItsValues)
{
    test::FakeSystem sys;
    // Values named "ignored" belong to properties that the control's kind does not take. If the
    // picture took its text or the panel its tool tip, that word would turn up in the fields
    // compared below.
    sys.AddFile(kPack,
                test::Utf16Bom(L"[FrmTest]\r\nCaption=Title\r\n"
                               L"btnOk=OK!\r\nbtnOkHint=Press@it\r\n"
                               L"btndtFile=path\r\nbtndtFileHint=h\r\nbtndtFileLBHint=left\r\n"
                               L"btndtFileRBHint=right\r\n"
                               L"cbbMode=\"one item\",two\r\ncbbModeHint=mode\r\n"
                               L"lblInfo=first@second\r\nlblInfoHint=a@b\r\n"
                               L"pnlBox=panel\r\npnlBoxHint=ignored\r\n"
                               L"imgLogo=ignored\r\nimgLogoHint=picture\r\n"
                               L"lstItems=ignored\r\nlstItemsHint=list\r\n"
                               L"pmAbout=About...\r\npmAboutHint=ignored\r\n"
                               L"udPage=ignored\r\nudPageHint=pages\r\n"
                               L"[FrmOther]\r\nchkKeep=other section\r\n"));
    FakeForm form;
    auto& btn = form.Add(L"btnOk", ControlKind::PushButton, L"OK", L"old");
    auto& edt = form.Add(L"btndtFile", ControlKind::ButtonedEdit);
    auto& cbb = form.Add(L"cbbMode", ControlKind::ComboBox, L"", L"");
    // Three items to begin with, so the two expected afterwards prove that the list is replaced
    // and not added to.
    cbb.items = {L"A", L"B", L"C"};
    auto& lbl = form.Add(L"lblInfo", ControlKind::Label);
    auto& pnl = form.Add(L"pnlBox", ControlKind::Panel, L"built-in", L"keep");
    auto& img = form.Add(L"imgLogo", ControlKind::Picture, L"", L"");
    auto& lst = form.Add(L"lstItems", ControlKind::CheckListBox, L"", L"");
    auto& pm = form.Add(L"pmAbout", ControlKind::MenuItem, L"About", L"x@y");
    auto& ud = form.Add(L"udPage", ControlKind::UpDown);
    // Its key exists in [FrmOther] alone, which shows that the lookup stays inside the section
    // asked for.
    auto& chk = form.Add(L"chkKeep", ControlKind::CheckBox, L"Keep", L"built@in");

    TranslateForm(sys, form, kPack, L"FrmTest");
    EXPECT_EQ(form.title, L"Title");
    EXPECT_EQ(btn.text, L"OK!");
    EXPECT_EQ(btn.hint, L"Press\rit"); // "@" in a tool tip becomes CR
    EXPECT_EQ(edt.text, L"path");
    EXPECT_EQ(edt.leftHint, L"left");
    EXPECT_EQ(edt.rightHint, L"right");
    // The value is split at commas; the quotes keep the blank inside "one item" and are themselves
    // dropped.
    EXPECT_EQ(cbb.items, (std::vector<std::wstring>{L"one item", L"two"}));
    EXPECT_EQ(cbb.hint, L"mode");
    EXPECT_EQ(lbl.text, L"first\r\nsecond"); // "@" in a label caption becomes CR LF
    EXPECT_EQ(lbl.hint, L"a\rb");
    EXPECT_EQ(pnl.text, L"panel");
    EXPECT_EQ(pnl.hint, L"keep"); // panels take no tool tip
    EXPECT_EQ(img.text, L"");
    EXPECT_EQ(img.hint, L"picture");
    EXPECT_EQ(lst.hint, L"list");
    EXPECT_EQ(pm.text, L"About...");
    EXPECT_EQ(pm.hint, L"x@y"); // menu items are not visual controls
    EXPECT_EQ(ud.hint, L"pages");
    EXPECT_EQ(chk.text, L"Keep"); // missing key: the built-in text stays
    // The pack has no chkKeepHint, yet the "@" of the built-in tool tip is converted. The
    // conversion therefore applies to the tool tip in use, wherever it came from, while the menu
    // item's "x@y" is left alone.
    EXPECT_EQ(chk.hint, L"built\rin");
}

TEST(TranslateForm, MissingPackAndMissingCaption)
{
    test::FakeSystem sys;
    FakeForm form;
    auto& btn = form.Add(L"btnOk", ControlKind::PushButton, L"OK", L"a@b");
    // No file was added under this path, so this call runs without a pack.
    TranslateForm(sys, form, L"C:\\Lang\\Default.lng", L"FrmMain");
    EXPECT_EQ(form.title, L"Zelvarin");
    EXPECT_EQ(btn.hint, L"a@b"); // nothing at all happens without a pack

    sys.AddFile(kPack, test::Utf16Bom(L"[FrmMain]\r\nbtnOk=Да\r\n"));
    TranslateForm(sys, form, kPack, L"FrmMain");
    EXPECT_EQ(form.title, L"Zelvarin"); // no Caption: the built-in title stays
    EXPECT_EQ(btn.text, L"Да");

    // A pack that holds only the group names (written by the folders dialog) keeps every title.
    sys.AddFile(kPack, test::Utf16Bom(L"[Group]\r\n0=Tools\r\n"));
    TranslateForm(sys, form, kPack, L"FrmMain");
    EXPECT_EQ(form.title, L"Zelvarin");

    // A key with no value differs from a missing key here. PackTexts::Text treats the two alike
    // and answers both with the built-in text.
    sys.AddFile(kPack, test::Utf16Bom(L"[FrmMain]\r\nCaption=\r\n"));
    TranslateForm(sys, form, kPack, L"FrmMain");
    EXPECT_EQ(form.title, L""); // an empty Caption is still the pack's choice
}

TEST(TranslateForm, RussianPackGivesTheSettingsModeList)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\Lang");
    // The pack is RusPackText itself and not a text made up for the test, so a change to the mode
    // entries there must be repeated in the expected list, order included.
    WriteDefaultFile(sys, L"C:\\Lang\\Rus.lng", RusPackText(), kUtf16Bom);
    FakeForm form;
    auto& mode = form.Add(L"cbbTypeInstall", ControlKind::ComboBox);
    // Has no entry in the pack's section; a combo box without a key must keep its items and not be
    // emptied.
    auto& unknown = form.Add(L"cbbStyle", ControlKind::ComboBox);
    unknown.items = {L"Windows"};
    TranslateForm(sys, form, L"C:\\Lang\\Rus.lng", L"FrmSettings");
    EXPECT_EQ(mode.items, (std::vector<std::wstring>{L"из профиля (по умолчанию)",
                                                     L"свободный выбор (режим эксперта)",
                                                     L"без файлов настроек (Pre/PostInstall)"}));
    EXPECT_EQ(unknown.items, std::vector<std::wstring>{L"Windows"});

    FakeForm main;
    TranslateForm(sys, main, L"C:\\Lang\\Rus.lng", L"FrmMain");
    EXPECT_EQ(main.title, L"Zelvarin"); // [FrmMain] has no Caption: the built-in title stays
}

TEST(PackTexts, PackTextOrBuiltInWithValues)
{
    test::FakeSystem sys;
    // Building the object without a pack file must not fail; Text then fills the values into the
    // built-in text.
    const PackTexts none(sys, kPack, L"FrmEditor"); // no pack at all
    EXPECT_EQ(none.Text(L"MsgSave", L"Save %1 to %2?", {L"A", L"B"}), L"Save A to B?");

    // The pack's text may use the values in another order, because the number picks the value:
    // with {A, B}, "%2 <- %1" becomes "B <- A".
    sys.AddFile(kPack, test::Utf16Bom(L"[FrmEditor]\r\nmsgsave=Сохранить %2 <- %1?\r\n"
                                      L"MsgTwo=один@два\r\nMsgTwo=later line\r\nMsgEmpty=\r\n"
                                      L"[FrmMain]\r\nMsgOther=main\r\n"));
    // The section name is given in another case than in the file, so its lookup has to ignore case
    // just as the key lookup does.
    const PackTexts texts(sys, kPack, L"frmeditor");
    const struct {
        const wchar_t* key;
        const wchar_t* builtIn;
        std::initializer_list<std::wstring> values;
        const wchar_t* expected;
    } cases[] = {
        {L"MsgSave", L"Save %1 to %2?", {L"A", L"B"}, L"Сохранить B <- A?"}, // any key case
        {L"MsgTwo", L"x", {}, L"один\r\nдва"},                               // "@", first line wins
        {L"MsgEmpty", L"built-in", {}, L"built-in"},                         // empty: built in
        {L"MsgOther", L"built-in", {}, L"built-in"},                         // another section's
        {L"MsgMissing", L"%1 and %1", {L"@"}, L"@ and @"},                   // values stay as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts.Text(c.key, c.builtIn, c.values), c.expected) << c.key;
}

TEST(LanguageLists, PacksAndProfilesFromFoldersAndSubfolders)
{
    test::FakeSystem sys;
    // The listing goes by file name, so a one-letter content is enough for a pack.
    sys.AddFile(L"C:\\Lang\\Rus.lng", "x");
    sys.AddFile(L"C:\\Lang\\old\\Ukr.lng", "x");
    sys.AddFile(L"C:\\Lang\\readme.txt", "x");
    // Packs whose names sort before "Default": it stays first, the packs follow in order.
    sys.AddFile(L"C:\\Lang\\Belarus.lng", "x");
    // The lower-case name shows that sorting ignores case: by character code "a" (97) would come
    // after the "B" (66) of Belarus.
    sys.AddFile(L"C:\\Lang\\arabic.lng", "x");
    FakeList languages;
    languages.items = {L"stale"};
    // The folder is passed with a closing backslash here and without one to FillFileList below;
    // both forms must work.
    FillLanguageList(sys, languages, L"C:\\Lang\\", L"*.lng");
    // A pack in a subfolder keeps its folder, so LangDir + name + ".lng" is the file listed.
    EXPECT_EQ(languages.items,
              (std::vector<std::wstring>{L"Default", L"arabic", L"Belarus", L"old\\Ukr", L"Rus"}));

    sys.AddFile(L"C:\\Profile\\Office.pf", "x");
    sys.AddFile(L"C:\\Profile\\Lab\\Office.pf", "x");
    FakeList profiles;
    FillFileList(sys, profiles, L"C:\\Profile", L"*.pf");
    // FillFileList puts no "Default" entry in front, and the subfolder keeps two files of the same
    // name apart.
    EXPECT_EQ(profiles.items, (std::vector<std::wstring>{L"Lab\\Office", L"Office"}));
    for (const auto& profile : profiles.items)
        EXPECT_TRUE(sys.FileExists(L"C:\\Profile\\" + profile + L".pf")) << profile;
    EXPECT_EQ(GetUserLanguageCode(sys), L"USA");
}

} // namespace zlv
