/*
 * Builds the parameter pages from a page plan. params::PlanParameterPages fixes captions, group
 * boxes and controls with their kinds, names, tags, positions and starting values; the builder
 * then replaces the page layouts, creates each planned control on its group box or page layout,
 * and wires the controls' events to the parameter editor and the host. Every control is owned by
 * the form owner under its planned name, which is how ParamControls later finds it. Once every
 * control exists, the editor's link pass runs, the side list is rearranged and, on request, the
 * settings are shown.
 */
#include "app/pages/ParamPageBuilder.h"

#include "platform/rtl/TextConvert.h"
#include "ui/controls/vg_checkbox.h"
#include "ui/controls/vg_combobox.h"
#include "ui/controls/vg_numberbox.h"
#include "ui/controls/vg_textbox.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/controls/vg_track.h"
#include "ui/render/vg_layouts.h"

namespace app {
namespace {

using params::ControlKind;
using params::PlannedControl;

// Six page layouts, named tabLayout2 to tabLayout7: plan page k lives on tabLayout(k + 2), as
// PageLayoutName computes.
constexpr int kFirstLayout = 2, kLastLayout = 7;

// Only the position and the width come from the plan; the height stays the control class's own.
void Place(vg::TvgVisualObject& node, const PlannedControl& p) {
  node.Position()->SetX(p.x);
  node.Position()->SetY(p.y);
  node.SetWidth(p.width);
}

// Creates the page's layouts anew; a destroyed layout frees its controls and their names.
std::vector<vg::TvgLayout*> RenewPageLayouts(IParamPageHost& host) {
  std::vector<vg::TvgLayout*> layouts;
  for (int k = kFirstLayout; k <= kLastLayout; ++k) {
    const std::string name = "tabLayout" + std::to_string(k);
    // The old layout of the same name is freed first so that the new one can take that name.
    if (rtl::TComponent* old = host.FormOwner().FindComponent(name)) old->Free();
    auto* layout = new vg::TvgLayout(&host.FormOwner());
    layout->SetName(name);
    layout->SetParent(&host.PageArea());
    layout->SetAlign(vg::vaClient);
    // Each new layout starts hidden.
    layout->SetVisible(false);
    layouts.push_back(layout);
  }
  // The software page is not recreated; when the host has one it is only moved onto the page area,
  // made to fill it and hidden like the layouts.
  if (vg::TvgVisualObject* software = host.SoftwarePage()) {
    software->SetParent(&host.PageArea());
    software->SetAlign(vg::vaClient);
    software->SetVisible(false);
  }
  return layouts;
}

// Turns planned controls into live ones. parent_ is set by each Make call before Create reads it,
// so Create is reached only through Make.
class ControlFactory {
 public:
  ControlFactory(IParamPageHost& host, params::ParamEditor& editor) : host_(host), editor_(editor) {}

  // Creates the control of `p` on `parent`.
  vg::TvgVisualObject* Make(const PlannedControl& p, vg::TvgObject* parent) {
    parent_ = parent;
    switch (p.kind) {
      case ControlKind::Label: return MakeLabel(p);
      case ControlKind::OptionList: return MakeOptionList(p);
      case ControlKind::SpinBox: return MakeSpinBox(p);
      case ControlKind::TrackBar: return MakeTrackBar(p);
      case ControlKind::TextBox: return MakeTextBox(p);
      case ControlKind::None: break;
    }
    return nullptr;
  }

 private:
  // The control is owned by the form owner, so its name must be unique among the form's
  // components; its tag is the plan's help code.
  template <class T>
  T* Create(const PlannedControl& p) {
    auto* control = new T(&host_.FormOwner());
    control->SetName(p.name);
    control->SetTag(p.tag);
    control->SetParent(parent_);
    Place(*control, p);
    return control;
  }

  // The handler holds the host itself, not the factory, so it keeps working after the factory is
  // gone; the host must outlive the control.
  void WireFocus(vg::TvgVisualObject* control) {
    control->OnEnterFocus = [&host = host_, control](rtl::TObject*) { host.itemEnterFocus(control); };
  }

  // Centred labels are value labels. The caption style overrides centring: a centred caption is a
  // value label drawn bold at size 12 and aligned near.
  vg::TvgVisualObject* MakeLabel(const PlannedControl& p) {
    vg::TvgLabel* label = p.centred ? Create<vg::TvgValueLabel>(p) : Create<vg::TvgLabel>(p);
    if (p.captionStyle) {
      label->Font()->SetStyle(vg::vgFontBold);
      label->Font()->SetSize(12);
      label->SetTextAlign(vg::vgTextAlignNear);
    } else if (p.centred) {
      label->SetTextAlign(vg::vgTextAlignCenter);
    }
    label->SetText(rtl::W(p.text));
    return label;
  }

  vg::TvgVisualObject* MakeOptionList(const PlannedControl& p) {
    auto* list = Create<vg::TvgStringComboBox>(p);
    for (const std::string& entry : p.entries) list->Items()->Add(rtl::W(entry));
    // A selection past the entries selects nothing: with three entries, a selected index of 3
    // gives -1.
    list->SetItemIndex(p.selected < list->Count() ? p.selected : -1);
    // Wired after the first selection: building fires no change handler.
    list->OnChange = [&editor = editor_, name = p.name](rtl::TObject*) { editor.itemChange(name); };
    WireFocus(list);
    return list;
  }

