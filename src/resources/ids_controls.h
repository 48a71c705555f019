// Resource ids of the controls subsystem.
#pragma once
