// A user's settings round trip on every simulated model: every parameter the
// pages let a user set, custom numbers and tables included, is set to a value
// other than the one read from the controller, written, read back by
// disconnecting and connecting, and found as set; then the factory settings
// are restored. A controller with several running modes is first switched to
// another mode, whose settings the program reads then: that mode's settings
// are the ones set, and on connecting again the controller is still in it.
// Every parameter control the pages hold must be among those set. Then, for
// each link rule of a list, the rule's trigger entry is chosen, every target
// still open to a choice is set to another entry, and all the pages hold is
// written and read back as it was. The models that offer no writing are seen
// to offer none. The program runs once per process, so each model family is
// a test run of its own (the car family, the longest to go through, two),
// which goes through its models by unplugging one controller and plugging
// in the next.
//
// As a user does it: a list's entry (the mode too) is clicked in its
// drop-down (one the list shows without scrolling), a track bar is clicked
// away from its thumb, a custom number is stepped with its plus button, the
// mode name is typed, and a table is edited in the editor its custom entry
// opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/window/MainForm.h"
#include "app/window/MainFormParams.h"
#include "params/TextFunctions.h"
#include "platform/hid/HidBackendChoice.h"
#include "platform/hid/SimModels.h"
#include "platform/hid/SimulatedHid.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "ui/controls/vg_combobox.h"
#include "ui/controls/vg_listbox.h"
#include "ui/controls/vg_numberbox.h"
#include "ui/controls/vg_textbox.h"
#include "ui/controls/vg_track.h"

namespace {

using app::TfrmInterface;
using app::testing::ProgramRun;
using Step = ProgramRun::Step;

// A simulated model and what it offers: the round trip, or no writing at all.
struct Model {
  const char* name;
  bool writable;
  std::vector<std::string> boxes;  // what the boxes shown while it is identified say
  int customNumbers = 0;           // the custom numbers its pages offer
};
// The models of this process's run: a model family per run.
const std::vector<Model>* runModels = nullptr;
const std::vector<Model>& Models() { return *runModels; }
constexpr int kPageEntries[] = {2, 3, 4, 5, 6, 7};  // ListBoxItem2..7
constexpr int kPlusSteps = 3;
// Polls of 50 ms that a user's action may take to show: a click not taken
// by then is made again; a value that never changes is left to the checks
// at the end.
constexpr int kChangePolls = 20;

bool RoundTripReady(TfrmInterface& form) { return e2e::Settled(form) && e2e::LampOn(form); }

std::string PageEntry(int page) { return "ListBoxItem" + std::to_string(page); }

// Steps that may add steps: each runs from the program's poll until it
// reports done, and may put further steps right after itself.
class Session {
 public:
  void Then(std::string what, Step step) { steps_.emplace_back(std::move(what), std::move(step)); }
  void Next(std::vector<std::pair<std::string, Step>> steps) { steps_.insert(steps_.begin(), steps.begin(), steps.end()); }
  bool Poll(TfrmInterface& form) {
    for (;;) {
      if (!running_) {
        if (steps_.empty()) return true;
        current_ = std::move(steps_.front());
        steps_.pop_front();
        running_ = true;
      }
      if (!current_.second(form)) return false;
      running_ = false;
    }
  }
  const std::string& Current() const { return current_.first; }

