/*
 * Tests the form layer by building forms from object text. The TfrmSample constructor converts
 * that text to the binary stream format, rewinds the stream and reads the components into the
 * form. Reading binds child components and event handlers to the fields and methods that Publish
 * lists, matching them by name. The fixture registers the GUI classes and TfrmSample before each
 * case so that class names in the text resolve. Later cases cover clicks, radio groups, modal runs
 * through a scripted runner, deferred caFree release, placement arithmetic, caption mnemonics,
 * filter parsing and scripted dialogs.
 */
#include <gtest/gtest.h>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StatusBar.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/gui_pump.h"

namespace gui {
namespace {

// A form class as the program writes them: components from its form file,
// published fields and handlers bound by name.
class TfrmSample : public TForm {
  RTL_CLASS(TfrmSample, TForm)

  TfrmSample(rtl::TComponent* owner, const std::string& formText) : TForm(owner) {
    rtl::TStringStream text(formText), binary;
    rtl::ObjectTextToBinary(text, binary);
    // Writing leaves the stream positioned at its end, so without this rewind the reader would
    // start past the data it has to read.
    binary.SetPosition(0);
    rtl::ReadComponentFromStream(binary, this, false);
  }

  // These stay null unless the reader finds a component of the same name listed in Publish, which
  // is why the tests assert non-null before using them.
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* English1 = nullptr;
  TMenuItem* Chinese1 = nullptr;
  TMenuItem* Version1 = nullptr;
  TMenuItem* Help2 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  // VersionClick appends the sender's component name here, so the order of entries follows the
  // order of clicks.
  std::vector<std::string> clicks;
  int created = 0;

  // The sender is cast to TMenuItem without a check, so only menu items may have OnClick bound to
  // this handler.
  void VersionClick(rtl::TObject* sender) { clicks.push_back(static_cast<TMenuItem*>(sender)->Name()); }
  void FormCreate(rtl::TObject*) { ++created; }
  void FormClose(rtl::TObject*, TCloseAction& action) {
    // Answering caNone keeps the form open; the ShowModal case sets keepOpen to rely on this.
    if (keepOpen) action = caNone;
  }
  bool keepOpen = false;

