// The unattended tour: presses Preview, drags a selection in the preview
// pane, presses Scan and closes the dialog, as a user would, waiting for a
// screenshot at each step.
#pragma once

namespace demo {

class DemoHost;

// Starts the tour on a thread timer; it ends by closing the dialog.
void StartTour(DemoHost* pHost);
// 0 when the tour scanned an image (the network tour: reached its end).
int TourResult();
// Announces a step and waits for its screenshot (when shots are taken).
void TourShot(const char* name);

}  // namespace demo
