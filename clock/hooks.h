// The clock's two interrupt handlers, as installation puts them in the vector
// table; ctx is the ClockState.
#pragma once

#include "toolkit/platform/regs.h"

namespace clk {

void VideoHook(void* ctx, pc::Regs& r);
void TickHook(void* ctx, pc::Regs& r);

}  // namespace clk
