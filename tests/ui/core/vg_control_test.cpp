/*
 * Checks how controls find and apply style objects from style books: first the scene's own book,
 * then the built-in book, matched by resource name, class name or parent class. StyledScene reads
 * a book from the embedded resource "vgteststyles", sets it on the scene and adds a root. Its
 * Button helper adds a 40x20 test button under that root, and Style reads back the style a control
 * has linked. Other tests cover control lists, cloned style parts, hover animation, background
 * painting, data binding between controls, style files and strict loading of embedded resources.
 */
#include "platform/rtl/AtomicFile.h"
#include "tests/ui/core/vg_scene_fixture.h"

using namespace vg;
using namespace vgtest;

namespace {

// book owns the style book read in SetUp, and root is the parent of every button the helpers add.
struct StyledScene : EmbeddedScene {
  TvgOwned<TvgResources> book{new TvgResources(nullptr)};
  TTestRect* root = nullptr;

  void SetUp() override {
    EmbeddedScene::SetUp();
    ASSERT_NE(DefaultStyles(), nullptr);  // the built-in book of the tests
    rtl::TResourceStream stream("vgteststyles");
    book->ReadResources(stream);
    ASSERT_NE(book->Root(), nullptr);
    scene->SetStyle(book.get());
    root = AddRoot<TTestRect>();
  }
  template <class T = TvgTestButton>
  T* Button(const std::string& resource = {}) {
    auto* button = Add<T>(root, 10, 10, 40, 20);
    button->SetResource(resource);
    return button;
  }
  // Returns the style a control has applied, taken from the visual object behind its resource
  // link. Returns nullptr when nothing is linked or the link is not visual.
  static TvgVisualObject* Style(TvgControl* control) {
    TvgObject* link = control->ResourceLink();
    return link && link->IsVisual() ? link->Visual() : nullptr;
  }
};

}  // namespace

TEST_F(EmbeddedScene, TheBuiltInBookIsReadAgainAfterAFailedRead) {
  // Unregistering a class the book uses makes the next read fail. The failure is not remembered:
  // once the class is registered again, DefaultStyles reads the book anew.
  FreeDefaultStyles();
  rtl::UnRegisterClass(TTestRect::StaticClass());  // a class of the book is missing
  EXPECT_EQ(DefaultStyles(), nullptr);
  EXPECT_FALSE(DefaultStylesLoaded());
  rtl::RegisterClasses<TTestRect>();
  EXPECT_NE(DefaultStyles(), nullptr);
  EXPECT_TRUE(DefaultStylesLoaded());
}

TEST_F(EmbeddedScene, ControlListsAndTheStreamingParentOfContentChildren) {
  auto* root = AddRoot<TTestRect>();
  auto* outer = Add<TvgTestButton>(root, 0, 0, 40, 40);
  auto* content = Add<TvgContent>(outer, 0, 0, 40, 40);
  auto* inner = Add<TvgTestButton>(content, 0, 0, 10, 10);
  auto* shape = Add<TTestRect>(content, 0, 0, 10, 10);
  auto* last = Add<TvgTestButton>(root, 50, 0, 20, 20);
  std::vector<TvgControl*> controls;
  // AddControlsToList walks the tree in order and descends through content children. The TTestRect
  // shape is absent from the expected list, so only controls are collected.
  root->AddControlsToList(controls);
  EXPECT_EQ(controls, (std::vector<TvgControl*>{outer, inner, last}));
  EXPECT_EQ(shape->GetParentComponent(), outer) << "a content child names the content's parent";
  EXPECT_EQ(content->GetParentComponent(), outer);
}

