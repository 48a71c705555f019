// The unattended tour: presses Preview, drags a selection in the preview
// pane, presses Scan and closes the dialog, as a user would, waiting for a
// screenshot at each step. A step that cannot complete ends the tour with a
// line naming it.
#pragma once

#include <windows.h>

#include <string>

namespace demo {

class BoxAnswerer;
class DemoHost;

// Starts the tour on a thread timer, before ShowUI: the boxes and the loop of
// a modal dialog run inside it. The tour ends by closing the dialog.
void StartTour(DemoHost* pHost, const BoxAnswerer* pAnswerer);
// Ends the tour at the step it has reached, naming the step and why.
void FailTour(const std::string& strWhy);
// 0 when the tour scanned an image (the network tour: reached its end).
int TourResult();
// Announces a step and waits for its screenshot (when shots are taken).
void TourShot(const char* name);
// The same, pictured with one window only.
void TourShotOf(const char* name, HWND hWnd);

}  // namespace demo
