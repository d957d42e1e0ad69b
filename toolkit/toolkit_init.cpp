// The command-line history is not kept yet, so there is no history file to
// load or save: the exit step only puts the cursor shape back.
#include "toolkit/toolkit_init.h"

#include "toolkit/output.h"

namespace tk {

namespace {

void ToolkitExit(void* ctx) {
  Toolkit& t = *static_cast<Toolkit*>(ctx);
  t.pc.exitProc = t.SavedExit;
  SetCursorShape(t, t.SavedCursorShape);
}

}  // namespace

void ToolkitInit(Toolkit& t, std::string_view delimiters, bool, LeaveProgramFn leave,
                 KeySourceFn keySource) {
  ToolkitSettings& s = t.settings;
  t.SavedCursorShape = GetCursorShape(t);
  s.HistoryEnabled = false;  // no history file
  t.SavedExit = t.pc.exitProc;
  t.pc.exitProc = {&ToolkitExit, &t};
  SetCursorShape(t, s.NormalCursor);
  s.LeaveProgram = leave;
  s.KeySource = keySource;
  s.Delimiters = std::string(delimiters.substr(0, 3));
  if (s.Monochrome) {
    s.PromptColour = 15;
    s.FieldColour = 7;
  }
  if ((t.pc.BdaWord(pc::bda::kEquipment) & 0x30) == 0x30) s.NormalCursor = 0x0A0B;
  t.pc.TextColor(s.PromptColour);
  t.pc.TextBackground(0);
}

}  // namespace tk
