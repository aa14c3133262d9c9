#pragma once
// The one place the in-game reward holders report a watched rewarded video.
#include <string_view>

namespace fl {

// Sends "video_ads_watch" for a rewarded video whose reward was granted:
// ad type "Rewarded", `placement`, result "Finished", the older level counter
// as "level_number".
void LogRewardedVideoWatched(std::string_view placement);

}  // namespace fl
