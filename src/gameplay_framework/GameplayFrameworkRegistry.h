#pragma once

// Registers the gameplay-framework folder's component types, data-asset types and the kinds
// of its polymorphic records.
void RegisterGameplayFrameworkComponents();
