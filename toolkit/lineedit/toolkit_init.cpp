// The toolkit's start for the reader: the history file, its settings, the key
// source and the exit step that puts the cursor shape back and saves the history.
#include "toolkit/lineedit/toolkit_init.h"

#include "toolkit/lineedit/history_file.h"
#include "toolkit/output.h"

namespace tk {

namespace {

void ToolkitExit(void* ctx) {
  Toolkit& t = *static_cast<Toolkit*>(ctx);
  t.pc.exitProc = t.SavedExit;
  SetCursorShape(t, t.SavedCursorShape);
  HistorySave(t);
}

}  // namespace

void ToolkitInit(Toolkit& t, std::string_view delimiters, bool createDefault, LeaveProgramFn leave,
                 KeySourceFn keySource) {
  ToolkitSettings& s = t.settings;
  t.History.CreateDefault = createDefault;
  HistoryLoad(t);
  t.SavedCursorShape = GetCursorShape(t);
  if (t.History.Path.empty()) s.HistoryEnabled = false;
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
