// Resource ids of the network subsystem.
#pragma once
