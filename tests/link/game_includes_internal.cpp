// Game code that reaches for a kit-internal header: must not compile with
// only the public kit on its include path.
#include "kit/internal/mixer.h"

int main() { return 0; }
