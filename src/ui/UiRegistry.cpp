/*
 * Defines the registration function with an empty body, so calling it does nothing.
 */
#include "ui/UiRegistry.h"

void RegisterUiComponents() {}
