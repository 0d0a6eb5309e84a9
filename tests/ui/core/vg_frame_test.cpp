/*
 * Checks TvgFrame, a control that shows another scene's root inside its own scene. TFramedForm is
 * a component that owns a scene named Scene1 with a 30x30 root, and it counts its live instances
 * so the tests can see a frame make and free a copy of the form. FrameScene keeps one such form
 * next to the fixture scene and frees the fixture scene first. The tests cover borrowing and
 * handing back the root, a second frame getting its own copy, design-mode previews that leave the
 * root in place, and two designed scenes that frame each other.
 */
#include "ui/core/vg_frame.h"

#include "platform/rtl/TypeInfo.h"
#include "tests/ui/core/vg_scene_fixture.h"

using namespace vg;
using namespace vgtest;

namespace {

// A form holding a scene "Scene1" with a root; made again for copies.
class TFramedForm : public rtl::TComponent {
  RTL_CLASS(TFramedForm, rtl::TComponent)

  explicit TFramedForm(rtl::TComponent* owner) : rtl::TComponent(owner) {
    // Instances rises here and falls in the destructor, so the tests can count the copies a frame
    // makes and frees.
    ++Instances;
    scene = new TvgScene(this);
    scene->SetName("Scene1");
    auto* root = new TTestRect(nullptr);
    root->SetBounds(0, 0, 30, 30);
    scene->AddObject(root);
  }
  ~TFramedForm() override { --Instances; }
  TvgScene* scene;
  static inline int Instances = 0;
};
RTL_DEFINE_CLASS(TFramedForm)

struct FrameScene : EmbeddedScene {
  TvgOwned<TFramedForm> form;
  TTestRect* root = nullptr;

  void SetUp() override {
    EmbeddedScene::SetUp();
    // TFramedForm is registered with the class system before the first form is made.
    rtl::RegisterClasses<TFramedForm>();
    form.reset(new TFramedForm(nullptr));
    root = AddRoot<TTestRect>();
  }
  void TearDown() override {
    // The fixture scene, with the frames it holds, is freed before the form whose scene those
    // frames show.
    scene.reset();
    form.reset();
    EmbeddedScene::TearDown();
  }
};

}  // namespace

TEST_F(FrameScene, FrameBorrowsTheRootAndHandsItBack) {
  TvgObject* shown = form->scene->GetRoot();
  auto* frame = Add<TvgFrame>(root, 10, 10, 60, 40);
  // Showing the scene moves its root under the frame, where it is aligned to the frame's 60x40
  // size. OpenInFrame then finds the frame from the scene.
  frame->SetSceneObject(form->scene);
  EXPECT_EQ(shown->Parent(), frame);
  EXPECT_EQ(shown->Visual()->Width(), 60);  // aligned to the frame
  EXPECT_EQ(TvgFrame::OpenInFrame(form->scene), frame);
  frame->SetSceneObject(scene.get());  // its own scene is refused
  EXPECT_EQ(frame->SceneObject(), form->scene);

  // Clearing the frame puts the root back into its scene with no parent, and the scene is no
  // longer open in any frame.
  frame->SetSceneObject(nullptr);
  EXPECT_EQ(form->scene->GetRoot(), shown);
  EXPECT_EQ(shown->Parent(), nullptr);
  EXPECT_EQ(TvgFrame::OpenInFrame(form->scene), nullptr);
}

TEST_F(FrameScene, SecondFrameShowsACopyOfTheFormThatGoesWithIt) {
  auto* first = Add<TvgFrame>(root, 0, 0, 40, 40);
  auto* second = Add<TvgFrame>(root, 50, 0, 40, 40);
  first->SetSceneObject(form->scene);
  // The root is already lent to the first frame. The second frame makes a new form on its next
  // paint and shows that copy's scene, and freeing the frame frees the copy.
  second->SetSceneObject(form->scene);
  EXPECT_EQ(TFramedForm::Instances, 1);
  EXPECT_EQ(second->ChildrenCount(), 0);  // made on its next paint
  second->Paint();
  EXPECT_EQ(TFramedForm::Instances, 2);
  ASSERT_NE(second->SceneObject(), form->scene);
  EXPECT_EQ(second->SceneObject()->Name(), "Scene1");
  EXPECT_EQ(second->ChildrenCount(), 1);
  EXPECT_EQ(TvgFrame::OpenInFrame(form->scene), first);  // the first keeps the original
  second->Free();
  EXPECT_EQ(TFramedForm::Instances, 1);
}

TEST_F(FrameScene, InTheDesignerTheFramePreviewsTheRootWithoutTakingIt) {
  // In design mode the frame draws the other root into a buffer of the frame's own 60x40 size,
  // then draws that bitmap. The root keeps its parent, and its width is restored after the draw.
  scene->SetDesigning(true);
  auto* frame = Add<TvgFrame>(root, 10, 10, 60, 40);
  frame->SetSceneObject(form->scene);
  TvgObject* shown = form->scene->GetRoot();
  EXPECT_EQ(shown->Parent(), nullptr) << "the root stays in its scene";
  const float width = shown->Visual()->Width();
  scene->Draw();
  const auto drawn = Lines("DrawBitmap 60x40");
  ASSERT_EQ(drawn.size(), 1u) << "the preview buffer, the frame's size";
  EXPECT_FLOAT_EQ(shown->Visual()->Width(), width) << "the root's bounds come back";
}

TEST_F(FrameScene, FreeingTheShownSceneEmptiesTheFrame) {
  auto* frame = Add<TvgFrame>(root, 0, 0, 40, 40);
  frame->SetSceneObject(form->scene);
  // Freeing the form frees its scene, and the frame's link to that scene is cleared.
  form.reset();
  EXPECT_EQ(frame->SceneObject(), nullptr);
}

// Each scene holds a frame previewing the other one: the outer frame's
// preview shows the other scene, whose frame shows this scene once more,
// and there the outer frame, already painting, draws no preview again.
TEST_F(FrameScene, TwoDesignedScenesFramingEachOtherPreviewEachOtherOnce) {
  // Both sides are designing, so each frame previews instead of borrowing a root. The widths taken
  // before the draw check that both roots get their bounds back afterwards.
  scene->SetDesigning(true);
  form->SetDesigning(true);
  auto* there = Add<TvgFrame>(root, 10, 10, 60, 40);
  auto* back = Add<TvgFrame>(form->scene->GetRoot(), 0, 0, 20, 20);
  there->SetSceneObject(form->scene);
  back->SetSceneObject(scene.get());
  int therePaints = 0, backPaints = 0;
  there->OnBeforePaint = [&](rtl::TObject*, TvgCanvas*, const TvgRect&) { ++therePaints; };
  back->OnBeforePaint = [&](rtl::TObject*, TvgCanvas*, const TvgRect&) { ++backPaints; };
  const float otherWidth = form->scene->GetRoot()->Visual()->Width();
  scene->Draw();
  EXPECT_EQ(therePaints, 2) << "in this scene, and inside the other scene's preview of it";
  EXPECT_EQ(backPaints, 1);
  EXPECT_EQ(Lines("DrawBitmap 60x40").size(), 1u);
  EXPECT_FLOAT_EQ(root->Width(), 100) << "the roots' bounds come back";
  EXPECT_FLOAT_EQ(form->scene->GetRoot()->Visual()->Width(), otherWidth);
}
