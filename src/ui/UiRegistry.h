#pragma once

// Registers the UI folder's component types.
void RegisterUiComponents();