  // Spin boxes get only the focus handler here; no change handler is wired for them.
  vg::TvgVisualObject* MakeSpinBox(const PlannedControl& p) {
    auto* spin = Create<vg::TvgSpinBox>(p);
    spin->SetValueType(p.integer ? vg::vgValueInteger : vg::vgValueFloat);
    spin->SetDecimalDigits(p.decimals);
    spin->SetIncrement(static_cast<float>(p.step));
    spin->SetPostfix(rtl::W(p.postfix));
    spin->SetMin(static_cast<float>(p.min));
    spin->SetMax(static_cast<float>(p.max));
    spin->SetValue(static_cast<float>(p.value));
    spin->Change();  // shows the starting value with its decimals and unit, also when it is 0
    spin->Font()->SetSize(p.fontSize);
    spin->SetEnabled(p.enabled);
    WireFocus(spin);
    return spin;
  }

  vg::TvgVisualObject* MakeTrackBar(const PlannedControl& p) {
    auto* track = Create<vg::TvgTrackBar>(p);
    track->SetMin(static_cast<float>(p.min));
    track->SetMax(static_cast<float>(p.max));
    // The plan's step becomes the track's tick frequency.
    track->SetFrequency(static_cast<float>(p.step));
    track->SetValue(static_cast<float>(p.value));
    track->OnChange = [&editor = editor_, name = p.name](rtl::TObject*) { editor.itemChange(name); };
    WireFocus(track);
    return track;
  }

  vg::TvgVisualObject* MakeTextBox(const PlannedControl& p) {
    auto* box = Create<vg::TvgTextBox>(p);
    box->SetReadOnly(p.readOnly);
    box->SetText(rtl::W(p.text));
    box->SetVisible(p.visible);
    // The name box is capped at kNameBytes counted in UTF-8 bytes, and a paste that does not fit
    // is cut to the room left.
    if (p.name == params::kNameBox) {
      box->SetMaxLength(params::kNameBytes);
      box->SetMaxLengthUnit(vg::vgLengthUtf8Bytes);
      box->SetCutPasteToRoom(true);
    } else if (!p.visible) {  // a table box opens its editor
      box->OnClick = [&editor = editor_, name = p.name](rtl::TObject*) { editor.itemClick(name); };
    }
    WireFocus(box);
    return box;
  }

  IParamPageHost& host_;
  params::ParamEditor& editor_;
  vg::TvgObject* parent_ = nullptr;
};

}  // namespace

// Page 0 maps to "tabLayout2" and page 3 to "tabLayout5".
std::string PageLayoutName(int page) { return "tabLayout" + std::to_string(page + kFirstLayout); }

void BuildParameterPages(IParamPageHost& host, params::ParamEditor& editor, const params::VERSION& version,
                         const params::PlanInputs& inputs, bool showSettings) {
  const params::PagePlan plan = params::PlanParameterPages(version, inputs);  // before the old pages go
  // The help panel is closed before the layouts, and the controls on them, are freed.
  host.CloseHelpPanel();
  std::vector<vg::TvgLayout*> layouts = RenewPageLayouts(host);
  // Captions and icons are read at the same index, so the plan holds at least as many icons as
  // captions.
  for (std::size_t j = 0; j < plan.captions.size(); ++j)
    host.SetPageEntry(static_cast<int>(j), plan.captions[j], plan.icons[j]);

  // Boxes are stored in plan order, so a control's groupBox value indexes this vector, and a box's
  // page indexes the six layouts.
  std::vector<vg::TvgGroupBox*> boxes;
  for (const params::PlannedGroupBox& planned : plan.groupBoxes) {
    auto* box = new vg::TvgGroupBox(&host.FormOwner());
    box->SetParent(layouts[static_cast<std::size_t>(planned.page)]);
    box->Position()->SetX(planned.x);
    box->Position()->SetY(planned.y);
    box->SetWidth(planned.width);
    box->SetHeight(planned.height);
    box->Font()->SetFamily(u"Wingdings");
    box->SetText(u"v");
    boxes.push_back(box);
  }
  ControlFactory factory(host, editor);
  // A control with a group box index goes inside that box; one with a negative index goes straight
  // onto its page's layout.
  for (const PlannedControl& p : plan.controls)
    factory.Make(p, p.groupBox >= 0 ? static_cast<vg::TvgObject*>(boxes[static_cast<std::size_t>(p.groupBox)])
                                    : layouts[static_cast<std::size_t>(p.page)]);
  // The link pass runs only after every planned control exists and holds its starting value.
  editor.RunLinkPass();
  const params::SideListInputs side = host.SideListState();
  // The side list is rebuilt from the entries shown now, the entries visible for the host's
  // current state, and the current tab.
  host.ShowSideEntries(params::ArrangeSideList(host.ShownSideEntries(), params::VisibleSideEntries(side), side.tab));
  if (showSettings) editor.ShowSettings();
}

}  // namespace app