TEST_F(StyledScene, StyleIsFoundByNameThenByClassAndParentClassOnlyInTheBuiltInBook) {
  struct Case {
    const char* name;
    bool toggle;
    bool withBook;
    std::string resource;
    float opacity;  // tells the style objects apart
    std::string resourceName;
  };
  // In the rows below, opacity 1 with testbuttonstyle is the scene book's class style, and 0.5
  // with testbuttonstyle is the built-in book's. In the toggle row the scene book is set, yet the
  // style comes from the built-in book, so the parent-class step runs there only.
  const Case cases[] = {
      {"class name in the scene's book", false, true, "", 1, "testbuttonstyle"},
      {"own resource", false, true, "roundstyle", 0.75f, ""},
      {"unknown resource falls back", false, true, "nowhere", 1, "testbuttonstyle"},
      {"built-in only name", false, true, "builtinonly", 0.25f, ""},
      {"parent class from the built-in book", true, true, "", 0.5f, "testbuttonstyle"},
      {"no scene book", false, false, "", 0.5f, "testbuttonstyle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->SetStyle(c.withBook ? book.get() : nullptr);
    TvgControl* control = c.toggle ? static_cast<TvgControl*>(Button<TvgTestToggle>(c.resource))
                                   : static_cast<TvgControl*>(Button(c.resource));
    TvgVisualObject* style = Style(control);
    ASSERT_NE(style, nullptr);
    EXPECT_FLOAT_EQ(style->Opacity(), c.opacity);
    EXPECT_EQ(style->ResourceName(), c.resourceName);
    // Each case frees its button, so the next case starts with a fresh one under root.
    control->Free();
  }
}

TEST_F(StyledScene, ControlNamingItsOwnResourceNameGetsNoStyle) {
  auto* button = Add<TvgTestButton>(root, 0, 0, 10, 10);
  // With Resource equal to its own ResourceName, the control gets no resource link at all.
  button->SetResourceName("mine");
  button->SetResource("mine");
  EXPECT_EQ(button->ResourceLink(), nullptr);
}

TEST_F(StyledScene, ClonedStyleIsTheFirstChildLockedNotStoredAndGetsTheParts) {
  auto* button = Add<TvgTestButton>(root, 10, 10, 40, 20);
  auto* own = Add<TTestRect>(button, 0, 0, 5, 5);
  EXPECT_EQ(button->ResourceLink(), nullptr);  // lazily applied
  // Drawing applies the pending style. The clone is inserted as child 0, which pushes the button's
  // own child to index 1. It is aligned to fill the contents, is not stored, and is locked along
  // with its parts such as background.
  DrawQueued();
  TvgVisualObject* style = Style(button);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(button->GetChild(0), style);
  EXPECT_EQ(own->GetIndex(), 1);
  EXPECT_EQ(style->Align(), vaContents);
  EXPECT_EQ(style->GetBoundsRect(), (TvgRect{0, 0, 40, 20}));
  EXPECT_FALSE(style->Stored());
  EXPECT_FALSE(style->DesignHide());
  TvgObject* background = button->FindResource("background");
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(style->Locked() && background->Visual()->Locked());
  ASSERT_NE(button->TextPart, nullptr);
  EXPECT_EQ(button->TextPart->Text(), u"OK");
  // The text part's text reached the canvas as a FillText call across the button's 40x20 bounds.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "FillText (0,0,40,20) \"OK\" 0 1 0 0"), Log().end());

  // The same name again replaces the clone; the old parts are forgotten.
  TTestText* oldText = button->TextPart;
  // FreeStyle runs once for the old clone. The new clone plus the button's own child leave the
  // child count at 2.
  button->SetResource("");
  EXPECT_EQ(button->FreeStyleCalls, 1);
  EXPECT_NE(Style(button), style);
  EXPECT_NE(button->TextPart, oldText);
  EXPECT_EQ(button->ChildrenCount(), 2);
}

TEST_F(StyledScene, HoverStartsTheStyleAnimation) {
  auto* button = Button();
  TvgObject* background = button->FindResource("background");
  ASSERT_NE(background, nullptr);
  // (20,15) lies inside the button's bounds (10..50, 10..30), so the button is hovered. Twenty
  // clock steps bring the style animation's background to opacity 0.5.
  scene->MouseMove(0, 20, 15);
  EXPECT_EQ(scene->Hovered(), button);
  EXPECT_TRUE(button->IsMouseOver());
  for (int i = 0; i < 20; ++i) clock.Step();
  EXPECT_FLOAT_EQ(background->Visual()->Opacity(), 0.5f);
  // (90,90) is outside the button, which clears its mouse-over state.
  scene->MouseMove(0, 90, 90);
  EXPECT_FALSE(button->IsMouseOver());
}

TEST_F(StyledScene, BackgroundShowsItsFillOrItsStyleButNeverBoth) {
  struct Case {
    const char* name;
    TvgBrushStyle fill;
    bool transparency;
    int fills;        // FillRect calls: the background's own fill or its style
    bool styleShown;  // the style's colour reached the canvas
  };
  const Case cases[] = {
      {"solid fill", vgBrushSolid, false, 1, false},
      {"no fill shows the style", vgBrushNone, false, 1, true},
      {"transparent root shows nothing", vgBrushNone, true, 0, false},
  };
  // The shared root is freed so that each case's background is the scene's only root.
  root->Free();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* background = AddRoot<TvgBackground>();
    background->Fill()->SetStyle(c.fill);
    scene->SetTransparency(c.transparency);
    // The scene's own fill is turned off, so only the background's fill or its style can paint.
    scene->Fill()->SetStyle(vgBrushNone);
    DrawQueued();
    // The log and the canvas colour are reset after the first draw, so only the second buffer
    // update counts. The canvas fill colour afterwards shows whether the style's colour was used.
    Log().clear();
    scene->Canvas()->Fill()->SetSolidColor(0);
    scene->UpdateBuffer();
    EXPECT_EQ(Lines("FillRect").size(), std::size_t(c.fills));
    EXPECT_EQ(scene->Canvas()->Fill()->SolidColor() == 0xFF203040, c.styleShown);
    background->Free();
  }
}

