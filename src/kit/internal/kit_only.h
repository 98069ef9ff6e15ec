// Included first by every header in this folder: they are the kit's own, for
// the kit's sources, its backends and the tests and benchmarks that look
// inside it. Game code and tools/replay see only kit/graphics.h, kit/input.h,
// kit/sound.h, kit/system.h (and the replay tool kit/headless/headless.h).
// The build defines QUILBARA_KIT_INTERNAL for exactly those targets (the
// kit_internal interface library).
#pragma once

#ifndef QUILBARA_KIT_INTERNAL
#error "a kit-internal header included outside the kit: game code uses the public kit headers"
#endif
