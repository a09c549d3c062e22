#pragma once

// Registers the driver's "chapter", "shop" and "settings" reports (docs/driver.md).
void RegisterMenuDriverState();