  // Each name must match the identifier used in the form text. Demo1 and File1 are not listed, so
  // they can be reached only through FindComponent.
  static void Publish(rtl::TPublisher<TfrmSample>& p) {
    p.Field("MainMenu1", &TfrmSample::MainMenu1);
    p.Field("English1", &TfrmSample::English1);
    p.Field("Chinese1", &TfrmSample::Chinese1);
    p.Field("Version1", &TfrmSample::Version1);
    p.Field("Help2", &TfrmSample::Help2);
    p.Field("OpenDialog1", &TfrmSample::OpenDialog1);
    p.Method("VersionClick", &TfrmSample::VersionClick);
    p.Method("FormCreate", &TfrmSample::FormCreate);
    p.Method("FormClose", &TfrmSample::FormClose);
  }
};
RTL_DEFINE_CLASS(TfrmSample)

const char* const kSampleForm = R"(object frmSample: TfrmSample
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsSingle
  Caption = #25991#20214' sample'
  ClientHeight = 624
  ClientWidth = 779
  Font.Name = 'Tahoma'
  Menu = MainMenu1
  OldCreateOrder = False
  Position = poScreenCenter
  OnClose = FormClose
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object English1: TMenuItem
        Tag = 2
        AutoCheck = True
        Caption = 'English'
        GroupIndex = 1
        RadioItem = True
        OnClick = VersionClick
      end
      object Chinese1: TMenuItem
        Tag = 1
        AutoCheck = True
        Caption = 'Simplified Chinese'
        Checked = True
        GroupIndex = 1
        RadioItem = True
        Visible = False
        OnClick = VersionClick
      end
    end
    object Version1: TMenuItem
      Caption = 'Version'
      object Demo1: TMenuItem
        AutoCheck = True
        Caption = 'Demo'
      end
    end
    object Help1: TMenuItem
      Caption = 'Help'
      object Help2: TMenuItem
        Caption = '&Help...'
        ShortCut = 112
      end
    end
  end
  object OpenDialog1: TOpenDialog
    Filter = 'INI File (*.txt)|*.txt'
  end
end
)";

class Forms : public ::testing::Test {
 protected:
  // Registration runs before every case because streaming looks up classes such as TMainMenu and
  // TfrmSample by the names written in the text.
  void SetUp() override {
    RegisterGuiClasses();
    rtl::RegisterClasses<TfrmSample>();
  }
};

TEST_F(Forms, ReadFromFormTextWithMenusAndDialogs) {
  auto* form = new TfrmSample(nullptr, kSampleForm);
  // In the form text, the #-coded characters and the quoted ' sample' join into one caption, and
  // this expected string is that caption.
  EXPECT_EQ(form->Caption(), u"文件 sample");
  EXPECT_EQ(form->ClientWidth(), 779);
  EXPECT_EQ(form->ClientHeight(), 624);
  EXPECT_EQ(form->BorderStyle(), bsSingle);
  EXPECT_EQ(form->BorderIcons(), (TBorderIcons{biSystemMenu, biMinimize}));
  EXPECT_EQ(form->Position(), poScreenCenter);
  ASSERT_NE(form->MainMenu1, nullptr);
  EXPECT_EQ(form->Menu(), form->MainMenu1);
  EXPECT_FALSE(form->HandleAllocated());  // no window until shown

  TMenuItem* root = form->MainMenu1->Items();
  ASSERT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Items(0)->Count(), 2);
  EXPECT_EQ(form->English1->Parent(), root->Items(0));
  EXPECT_EQ(form->English1->GetParentMenu(), form->MainMenu1);
  EXPECT_EQ(form->Chinese1->Tag(), 1);
  EXPECT_TRUE(form->Chinese1->Checked());
  EXPECT_FALSE(form->Chinese1->Visible());
  // Help2's streamed ShortCut value equals the one ShortCut(vk::F1) produces, so the lookup finds
  // the item through the menu tree.
  EXPECT_EQ(form->MainMenu1->FindShortCut(ShortCut(vk::F1)), form->Help2);
  EXPECT_EQ(form->OpenDialog1->Filter, "INI File (*.txt)|*.txt");

  // OnClick = VersionClick in the text is resolved through Publish, so clicking records the
  // sender's name.
  form->English1->Click();  // bound by name
  EXPECT_EQ(form->clicks, std::vector<std::string>{"English1"});
  form->Free();
}

// The form's status bar is the one streamed as its child; a bar that goes
// leaves the form without one.
TEST_F(Forms, AStatusBarIsReadWithItsPanelsAsAChildOfItsForm) {
  auto* form = new TfrmSample(nullptr, R"(object frmSample: TfrmSample
  ClientHeight = 624
  ClientWidth = 779
  object StatusBar1: TStatusBar
    Left = 0
    Top = 605
    Width = 779
    Height = 19
    Panels = <
      item
        Width = 500
      end
      item
        Alignment = taRightJustify
        Width = 262
      end>
  end
end
)");
  auto* bar = dynamic_cast<TStatusBar*>(form->FindComponent("StatusBar1"));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(form->StatusBar(), bar);
  EXPECT_EQ(bar->Parent(), form);
  EXPECT_EQ(bar->Height(), 19);
  ASSERT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Panel(0)->Width(), 500);
  // Panel 0 sets no Alignment in the text, so it keeps the default taLeftJustify.
  EXPECT_EQ(bar->Panels()->Panel(0)->Alignment(), taLeftJustify);
  EXPECT_EQ(bar->Panels()->Panel(1)->Width(), 262);
  EXPECT_EQ(bar->Panels()->Panel(1)->Alignment(), taRightJustify);
  EXPECT_TRUE(bar->Panels()->Panel(1)->Text().empty());
  // Freeing the bar must clear the form's StatusBar reference, or the form would keep a dangling
  // pointer.
  bar->Free();
  EXPECT_EQ(form->StatusBar(), nullptr);
  form->Free();
}

