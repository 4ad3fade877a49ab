/*
 * Forwards both requests to the manager, which defers them during its update pass.
 */
#include "framework/CoreObject.h"

#include "framework/CoreObjectManager.h"

namespace nomlet {

void CoreObject::Recycle() { CoreObjectManager::Instance().Recycle(this); }

void CoreObject::Destroy() { CoreObjectManager::Instance().Destroy(this); }

} // namespace nomlet