TEST_F(StyledScene, NewStyleBookReappliesEveryStyle) {
  auto* button = Button();
  TvgVisualObject* before = Style(button);
  // A second book given as text, whose testbuttonstyle has opacity 0.125, so its style can be told
  // apart from the first book's.
  TvgOwned<TvgResources> other{new TvgResources(nullptr)};
  other->Resource()->SetText(
      "object TvgBackground\n"
      "  object TTestRect\n"
      "    ResourceName = 'testbuttonstyle'\n"
      "    Opacity = 0.125\n"
      "  end\n"
      "end\n");
  ASSERT_NE(other->Root(), nullptr);
  // Setting a new book on the scene reapplies the button's style at once, without a draw.
  scene->SetStyle(other.get());
  ASSERT_NE(Style(button), before);
  EXPECT_FLOAT_EQ(Style(button)->Opacity(), 0.125f);
  // Text that does not parse as a style book leaves the book with no root.
  other->Resource()->SetText("not a style book");
  EXPECT_EQ(other->Root(), nullptr);
  // The scene's style is cleared before other, which this test owns, is freed.
  scene->SetStyle(nullptr);
}

TEST(ResourceNodes, ComponentNameBecomesAnEmptyResourceName) {
  // SetName fills an empty resource name. path already has one, so its later SetName leaves
  // 'arrow' in place.
  TvgOwned<TvgBrushObject> brush{new TvgBrushObject(nullptr)};
  brush->SetName("grad");
  EXPECT_EQ(brush->ResourceName(), "grad");
  EXPECT_EQ(brush->Brush()->SolidColor(), 0xFFFFFFFFu);
  TvgOwned<TvgPathObject> path{new TvgPathObject(nullptr)};
  path->SetResourceName("arrow");
  path->SetName("pathName");
  EXPECT_EQ(path->ResourceName(), "arrow");
}

TEST_F(StyledScene, BoundControlsFollowTheirSourceUntilEitherIsFreed) {
  // Follower records every value the binding pushes to it.
  struct Follower : TvgTestButton {
    using TvgTestButton::TvgTestButton;
    void SetData(const rtl::Variant& value) override { Received.push_back(value); }
    std::vector<rtl::Variant> Received;
  };
  // A source whose data may be costly to make (a memo's whole text).
  struct Source : TvgTestButton {
    using TvgTestButton::TvgTestButton;
    // Each GetData call returns the incremented count, so a value shows how many reads came before
    // it.
    rtl::Variant GetData() override { return rtl::Variant(++Reads); }
    int Reads = 0;
  };
  auto* source = Add<Source>(root, 0, 0, 10, 10);
  source->SetName("Source");
  // With nothing bound, a push does not call GetData at all.
  source->ToBindingObjects();
  EXPECT_EQ(source->Reads, 0) << "with nothing bound the data is not made";
  auto* follower = new Follower(nullptr);
  // Binding pushes the source's current data once, right away.
  follower->SetBindingSource(source);
  ASSERT_EQ(follower->Received.size(), 1u);
  source->ToBindingObjects();
  ASSERT_EQ(follower->Received.size(), 2u);
  EXPECT_EQ(follower->Received.back().AsInteger(), source->Reads) << "each push hands on fresh data";
  // Freeing the source clears the follower's binding source. The follower has no owner, so it is
  // freed by hand.
  source->Free();
  EXPECT_EQ(follower->BindingSource(), nullptr);
  follower->Free();
}

TEST_F(StyledScene, StyleFileReplacesTheBookAndAMissingFileChangesNothing) {
  auto* button = Button();
  // The style file goes in the test temp directory. SetFileName reads it into the book, and the
  // button is restyled with the file's 0.375 opacity.
  const std::string path = ::testing::TempDir() + "vg_style_file.style";
  const std::string text =
      "object TvgBackground\n"
      "  object TTestRect\n"
      "    ResourceName = 'testbuttonstyle'\n"
      "    Opacity = 0.375\n"
      "  end\n"
      "end\n";
  rtl::WriteFileBytes(path, text.data(), text.size());
  book->SetFileName(path);
  ASSERT_NE(Style(button), nullptr);
  EXPECT_FLOAT_EQ(Style(button)->Opacity(), 0.375f);

  TvgObject* root = book->Root();
  // A file that cannot be read keeps the current tree.
  book->SetFileName("no such style file");
  EXPECT_EQ(book->Root(), root);

  book->FillStrings();  // the tree as text, without rebuilding it
  EXPECT_EQ(book->Root(), root);
  EXPECT_NE(book->Resource()->Text().find("Opacity = 0.375"), std::string::npos);
}

// Every style book embedded here reads strictly: no misspelt property or
// unknown class hides in it.
TEST_F(EmbeddedScene, EveryEmbeddedResourceLoadsStrictly) {
  // StrictResourceErrors returns the errors met while reading embedded resources strictly, and the
  // test expects the list to be empty.
  EXPECT_EQ(rtl::StrictResourceErrors(), std::vector<std::string>{});
}