TEST_F(Forms, RadioGroupChecksAndAutoCheckUnchecks) {
  auto* form = new TfrmSample(nullptr, kSampleForm);
  TMenuItem* english = form->English1;
  TMenuItem* chinese = form->Chinese1;
  // Chinese1 starts checked; English1 shares GroupIndex 1 with it, so checking English1 turns
  // Chinese1 off.
  english->Click();
  EXPECT_TRUE(english->Checked());
  EXPECT_FALSE(chinese->Checked());  // same group: turned off
  english->Click();                  // a checked auto-check radio item unchecks
  EXPECT_FALSE(english->Checked());
  EXPECT_FALSE(chinese->Checked());
  // This restores a checked item in group 1 before the run-time items are added.
  chinese->SetChecked(true);

  // Items added at run time join the group of their siblings.
  auto* model = new TMenuItem(form);
  model->SetCaption(u"Model A");
  model->SetRadioItem(true);
  model->SetAutoCheck(true);
  model->SetTag(3);
  auto* other = new TMenuItem(form);
  other->SetCaption(u"Model B");
  other->SetRadioItem(true);
  other->SetGroupIndex(1);
  form->Version1->Add(model);
  form->Version1->Add(other);
  model->Click();
  // other has GroupIndex 1 while model keeps its default, so checking other leaves model checked.
  other->SetChecked(true);
  EXPECT_TRUE(model->Checked());  // other group index: left alone
  // Find fails on 'model &a' but matches 'Model &A' against the caption 'Model A', so letter case
  // must match while the ampersand need not.
  EXPECT_EQ(form->Version1->Find(u"model &a"), nullptr);
  EXPECT_EQ(form->Version1->Find(u"Model &A"), model);

  model->SetEnabled(false);
  // Because the item is disabled, AutoCheck does not toggle it, and it stays checked.
  model->Click();  // disabled: nothing
  EXPECT_TRUE(model->Checked());

  // Index 0 is Demo1, the streamed child of Version1, so the count drops from 3 to 2.
  form->Version1->Delete(0);  // frees the item, which leaves its owner too
  EXPECT_EQ(form->Version1->Count(), 2);
  EXPECT_EQ(form->FindComponent("Demo1"), nullptr);
  form->Free();
}

TEST_F(Forms, ShowModalRunsThroughTheScriptedRunner) {
  test_support::TScriptedModalRunner runner;
  auto* form = new TfrmSample(nullptr, kSampleForm);
  // The first scripted step answers mrOk; the second closes the form the way the close box would,
  // and ShowModal then returns mrCancel.
  runner.ThenAnswer(mrOk).Then([](TForm& f) { f.Close(); });  // the close box
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_FALSE(form->IsModal());
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_EQ(runner.Shown, (std::vector<std::string>{"frmSample", "frmSample"}));

  // OnClose answering caNone keeps a modal form running.
  form->keepOpen = true;
  runner.ThenAnswer(mrOk);
  // Because FormClose answers caNone, the mrOk answer does not end the run and ShowModal ends in
  // an rtl::Exception; IsModal is cleared even on this path.
  EXPECT_THROW(form->ShowModal(), rtl::Exception);
  EXPECT_FALSE(form->IsModal());

  form->keepOpen = false;
  form->SetEnabled(false);
  // A disabled form refuses to run modally and raises EInvalidOperation.
  EXPECT_THROW(form->ShowModal(), rtl::EInvalidOperation);
  form->Free();
}

