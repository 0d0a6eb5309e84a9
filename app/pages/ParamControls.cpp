/*
 * Implements the parameter editor's control interface by looking each control up by name among the
 * owner's components and casting it to the class a call needs. A name that finds nothing, or finds
 * a control of another class, makes a getter return a neutral value (ControlKind::None, false, -1,
 * 0, "" or an empty list) and a setter do nothing, so callers cannot tell a missing control from
 * an empty one. Texts are converted between UTF-8 and the controls' UTF-16 on every call. Value,
 * Min and Max serve spin boxes and track bars alike, and Text serves text boxes and labels.
 */
#include "app/pages/ParamControls.h"

#include "platform/rtl/TextConvert.h"
#include "ui/controls/vg_combobox.h"
#include "ui/controls/vg_numberbox.h"
#include "ui/controls/vg_textbox.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/controls/vg_track.h"

namespace app {

using params::ControlKind;

// The casts are tried in this order and the first that succeeds decides, so a control whose class
// derives from more than one tested class reports the earliest of them.
ControlKind ParamControls::Kind(const std::string& name) {
  rtl::TComponent* component = owner_.FindComponent(name);
  if (dynamic_cast<vg::TvgStringComboBox*>(component)) return ControlKind::OptionList;
  if (dynamic_cast<vg::TvgSpinBox*>(component)) return ControlKind::SpinBox;
  if (dynamic_cast<vg::TvgTrackBar*>(component)) return ControlKind::TrackBar;
  if (dynamic_cast<vg::TvgTextBox*>(component)) return ControlKind::TextBox;
  if (dynamic_cast<vg::TvgLabel*>(component)) return ControlKind::Label;
  return ControlKind::None;
}

// False both for a disabled control and for a name that finds no visual object.
bool ParamControls::Enabled(const std::string& name) {
  auto* node = Find<vg::TvgVisualObject>(name);
  return node && node->Enabled();
}

void ParamControls::SetEnabled(const std::string& name, bool enabled) {
  if (auto* node = Find<vg::TvgVisualObject>(name)) node->SetEnabled(enabled);
}

// False both for a hidden control and for a name that finds no visual object.
bool ParamControls::Visible(const std::string& name) {
  auto* node = Find<vg::TvgVisualObject>(name);
  return node && node->Visible();
}

void ParamControls::SetVisible(const std::string& name, bool visible) {
  if (auto* node = Find<vg::TvgVisualObject>(name)) node->SetVisible(visible);
}

void ParamControls::SetFocus(const std::string& name) {
  if (auto* node = Find<vg::TvgVisualObject>(name)) node->SetFocus();
}

// Entries come back in list order, each converted to UTF-8; a name that is not an option list
// gives an empty vector, the same as a list without entries.
std::vector<std::string> ParamControls::Entries(const std::string& name) {
  std::vector<std::string> entries;
  if (auto* list = Find<vg::TvgStringComboBox>(name))
    for (int k = 0; k < list->Items()->Count(); ++k) entries.push_back(rtl::Utf16ToUtf8(list->Items()->Strings(k)));
  return entries;
}

void ParamControls::SetEntry(const std::string& name, int index, const std::string& text) {
  if (auto* list = Find<vg::TvgStringComboBox>(name)) list->Items()->SetStrings(index, rtl::W(text));
}

// BeginUpdate and EndUpdate bracket the clear and the refill so the items are replaced as one
// update rather than entry by entry; the selection is not restored afterwards.
void ParamControls::SetEntries(const std::string& name, const std::vector<std::string>& entries) {
  auto* list = Find<vg::TvgStringComboBox>(name);
  if (!list) return;
  list->Items()->BeginUpdate();
  list->Items()->Clear();
  for (const std::string& entry : entries) list->Items()->Add(rtl::W(entry));
  list->Items()->EndUpdate();
}

// -1 means nothing is selected and is also the answer for a name that is not an option list.
int ParamControls::ItemIndex(const std::string& name) {
  auto* list = Find<vg::TvgStringComboBox>(name);
  return list ? list->ItemIndex() : -1;
}

void ParamControls::SetItemIndex(const std::string& name, int index) {
  auto* list = Find<vg::TvgStringComboBox>(name);
  if (!list) return;
  // An index outside the entries (a device byte past the list, a rule's
  // negative value) selects nothing; the list raises its change event anyway.
  list->SetItemIndex(index >= 0 && index < list->Count() ? index : -1);
}

// A spin box is tried before a track bar; 0 for any other name cannot be told apart from a control
// that really holds 0.
double ParamControls::Value(const std::string& name) {
  if (auto* spin = Find<vg::TvgSpinBox>(name)) return spin->Value();
  if (auto* track = Find<vg::TvgTrackBar>(name)) return track->Value();
  return 0;
}

// The value is narrowed to single precision, so it may come back slightly different: 0.1 is stored
// as 0.100000001.
void ParamControls::SetValue(const std::string& name, double value) {
  if (auto* spin = Find<vg::TvgSpinBox>(name)) spin->SetValue(static_cast<float>(value));
  if (auto* track = Find<vg::TvgTrackBar>(name)) track->SetValue(static_cast<float>(value));
}

// The control's single-precision limit is widened back to double; 0 for a name that is neither a
// spin box nor a track bar.
double ParamControls::Min(const std::string& name) {
  if (auto* spin = Find<vg::TvgSpinBox>(name)) return spin->Min();
  if (auto* track = Find<vg::TvgTrackBar>(name)) return track->Min();
  return 0;
}

// Narrowed to single precision like SetValue.
void ParamControls::SetMin(const std::string& name, double value) {
  if (auto* spin = Find<vg::TvgSpinBox>(name)) spin->SetMin(static_cast<float>(value));
  if (auto* track = Find<vg::TvgTrackBar>(name)) track->SetMin(static_cast<float>(value));
}

// Like Min, 0 for a name that is neither a spin box nor a track bar.
double ParamControls::Max(const std::string& name) {
  if (auto* spin = Find<vg::TvgSpinBox>(name)) return spin->Max();
  if (auto* track = Find<vg::TvgTrackBar>(name)) return track->Max();
  return 0;
}

// Narrowed to single precision like SetValue.
void ParamControls::SetMax(const std::string& name, double value) {
  if (auto* spin = Find<vg::TvgSpinBox>(name)) spin->SetMax(static_cast<float>(value));
  if (auto* track = Find<vg::TvgTrackBar>(name)) track->SetMax(static_cast<float>(value));
}

// A text box is tried before any other text control; a name that is neither gives "", as an empty
// text does.
std::string ParamControls::Text(const std::string& name) {
  if (auto* box = Find<vg::TvgCustomTextBox>(name)) return rtl::Utf16ToUtf8(box->Text());
  if (auto* label = Find<vg::TvgTextControl>(name)) return rtl::Utf16ToUtf8(label->Text());
  return "";
}

// The UTF-8 text is converted to UTF-16 before it reaches the control.
void ParamControls::SetText(const std::string& name, const std::string& text) {
  if (auto* box = Find<vg::TvgCustomTextBox>(name)) box->SetText(rtl::W(text));
  if (auto* label = Find<vg::TvgTextControl>(name)) label->SetText(rtl::W(text));
}

}  // namespace app
