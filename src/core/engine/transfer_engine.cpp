/*
 * Builds the engine's services and hands them pointers to the engine's own progress, text and
 * receiver state.
 */
#include "engine/transfer_engine.h"

namespace dravnel {

TransferEngine::TransferEngine(ServiceHooks hooks)
    : services(std::move(hooks), StateHolders{&progress, &rawText, &receivers}) {}

TransferEngine::~TransferEngine() = default;

} // namespace dravnel
