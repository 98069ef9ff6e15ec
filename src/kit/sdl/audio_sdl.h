// The SDL audio device that drives the kit's mixer. The window opens it when
// it is created and closes it when it is destroyed. Kit-internal.
#pragma once

void SdlAudioOpen();
void SdlAudioClose();
