/*
 * Copies share one atomic flag that stays set; the release store makes writes before `cancel`
 * visible to a thread that sees the request.
 */
#include "Components/CancellationToken.h"

namespace tarrowin {

CancellationToken::CancellationToken() : m_requested(std::make_shared<std::atomic<bool>>(false)) {}

void CancellationToken::cancel() const { m_requested->store(true, std::memory_order_release); }

bool CancellationToken::isCancellationRequested() const { return m_requested->load(std::memory_order_acquire); }

} // namespace tarrowin
