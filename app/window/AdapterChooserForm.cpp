/*
 * Wraps device::TfrmHid, which holds the adapter lines and the result, in a scene form that only
 * mirrors those lines into list-box items and forwards double clicks. AdapterChooserWindow builds
 * one form per request, owned by the main form, and frees it once the answer is read.
 */
#include "app/window/AdapterChooserForm.h"

#include <memory>

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(app::TfrmHid)

namespace app {

TfrmHid::TfrmHid(rtl::TComponent* owner, const std::vector<std::string>& adapterLines)
    : TSceneForm(owner), chooser_(adapterLines) {
  ReadSceneForm();
  for (const std::string& line : chooser_.HidList()) {
    auto* item = new vg::TvgListBoxItem(this);
    item->SetText(rtl::W(line));
    item->SetParent(HidList);
  }
}

void TfrmHid::HidListDblClick(rtl::TObject*) {
  chooser_.HidListDblClick(HidList->ItemIndex());
  // Only a positive result closes the window; any other leaves it open for another choice.
  if (chooser_.ModalResult() > 0) SetModalResult(chooser_.ModalResult());
}

void TfrmHid::Publish(rtl::TPublisher<TfrmHid>& p) {
  p.Field("lblPrompt", &TfrmHid::lblPrompt);
  p.Field("HidList", &TfrmHid::HidList);
  p.Method("HidListDblClick", &TfrmHid::HidListDblClick);
}

int AdapterChooserWindow::ShowModal(const std::vector<std::string>& adapterLines) {
  // The Free deleter releases the form even when ShowModal raises, and only after Choice has been
  // read.
  const std::unique_ptr<TfrmHid, decltype([](TfrmHid* form) { form->Free(); })> form(
      new TfrmHid(&mainForm_, adapterLines));
  form->lblPrompt->SetText(rtl::W(texts_.LangText("SelectAdapter", "请选择连接设备")));
  form->ShowModal();
  return form->Choice();
}

}  // namespace app
