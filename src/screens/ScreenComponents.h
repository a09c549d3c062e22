#pragma once

// Makes the menu panels known to templates.
void RegisterScreenComponents();
