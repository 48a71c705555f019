// Resource ids of the preview subsystem.
#pragma once
