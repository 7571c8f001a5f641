#pragma once

// Registers the ads folder's component types.
void RegisterAdsComponents();
