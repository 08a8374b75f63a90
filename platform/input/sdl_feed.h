// The window's way into input: the window loop hands every polled SDL event here.
//
// Rules of use:
// - Call openDevices() once after SDL_Init (it starts SDL's game controller and sensor
//   subsystems itself and opens the accelerometer when there is one).
// - Pump and feed the events between two world frames (before World::step); the InputSystem
//   rolls the frame over at the end of each world frame, so nothing else is needed per frame.
// - sdlEvent points at an SDL_Event; it is only read during the call.
// - Mouse and finger positions are converted to drawable pixels with y up, using the event's
//   window size and device::screenWidth/Height.
#pragma once

namespace ls::input {

void openDevices();
void closeDevices();
void feedSdlEvent(const void* sdlEvent);

}  // namespace ls::input
