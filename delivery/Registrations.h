#pragma once

// The menu targets of the delivery subsystem.
void RegisterDeliveryTargets();
