#pragma once

// Registers the gameplay-framework folder's component types.
void RegisterGameplayFrameworkComponents();
