#pragma once

// Registers the gameplay folder's component types.
void RegisterGameplayComponents();