 private:
  std::deque<std::pair<std::string, Step>> steps_;
  std::pair<std::string, Step> current_;
  bool running_ = false;
};

enum class Kind { List, Mode, Track, Spin, Name };

// A parameter a user can set and what it showed at each stage.
struct Param {
  std::string control;  // the list, track bar or spin box (cbItem i, eItem i), cbMode or eName
  Kind kind = Kind::List;
  int page = 0;         // the page list's entry that shows it
  std::string table;    // a list's table box, which its custom entry's editor edits
  std::string spin;     // a list's spin box, which its custom entry enables
  bool offered = true;  // a spin box: the user could reach it
  std::string read, set, back;
};

// What every parameter control on the pages holds, by its name.
using PageValues = std::map<std::string, std::string>;

// A round trip with one entry of a list with link rules chosen, and the
// rules' targets the user could still change.
struct TriggerRound {
  std::string list;
  int entry = -1;
  std::vector<std::string> targets, leftOpen;
  PageValues set, back;
  std::string written;
};

struct ModelRun {
  std::string model;
  std::vector<std::string> boxes;  // boxes answered while the controller was identified
  bool writable = false;
  std::vector<Param> params;
  std::vector<std::string> settable;  // the parameter controls the pages held for a user to set
  std::string written, defaults;
  int restored = -2;
  std::vector<TriggerRound> rounds;
};

std::string Number(float value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// What a parameter shows; for a list, its entry with the table or custom
// number the entry may stand for.
std::string ValueOf(TfrmInterface& form, const Param& p) {
  switch (p.kind) {
    case Kind::List:
    case Kind::Mode: {
      auto* list = form.Node<vg::TvgComboBox>(p.control);
      std::string value = list ? std::to_string(list->ItemIndex()) : "no list";
      if (!p.spin.empty()) value += " " + Number(form.Node<vg::TvgSpinBox>(p.spin)->Value());
      return p.table.empty() ? value : value + " " + e2e::Shows(form, p.table);
    }
    case Kind::Track: return Number(form.Node<vg::TvgTrackBar>(p.control)->Value());
    case Kind::Spin: return Number(form.Node<vg::TvgSpinBox>(p.control)->Value());
    case Kind::Name: {
      // The device pads the name with blanks.
      std::string name = e2e::Shows(form, p.control);
      return name.erase(name.find_last_not_of(' ') + 1);
    }
  }
  return {};
}

const Param* Recorded(const ModelRun& run, const std::string& control) {
  for (const Param& p : run.params)
    if (p.control == control) return &p;
  return nullptr;
}

// The page (its entry in the page list) that holds the node, or 0.
int PageHolding(vg::TvgObject& node) {
  for (vg::TvgObject* up = node.Parent(); up; up = up->Parent())
    for (int page : kPageEntries)
      if (up->Name() == "tabLayout" + std::to_string(page)) return page;
  return 0;
}

PageValues AllPageValues(TfrmInterface& form) {
  PageValues values;
  for (int k = 0; k < form.ComponentCount(); ++k) {
    auto* node = dynamic_cast<vg::TvgVisualObject*>(form.Components(k));
    if (!node || !PageHolding(*node)) continue;
    Param p;
    p.control = node->Name();
    if (dynamic_cast<vg::TvgComboBox*>(node))
      p.kind = Kind::List;
    else if (dynamic_cast<vg::TvgTrackBar*>(node))
      p.kind = Kind::Track;
    else if (dynamic_cast<vg::TvgSpinBox*>(node))
      p.kind = Kind::Spin;
    else if (dynamic_cast<vg::TvgTextBox*>(node))
      p.kind = Kind::Name;  // the mode name, a table's text or a readout: its text
    else
      continue;
    values[p.control] = ValueOf(form, p);
  }
  return values;
}

// The parameter controls on the pages that a user sets: the enabled option
// lists (the mode selector among them), track bars and mode name, and the
// custom numbers' spin boxes, which their list's custom entry enables. A
// table is set through its list.
std::vector<vg::TvgVisualObject*> SettableControls(TfrmInterface& form) {
  std::vector<vg::TvgVisualObject*> settable;
  for (int k = 0; k < form.ComponentCount(); ++k) {
    auto* node = dynamic_cast<vg::TvgVisualObject*>(form.Components(k));
    if (!node || !PageHolding(*node)) continue;
    const std::string name = node->Name();
    const bool setByUser = name.starts_with("cbItem") || name == "cbMode" || name == "eName" ||
                           dynamic_cast<vg::TvgTrackBar*>(node);
    if (dynamic_cast<vg::TvgSpinBox*>(node) || (setByUser && node->Enabled())) settable.push_back(node);
  }
  return settable;
}

// The parameters the shown page lets a user set, in the order the page
// holds them, with what they show now.
void RecordShownPage(TfrmInterface& form, int page, ModelRun& run) {
  for (int k = 0; k < form.ComponentCount(); ++k) {
    const std::string name = form.Components(k)->Name();
    const bool parameter = name.starts_with("cbItem") || name.starts_with("eItem") || name == "eName";
    if (!parameter || Recorded(run, name) || !e2e::Reachable(form, name)) continue;
    Param p;
    p.control = name;
    p.page = page;
    if (name.starts_with("cbItem")) {
      const std::string custom = "eItem" + name.substr(6);
      if (form.Node<vg::TvgSpinBox>(custom)) p.spin = custom;
      if (auto* table = form.Node<vg::TvgTextBox>(custom); table && !table->Visible()) p.table = custom;
    } else if (form.Node<vg::TvgTrackBar>(name)) {
      p.kind = Kind::Track;
    } else if (name == "eName") {
      p.kind = Kind::Name;
    } else {
      continue;
    }
    p.read = ValueOf(form, p);
    run.params.push_back(p);
    if (p.spin.empty()) continue;
    Param spin;
    spin.control = p.spin;
    spin.kind = Kind::Spin;
    spin.page = page;
    spin.offered = false;  // until its custom entry is chosen
    spin.read = ValueOf(form, spin);
    run.params.push_back(spin);
  }
}

// Visits every page the page list offers and records its parameters.
Step SurveyPages(ModelRun& run) {
  auto next = std::make_shared<std::size_t>(0);
  return [&run, next](TfrmInterface& form) {
    for (; *next < std::size(kPageEntries); ++*next) {
      const int page = kPageEntries[*next];
      if (!RoundTripReady(form)) return false;
      if (!e2e::Reachable(form, PageEntry(page))) continue;
      if (form.ShownPageTag() != page - 1) return e2e::Click(form, PageEntry(page)) && false;
      RecordShownPage(form, page, run);
    }
    for (vg::TvgVisualObject* node : SettableControls(form)) run.settable.push_back(node->Name());
    return true;
  };
}

Step ShowPage(int page) {
  return [page](TfrmInterface& form) {
    if (!RoundTripReady(form)) return false;
    return form.ShownPageTag() == page - 1 || (e2e::Click(form, PageEntry(page)) && false);
  };
}

// Every parameter still usable where it stands, and none hidden: a choice
// whose rules hide or disable another parameter would keep the user from
// setting it.
bool AllUsable(TfrmInterface& form, const ModelRun& run) {
  for (const Param& p : run.params) {
    auto* node = form.Node<vg::TvgVisualObject>(p.control);
    if (p.kind != Kind::Spin && (!node || !node->Visible() || !node->GetAbsoluteEnabled())) return false;
  }
  return std::ranges::all_of(SettableControls(form), &vg::TvgVisualObject::Visible);
}

// The entries of an open drop-down list that it shows whole.
std::vector<int> EntriesInView(vg::TvgComboBox& box) {
  std::vector<int> shown;
  vg::TvgListBox& list = *box.ListBox();
  const vg::TvgPoint top = list.LocalToAbsolute({0, 0}), bottom = list.LocalToAbsolute({list.Width(), list.Height()});
  for (int i = 0; i < list.Count(); ++i) {
    vg::TvgListBoxItem* item = list.ItemByIndex(i);
    const vg::TvgPoint from = item->LocalToAbsolute({0, 0}), to = item->LocalToAbsolute({item->Width(), item->Height()});
    if (from.Y >= top.Y - 0.5f && to.Y <= bottom.Y + 0.5f) shown.push_back(i);
  }
  return shown;
}

// The entries worth trying, best first: a table's or a custom number's
// custom entry (the last), which opens its editor or enables its number;
// else the entries after the one read, and last the one read: a list whose
// every other entry takes a parameter from the user by its rules keeps it
// (its rules' entries have rounds of their own).
std::vector<int> Candidates(const Param& p, int count) {
  const int read = std::stoi(p.read), custom = count - 1;
  if (!p.table.empty() || !p.spin.empty()) return {custom};
  std::vector<int> order;
  for (int k = 1; k <= count; ++k) order.push_back((read + k) % count);
  return order;
}

// An entry to choose in a list: the candidates, best first, and whether
// the entry's rules (or, for the mode, its settings) must leave every
// parameter usable.
struct Choice {
  std::string list;
  std::function<std::vector<int>(vg::TvgComboBox&)> candidates;
  bool keepUsable = true;
  bool opensEditor = false;  // a table's custom entry: its editor opens
};

// The round trip's choice for a recorded list: another entry than the one
// read that leaves every parameter usable.
Choice AnotherEntry(ModelRun& run, std::size_t param) {
  const Param& p = run.params[param];
  return {p.control, [&run, param](vg::TvgComboBox& box) { return Candidates(run.params[param], box.Count()); },
          true, !p.table.empty()};
}

// Chooses an entry of the list with the pointer: the first candidate the
// drop-down shows that the choice accepts. A click the window did not take
// (a busy machine can be slow to show the list) is made again.
Step RoundTripChooseEntry(ModelRun& run, Choice choice) {
  struct State {
    int phase = 0, polls = 0, chosen = -1;
    std::vector<int> refused;  // entries whose rules made a parameter unusable
    void Go(int next) {
      phase = next;
      polls = 0;
    }
  };
  auto state = std::make_shared<State>();
  return [&run, choice, state](TfrmInterface& form) {
    auto* box = form.Node<vg::TvgComboBox>(choice.list);
    const bool open = e2e::DropDownWindow(form, choice.list) != nullptr;
    const bool waitedLong = ++state->polls > kChangePolls;
    switch (state->phase) {
      case 0:
        if (!RoundTripReady(form)) return false;
        if (e2e::Click(form, choice.list)) state->Go(1);
        return false;
      case 1: {
        if (!open) {
          if (waitedLong) state->Go(0);
          return false;
        }
        const std::vector<int> shown = EntriesInView(*box);
        for (int candidate : choice.candidates(*box)) {
          if (std::ranges::find(state->refused, candidate) != state->refused.end() ||
              std::ranges::find(shown, candidate) == shown.end())
            continue;
          state->chosen = candidate;
          if (e2e::ClickDropDownEntry(form, choice.list, candidate)) state->Go(2);
          return false;
        }
        ADD_FAILURE() << run.model << " " << choice.list << ": no entry to choose";
        return e2e::Click(form, choice.list);  // closes the list
      }
      default:
        if (open || box->ItemIndex() != state->chosen) {
          if (waitedLong) state->Go(open ? 1 : 0);
          return false;
        }
        if (choice.opensEditor) return true;
        if (!RoundTripReady(form)) return false;  // a mode's settings are read
        if (!choice.keepUsable || AllUsable(form, run)) return true;
        state->refused.push_back(state->chosen);
        state->Go(0);
        return false;
    }
  };
}

// Edits the table in the editor its custom entry opened, and keeps it.
Step EditTable() {
  auto phase = std::make_shared<int>(0), polls = std::make_shared<int>(0);
  return [phase, polls](TfrmInterface& form) {
    e2e::TSceneForm* editor = nullptr;
    for (const char* kind : {"TfrmGraph", "TfrmGraph2", "TfrmAdjust"})
      if (!editor) editor = e2e::Dialog(kind);
    switch (*phase) {
      case 0: {
        if (!editor || editor->ControlsScene->DrawCount() == 0) return false;
        const char* edited = editor->ClassName() == "TfrmAdjust" ? "Trackbar2" : "PlotGrid1";
        vg::TvgVisualObject* node = e2e::Reachable(*editor, edited);
        if (!node || !e2e::ClickNodeAt(*editor, *node, {node->Width() / 2, node->Height() / 5})) return false;
        *phase = 1;
        return false;
      }
      case 1:
        if (editor && e2e::Click(*editor, "btnOk")) *phase = 2;
        return false;
      default:
        if (editor && ++*polls > kChangePolls) {
          *phase = 1;  // OK again
          *polls = 0;
        }
        return !editor && RoundTripReady(form);
    }
  };
}

// Steps a custom number up with its plus button, if the user can reach it.
Step StepNumber(ModelRun& run, std::size_t param) {
  auto polls = std::make_shared<int>(0);
  return [&run, param, polls](TfrmInterface& form) {
    Param& p = run.params[param];
    if (*polls == 0) {
      vg::TvgVisualObject* spin = e2e::Reachable(form, p.control);
      p.offered = spin != nullptr;
      if (!spin) return true;
      for (int k = 0; k < kPlusSteps; ++k) e2e::ClickNodeAt(form, *spin, {spin->Width() - 10, spin->Height() / 2});
    }
    return ValueOf(form, p) != p.read || ++*polls > kChangePolls;
  };
}

// Clicks the track bar away from its thumb.
Step ClickTrack(ModelRun& run, std::size_t param) {
  auto polls = std::make_shared<int>(0);
  return [&run, param, polls](TfrmInterface& form) {
    const Param& p = run.params[param];
    auto* track = form.Node<vg::TvgTrackBar>(p.control);
    if (*polls == 0) {
      if (!RoundTripReady(form) || !e2e::Reachable(form, p.control)) return false;
      const bool lowHalf = track->Value() < (track->Min() + track->Max()) / 2;
      e2e::ClickNodeAt(form, *track, {track->Width() * (lowHalf ? 0.8f : 0.2f), track->Height() / 2});
    }
    return ValueOf(form, p) != p.read || ++*polls > kChangePolls;
  };
}

Step TypeName(ModelRun& run, std::size_t param, std::string name) {
  auto polls = std::make_shared<int>(0);
  return [&run, param, name, polls](TfrmInterface& form) {
    if (*polls == 0 && !(RoundTripReady(form) && e2e::Enter(form, run.params[param].control, name))) return false;
    return ValueOf(form, run.params[param]) == name || ++*polls > kChangePolls;
  };
}

// The steps that set every recorded parameter, page by page.
std::vector<std::pair<std::string, Step>> SetEveryParameter(ModelRun& run) {
  std::vector<std::pair<std::string, Step>> steps;
  int page = 0;
  for (std::size_t i = 0; i < run.params.size(); ++i) {
    const Param& p = run.params[i];
    const std::string what = run.model + " " + p.control;
    if (p.page != page) {
      page = p.page;
      steps.emplace_back(run.model + " page " + std::to_string(page), ShowPage(page));
    }
    switch (p.kind) {
      case Kind::Mode: break;  // chosen before the pages were surveyed
      case Kind::List:
        steps.emplace_back(what + ": entry chosen", RoundTripChooseEntry(run, AnotherEntry(run, i)));
        if (!p.table.empty()) steps.emplace_back(what + ": table edited", EditTable());
        break;
      case Kind::Spin: steps.emplace_back(what + ": stepped", StepNumber(run, i)); break;
      case Kind::Track: steps.emplace_back(what + ": clicked", ClickTrack(run, i)); break;
      case Kind::Name: steps.emplace_back(what + ": typed", TypeName(run, i, "Trip")); break;
    }
  }
  return steps;
}

Step ClickWhenReady(const char* button) {
  return [button](TfrmInterface& form) { return RoundTripReady(form) && e2e::Click(form, button); };
}

// Answers the boxes shown while the controller is identified (the texts are
// kept) until its pages are offered.
Step RoundTripIdentified(ModelRun& run) {
  auto answered = std::make_shared<e2e::TSceneForm*>(nullptr);
  return [&run, answered](TfrmInterface& form) {
    e2e::TSceneForm* front = e2e::Front();
    if (front && front != &form && front != *answered) {
      if (!e2e::Click(*front, "btnOk")) return false;
      run.boxes.push_back(e2e::Shows(*front, "Label1"));
      *answered = front;
      return false;
    }
    if (front == *answered && front != &form) return false;
    *answered = nullptr;
    return RoundTripReady(form) && e2e::Reachable(form, PageEntry(kPageEntries[0]));
  };
}

// Switches a controller with several running modes to another mode than the
// one read, on the first page, where the mode selector is.
Step ChooseMode(Session& session, ModelRun& run) {
  return [&session, &run](TfrmInterface& form) {
    if (!e2e::Reachable(form, "cbMode")) return true;
    Param mode;
    mode.control = "cbMode";
    mode.kind = Kind::Mode;
    mode.page = kPageEntries[0];
    mode.read = ValueOf(form, mode);
    run.params.push_back(mode);
    session.Next({{run.model + ": mode chosen", RoundTripChooseEntry(run, AnotherEntry(run, run.params.size() - 1))}});
    return true;
  };
}

// The name the simulated controller keeps for its running mode `mode`: the
// bytes after the mode byte, up to the first zero.
std::string SimModeName(const std::string& model, int mode) {
  constexpr int kNameBytes = 15;
  const hid::SimModel& sim = *hid::FindSimModel(model);
  const hid::Bytes image = hid::SimSettingsImage(sim, mode, false);
  const auto name = image.begin() + sim.layout.writeOffset + 1;
  return std::string(name, std::find(name, name + kNameBytes, 0));
}

using Steps = std::vector<std::pair<std::string, Step>>;

// Writes the settings (the box's text into `written`), disconnects and
// connects, until the pages are offered again.
void WriteAndConnectAgain(Steps& steps, ModelRun& run, const std::string& what, std::string* written) {
  steps.emplace_back(what + ": write clicked", ClickWhenReady("btnUpdate"));
  steps.emplace_back(what + ": write's box answered", e2e::AnswerBoxStep(written));
  steps.emplace_back(what + ": disconnect clicked", ClickWhenReady("btnConnect"));
  steps.emplace_back(what + ": connect clicked", [](TfrmInterface& form) {
    return e2e::Settled(form) && !e2e::LampOn(form) && e2e::Click(form, "btnConnect");
  });
  steps.emplace_back(what + ": identified again", RoundTripIdentified(run));
}

// Notes the target list when the user can still reach it where its page
// shows it: each rule of the chosen entry hides or disables its target.
Step NoteTargetLeftOpen(TriggerRound& round, std::string target) {
  return [&round, target](TfrmInterface& form) {
    auto* list = form.Node<vg::TvgComboBox>(target);
    if (!list || !RoundTripReady(form)) return !list;
    if (const int page = PageHolding(*list); form.ShownPageTag() != page - 1)
      return e2e::Click(form, PageEntry(page)) && false;
    if (e2e::Reachable(form, target)) round.leftOpen.push_back(target);
    return true;
  };
}

// For every entry of a surveyed list that triggers link rules: that entry
// chosen, each of its rules' targets closed to a choice, then all the pages
// hold written and read back.
Step TriggerEveryRule(Session& session, ModelRun& run) {
  return [&session, &run](TfrmInterface& main) {
    const params::VERSION& version = main.Params().Version();
    for (const Param& p : run.params) {
      if (p.kind != Kind::List) continue;
      std::map<int, std::vector<std::string>> targets;  // by trigger entry
      for (const std::string& rule : params::ExpandValueList(version.items[std::stoi(p.control.substr(6))].link)) {
        const std::vector<std::string> fields = params::SplitString(",", rule);
        std::vector<std::string>& list = targets[std::stoi(fields[0])];
        if (std::ranges::find(list, "cbItem" + fields[2]) == list.end()) list.push_back("cbItem" + fields[2]);
      }
      for (const auto& [entry, lists] : targets) {
        TriggerRound round;
        round.list = p.control;
        round.entry = entry;
        round.targets = lists;
        run.rounds.push_back(round);
      }
    }
    Steps steps;
    for (TriggerRound& round : run.rounds) {
      const std::string what = run.model + " " + round.list + " entry " + std::to_string(round.entry);
      const Param& trigger = *Recorded(run, round.list);
      steps.emplace_back(what + ": page", ShowPage(trigger.page));
      const int entry = round.entry;
      steps.emplace_back(what + ": chosen",
                         RoundTripChooseEntry(run, {round.list, [entry](vg::TvgComboBox&) { return std::vector{entry}; }, false, false}));
      for (const std::string& target : round.targets)
        steps.emplace_back(what + ": " + target, NoteTargetLeftOpen(round, target));
      steps.emplace_back(what + ": values set", [&round](TfrmInterface& form) {
        if (!RoundTripReady(form)) return false;
        round.set = AllPageValues(form);
        return true;
      });
      WriteAndConnectAgain(steps, run, what, &round.written);
      steps.emplace_back(what + ": read back", [&round](TfrmInterface& form) {
        round.back = AllPageValues(form);
        return true;
      });
      steps.emplace_back(what + ": shot", e2e::ShotStep("e2e_roundtrip_" + run.model + "_" + round.list + "_entry" +
                                                         std::to_string(round.entry)));
    }
    session.Next(std::move(steps));
    return true;
  };
}

// The round trip of one model whose pages are shown: set, write, read back;
// then every rule's trigger; restore the factory settings.
Steps RoundTrip(Session& session, ModelRun& run) {
  Steps steps = SetEveryParameter(run);
  const std::string& m = run.model;
  steps.emplace_back(m + ": values set", [&run](TfrmInterface& form) {
    if (!RoundTripReady(form)) return false;
    for (Param& p : run.params) p.set = ValueOf(form, p);
    return true;
  });
  WriteAndConnectAgain(steps, run, m, &run.written);
  steps.emplace_back(m + ": read back", [&run](TfrmInterface& form) {
    for (Param& p : run.params) p.back = ValueOf(form, p);
    return true;
  });
  steps.emplace_back(m + ": shot", e2e::ShotStep("e2e_roundtrip_" + m));
  steps.emplace_back(m + ": rules triggered", TriggerEveryRule(session, run));
  steps.emplace_back(m + ": defaults clicked", ClickWhenReady("btnDefault"));
  steps.emplace_back(m + ": defaults' box answered", e2e::AnswerBoxStep(&run.defaults));
  steps.emplace_back(m + ": defaults seen", [&run](TfrmInterface& form) {
    if (!RoundTripReady(form)) return false;
    run.restored = form.Node<vg::TvgComboBox>("cbItem0")->ItemIndex();
    return true;
  });
  return steps;
}

std::string AdapterPath(std::size_t model) { return "/sim/hidraw" + std::to_string(model); }

// Pulls out the controller before, waits until the program has seen it go,
// and plugs in the next model's.
void SwapController(Session& session, std::size_t model) {
  auto polls = std::make_shared<int>(0);
  session.Then(std::string(Models()[model].name) + ": plugged in", [model, polls](TfrmInterface& form) {
    hid::SimulatedHid* adapter = hid::SimulatedAdapterOfThisRun();
    if (*polls == 0) {
      if (!RoundTripReady(form)) return false;
      adapter->Unplug(AdapterPath(model - 1));
    }
    if (++*polls < 6 || !e2e::Settled(form) || e2e::LampOn(form)) return false;
    const hid::SimModelDevice device = hid::MakeSimModelDevice(*hid::FindSimModel(Models()[model].name));
    adapter->Plug({AdapterPath(model), 0x10C4, 0x82CD, u"CP2110 HID USB-to-UART Bridge", 64, 64, "1-1"},
                  device.Device());
    return true;
  });
}

class SettingsRoundTrip : public ::testing::TestWithParam<std::vector<Model>> {};

// The settings of the fixed aircraft models are not read when they are
// identified, so the pages show their description's defaults and offer no
// writing; BOAT_ESC reports one parameter more than its description accepts.
INSTANTIATE_TEST_SUITE_P(
    Families, SettingsRoundTrip,
    ::testing::Values(std::vector<Model>{{"AIRPLANE", false, {}}, {"AIRPLANE_V2", false, {}}},  // fixed aircraft tables
                      std::vector<Model>{{"AIRPLANE_ESC", true, {}, 2},  // the general family
                                         {"CAR_ESC_KZ", true, {}},
                                         {"BOAT_ESC", false, {"电调参数与本软件不匹配，请升级软件。"}}},
                      std::vector<Model>{{"Corvanel_V4", true, {}}},  // the series family
                      std::vector<Model>{{"CAR_ESC", true, {}}},      // the car family: its largest description
                      std::vector<Model>{{"CAR_ESC_BSD", true, {}}, {"CAR_ESC_QV4", true, {}}}),  // and its smaller ones
    [](const ::testing::TestParamInfo<std::vector<Model>>& tested) { return std::string(tested.param.front().name); });

TEST_P(SettingsRoundTrip, EveryParameterIsWrittenReadBackAndTheDefaultsRestored) {
  runModels = &GetParam();
  ProgramRun run(Models()[0].name);
  Session session;
  std::vector<ModelRun> models(Models().size());
  for (std::size_t m = 0; m < models.size(); ++m) {
    ModelRun& model = models[m];
    model.model = Models()[m].name;
    if (m > 0) SwapController(session, m);
    session.Then(model.model + ": identified", RoundTripIdentified(model));
    session.Then(model.model + ": first page", ShowPage(kPageEntries[0]));
    session.Then(model.model + ": mode", ChooseMode(session, model));
    session.Then(model.model + ": pages surveyed", SurveyPages(model));
    session.Then(model.model + ": offered for writing?", [&session, &model](TfrmInterface& form) {
      model.writable = e2e::Reachable(form, "btnUpdate") && e2e::Reachable(form, "btnDefault");
      if (model.writable) session.Next(RoundTrip(session, model));
      return true;
    });
  }
  session.Then("exit", [](TfrmInterface& form) { return RoundTripReady(form) && e2e::Choose(form, "Exit1"); });
  run.Then("round trips", [&session](TfrmInterface& form) { return session.Poll(form); });
  EXPECT_EQ(run.Run(std::chrono::seconds(160)), 0);
  EXPECT_EQ(run.timedOut, "") << "at " << session.Current();

  for (std::size_t m = 0; m < models.size(); ++m) {
    const ModelRun& model = models[m];
    SCOPED_TRACE(model.model);
    EXPECT_EQ(model.boxes, Models()[m].boxes);
    EXPECT_FALSE(model.params.empty());
    std::vector<std::string> recorded;
    for (const Param& p : model.params) recorded.push_back(p.control);
    std::vector<std::string> settable = model.settable;
    std::ranges::sort(recorded);
    std::ranges::sort(settable);
    EXPECT_EQ(recorded, settable) << "the parameters surveyed and those the pages hold";
    EXPECT_EQ(std::ranges::count(model.params, Kind::Spin, &Param::kind), Models()[m].customNumbers);
    EXPECT_EQ(model.writable, Models()[m].writable);
    if (!model.writable) continue;
    for (const Param& p : model.params) {
      EXPECT_TRUE(p.offered) << p.control << " was not offered";
      const bool triggers = std::ranges::any_of(model.rounds, [&p](const TriggerRound& r) { return r.list == p.control; });
      EXPECT_TRUE(p.set != p.read || triggers) << p.control << " was not changed";
      EXPECT_EQ(p.back, p.set) << p.control << " read back";
    }
    const Param* mode = Recorded(model, "cbMode");
    const Param* name = Recorded(model, "eName");
    if (mode && name) {
      EXPECT_EQ(name->read, SimModeName(model.model, std::stoi(mode->set)))
          << "the settings read after the mode was chosen are that mode's";
    }
    EXPECT_EQ(model.written, "设置成功");
    for (const TriggerRound& round : model.rounds) {
      SCOPED_TRACE(round.list + " entry " + std::to_string(round.entry));
      EXPECT_EQ(round.leftOpen, std::vector<std::string>()) << "rule targets the user can still change";
      EXPECT_EQ(round.written, "设置成功");
      EXPECT_FALSE(round.set.empty());
      for (const auto& [control, value] : round.set) {
        const auto back = round.back.find(control);
        EXPECT_EQ(back == round.back.end() ? "<gone>" : back->second, value) << control << " read back";
      }
    }
    EXPECT_EQ(model.defaults, "已恢复出厂设置");
    EXPECT_EQ(model.restored, static_cast<int>(hid::FindSimModel(model.model)->parameters[0].factoryChoice));
  }
}

}  // namespace
