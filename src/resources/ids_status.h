// Resource ids of the status subsystem.
#pragma once
