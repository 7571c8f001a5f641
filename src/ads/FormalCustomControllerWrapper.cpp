/*
 * Stores the manager's handle; the privacy answers are constants in the header.
 */
#include "ads/FormalCustomControllerWrapper.h"

#include "ads/AdManager.h"

FormalCustomControllerWrapper::FormalCustomControllerWrapper(AdManager* manager) : example(manager) {}