// caFree releases the form from the loop exactly once, and a form that dies
// before the loop runs (a second Close, its owner freed) is not freed again.
TEST_F(Forms, CloseWithCaFreeReleasesOnceFromTheLoop) {
  struct Case {
    const char* name;
    int closes;
    bool freeOwnerFirst;
  };
  for (const Case& c : {Case{"once", 1, false}, Case{"twice", 2, false}, Case{"owner freed first", 1, true}}) {
    SCOPED_TRACE(c.name);
    auto* owner = new rtl::TComponent(nullptr);
    auto* form = new TForm(owner);
    form->OnClose = [](rtl::TObject*, TCloseAction& action) { action = caFree; };
    int destroyed = 0;
    form->OnDestroy = [&](rtl::TObject*) { ++destroyed; };
    // caFree defers destruction to the message loop, so after one or more calls to Close nothing
    // has been destroyed yet.
    for (int i = 0; i < c.closes; ++i) form->Close();
    EXPECT_EQ(destroyed, 0);
    // Freeing the owner destroys the form before the pump runs, and the pending release must then
    // not destroy it a second time.
    if (c.freeOwnerFirst) owner->Free();
    test_support::PumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(destroyed, 1);
    if (!c.freeOwnerFirst) {
      // A form released by the loop has also left its owner's component list.
      EXPECT_EQ(owner->ComponentCount(), 0);
      owner->Free();
    }
  }
}

TEST_F(Forms, ModalFormCanRunAnotherOne) {
  test_support::TScriptedModalRunner runner;
  auto* outer = new TForm(nullptr);
  outer->SetName("frmOuter");
  auto* inner = new TForm(outer);
  inner->SetName("frmInner");
  TModalResult innerResult = mrNone;
  runner.Then([&](TForm& f) {
    // This step runs while outer is modal; inner takes the next scripted answer, mrNo, and only
    // then does outer get mrYes.
    innerResult = inner->ShowModal();
    f.SetModalResult(mrYes);
  });
  runner.ThenAnswer(mrNo);
  EXPECT_EQ(outer->ShowModal(), mrYes);
  EXPECT_EQ(innerResult, mrNo);
  EXPECT_EQ(runner.Shown, (std::vector<std::string>{"frmOuter", "frmInner"}));
  // inner is owned by outer, so freeing outer releases both forms.
  outer->Free();
}

