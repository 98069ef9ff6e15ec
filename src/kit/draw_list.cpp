// The frame's draw list: KGraphic appends, the backend drains it.
#include "kit/internal/draw_list.h"

#include "kit/internal/backend.h"

DrawList drawList;

DrawOp *DrawListAdd() {
  if (drawList.count >= kDrawListCapacity) {
    BackendFlushDraws();
    // The backend empties the list; never write past it whatever it did.
    drawList.count = 0;
  }
  return &drawList.ops[drawList.count++];
}
