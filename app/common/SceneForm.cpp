/*
 * A form that streams its resource, then hosts the streamed ControlsScene in its client area until
 * destruction begins.
 */
#include "app/common/SceneForm.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(app::TSceneForm)

namespace app {

TSceneForm::TSceneForm(rtl::TComponent* owner) : gui::TForm(owner) {}

TSceneForm::~TSceneForm() = default;

void TSceneForm::Publish(rtl::TPublisher<TSceneForm>& p) { p.Field("ControlsScene", &TSceneForm::ControlsScene); }

void TSceneForm::ReadSceneForm() {
  ReadFormResource();
  if (!ControlsScene) throw rtl::Exception(ClassName() + " has no ControlsScene");
  host_ = std::make_unique<vg::TvgSceneHost>(*ControlsScene, *this);
}

void TSceneForm::BeforeDestruction() {
  // The scene host is released before the inherited teardown runs.
  host_.reset();
  inherited::BeforeDestruction();
}

}  // namespace app