TEST(PlaceForm, CentresOnScreenOrOwnerWithTruncatedHalves) {
  const TRect screen{0, 0, 1024, 768};
  const TRect owner{100, 50, 100 + 779, 50 + 645};
  const TRect box{7, 9, 7 + 314, 9 + 153};
  struct Case {
    TPosition position;
    const TRect* owner;
    TPoint expected;
  };
  // Box 314x153 on screen 1024x768 gives (1024-314)/2 = 355 and (768-153)/2 = 307.5, cut to 307.
  // Against the 779x645 owner at (100,50), it gives 100+232 and 50+246. poDesktopCenter ignores
  // the owner, a null owner falls back to the screen, and poDesigned and poDefaultPosOnly keep the
  // box's own 7,9.
  const Case cases[] = {
      {poScreenCenter, nullptr, {355, 307}},
      {poDesktopCenter, &owner, {355, 307}},
      {poMainFormCenter, &owner, {100 + 232, 50 + 246}},
      {poOwnerFormCenter, &owner, {332, 296}},
      {poOwnerFormCenter, nullptr, {355, 307}},
      {poDesigned, &owner, {7, 9}},
      {poDefaultPosOnly, nullptr, {7, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceForm(c.position, box, c.owner, screen), c.expected) << c.position;
  // A form larger than its owner goes up and left, the halves cut toward zero.
  EXPECT_EQ(PlaceForm(poOwnerFormCenter, TRect{0, 0, 301, 101}, &box, screen), (TPoint{7 + 6, 9 + 26}));
  // (314-317)/2 and (153-156)/2 are both -1.5, cut toward zero to -1.
  EXPECT_EQ(PlaceForm(poOwnerFormCenter, TRect{0, 0, 317, 156}, &box, screen), (TPoint{7 - 1, 9 - 1}));
}

TEST(MenuCaptions, MnemonicsAndHotkeys) {
  struct Case {
    std::u16string caption;
    std::string label;
    std::u16string stripped;
  };
  // In the label, a single & becomes the _ mnemonic marker, && becomes a literal &, and a literal
  // _ is doubled. StripHotkey drops single ampersands, including a trailing one, and collapses &&
  // to &.
  const Case cases[] = {
      {u"&File", "_File", u"File"},
      {u"Save && Exit", "Save & Exit", u"Save & Exit"},
      {u"snake_case", "snake__case", u"snake_case"},
      {u"帮助(&H)...", "帮助(_H)...", u"帮助(H)..."},
      {u"", "", u""},
      {u"trailing&", "trailing_", u"trailing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MnemonicLabel(c.caption), c.label);
    EXPECT_EQ(StripHotkey(c.caption), c.stripped);
  }
}

TEST(Dialogs, FilterStringsAndDefaultExtension) {
  // The filter alternates a description and a pattern list; the patterns split on ';' and are
  // trimmed.
  EXPECT_EQ(ParseFilter("INI File (*.txt)|*.txt"), (std::vector<TFileFilter>{{"INI File (*.txt)", {"*.txt"}}}));
  EXPECT_EQ(ParseFilter("Pictures|*.png; *.jpg ;*.bmp|All files (*.*)|*.*"),
            (std::vector<TFileFilter>{{"Pictures", {"*.png", "*.jpg", "*.bmp"}}, {"All files (*.*)", {"*.*"}}}));
  // A description with no pattern part after it produces no entry.
  EXPECT_EQ(ParseFilter("Dangling"), std::vector<TFileFilter>{});
  EXPECT_EQ(ParseFilter(""), std::vector<TFileFilter>{});

  struct Case {
    std::string name, ext, expected;
  };
  // The extension is added with a dot only when the name has none of its own, and any letter case
  // counts. A dot in a directory name does not count as an extension, a leading dot in ext is not
  // doubled, and an empty ext or an empty name leaves the name unchanged.
  const Case cases[] = {
      {"/tmp/report", "pdf", "/tmp/report.pdf"},
      {"/tmp/report.PDF", "pdf", "/tmp/report.PDF"},
      {"/tmp/v1.2/report", ".pdf", "/tmp/v1.2/report.pdf"},
      {"/tmp/report", "", "/tmp/report"},
      {"", "pdf", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyDefaultExt(c.name, c.ext), c.expected);
}

TEST(Dialogs, ScriptedServiceAnswersComponents) {
  test_support::TScriptedDialogs dialogs;
  // The file answers are taken in call order: the save dialog gets /tmp/settings, to which
  // DefaultExt is applied, and the open dialog gets nullopt, so its Execute returns false.
  dialogs.ChooseFile("/tmp/settings").ChooseFile(std::nullopt).AnswerBox(IDYES).ChooseColor(0x00FF8000);
  TSaveDialog save(nullptr);
  save.DefaultExt = "txt";
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/settings.txt");
  TOpenDialog open(nullptr);
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(Dialogs().MessageBox(nullptr, u"Overwrite?", u"Question", MB_YESNO | MB_ICONQUESTION), IDYES);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, u"Overwrite?");
  TColorDialog colour(nullptr);
  EXPECT_TRUE(colour.Execute());
  EXPECT_EQ(colour.Color, 0x00FF8000);
  EXPECT_EQ(dialogs.FileDialogs, (std::vector<std::string>{"save", "open"}));
  EXPECT_THROW(open.Execute(), rtl::Exception);  // nothing scripted
}

}  // namespace
}  // namespace gui
