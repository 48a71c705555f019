// Resource ids of the dialog_base subsystem.
#pragma once
