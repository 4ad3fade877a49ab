#include "platform/StandInAdNetwork.h"

namespace nomlet {

void StandInAdNetwork::ShowRewardAd(std::function<void(bool rewarded)> result) {
    ++shown_;
    if (result) result(true);
}

} // namespace nomlet
