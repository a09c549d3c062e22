#pragma once

// The driver's "ads" and "login" state providers and commands.
void RegisterServicesDriver();
