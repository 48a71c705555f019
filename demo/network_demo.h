// The demo host's network mode: a network of simulated multifunction
// devices, a registry view of the demo's own with the device last used and
// a few factory presets, and the unattended tour of the network dialog.
#pragma once

#include "sim/scan_core.h"

namespace demo {

class DemoHost;
struct Options;

// The devices of the network (with the demo's failing opens applied).
sim::CoreConfig NetworkDemoCore(const Options& options);
// Gives the process a registry view of its own under the demo's key, so the
// dialog opens on a device and finds presets without touching the user's
// settings. Returns false when the view cannot be made.
bool PrepareNetworkRegistry();

// The network part of the tour: the dialog collapsed, the settings panel
// opened, a preset applied, a screenshot of each; then it closes.
void StartNetworkTour(DemoHost* pHost);
// The Send part of the tour, one timer tick at a time: a job on the device
// the tour has chosen, then one on the PRISM device.
enum class SendTourState { Running, Done, Failed };
SendTourState SendTourTick(DemoHost* pHost);

// 0 once every step was reached.
int NetworkTourResult();

}  // namespace demo
