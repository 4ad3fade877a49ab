#include "platform/StandInAdNetwork.h"

#include <string>

#include "engine/Awaitables.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace nomlet {

Status StandInAdNetwork::ApplySettings(const Settings& settings) {
    if (!settings.Has(kLengthSetting)) return Status::Ok();
    Result<double> seconds = settings.GetDouble(kLengthSetting);
    if (!seconds) return seconds.error();
    if (!(*seconds >= 0 && *seconds <= kMaxLengthSeconds)) {
        return MakeError(Format("setting {0} must be 0 to {1} seconds, not {2}", kLengthSetting, kMaxLengthSeconds, *seconds));
    }
    lengthSeconds_ = *seconds;
    return Status::Ok();
}

void StandInAdNetwork::ShowRewardAd(std::function<void(bool rewarded)> result) {
    ++shown_;
    if (lengthSeconds_ <= 0) {
        if (result) result(true);
        return;
    }
    Log::Info("stand-in advert: {0} s", lengthSeconds_);
    showing_ = true;
    playing_.Spawn(Play(std::move(result)));
}

Task<void> StandInAdNetwork::Play(std::function<void(bool rewarded)> result) {
    co_await Delay{lengthSeconds_};
    showing_ = false;
    if (result) result(true);
}

void StandInAdNetwork::Cancel() {
    playing_.CancelAll();
    showing_ = false;
}

} // namespace nomlet
