#pragma once
// The game's own driver of the mobile ads SDK: keeps one interstitial, one rewarded
// video and one rewarded interstitial loaded, reloads a format after every use,
// pauses the game while a full-screen ad covers it and pays watched rewarded videos
// through the reward routing. Its show operations and the banner are for controls
// wired in the scenes. Destroyed, it destroys its ads and hears no more of them.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace fl {

class BannerView;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
class FullScreenAd;

class AdvertisementManager : public Behaviour {
 public:
  static inline Ref<AdvertisementManager> instance;

  std::string adBannerUnitId;
  std::shared_ptr<BannerView> bannerView;
  std::string adInterstitialUnitId;
  std::shared_ptr<InterstitialAd> interstitialAd;
  std::string adRewardedUnitId;
  std::shared_ptr<RewardedAd> rewardedAd;
  std::string adRewardedInterstitialUnitId;
  std::shared_ptr<RewardedInterstitialAd> rewardedInterstitialAd;
  std::string rewardedInterstitialKeyword;  // the one targeting keyword of rewarded-interstitial requests

  void CreateBannerView();
  void LoadAd();
  void DestroyAd();
  void ListenToAdEvents();

  void LoadInterstitialAd();
  void LoadRewardedAd();
  void LoadRewardedInterstitialAd();
  void ShowInterstitialAd();
  void ShowRewardedAd();
  void ShowRewardedInterstitialAd();

  void RegisterEventHandlers(InterstitialAd* ad);
  void RegisterEventHandlers(RewardedAd* ad);
  void RegisterEventHandlers(RewardedInterstitialAd* ad);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Only the latest load of a format is kept; an older answer is dropped.
  unsigned interstitialLoads_ = 0, rewardedLoads_ = 0, rewardedInterstitialLoads_ = 0;
};

}  // namespace fl
