// Resource ids of the module, one header per subsystem.
#pragma once

#include "resources/ids_controls.h"
#include "resources/ids_advance.h"
#include "resources/ids_dialog_base.h"
#include "resources/ids_presets.h"
#include "resources/ids_local.h"
#include "resources/ids_preview.h"
#include "resources/ids_status.h"
#include "resources/ids_network.h"
#include "resources/ids_discovery.h"
