// Resource ids of the local subsystem.
#pragma once
