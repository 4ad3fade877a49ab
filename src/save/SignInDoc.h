#pragma once
// The daily sign-in cycle (seven sign-ins, one per calendar day) and the daily gold claims.
// Owned by SaveDocManager; reached through SignInDoc::Doc().

#include <cstdint>

#include "framework/DateTime.h"
#include "save/SaveDoc.h"

namespace nomlet {

struct SignInDocData : CommonDocData {
    int32_t Index = 0;               // sign-ins made in the current cycle, 0 to 7
    int32_t DailyGoldClaimCount = 0; // daily gold claims made today
    DateTime TimeStamp;               // server time of the last sign-in
    DateTime ClaimDailyGoldTimeStamp; // server time of the last daily gold claim

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        CommonDocData::Fields(self, visit);
        visit("Index", self.Index);
        visit("DailyGoldClaimCount", self.DailyGoldClaimCount);
        visit("TimeStamp", self.TimeStamp);
        visit("ClaimDailyGoldTimeStamp", self.ClaimDailyGoldTimeStamp);
    }
};

class SignInDoc : public SaveDoc<SignInDocData> {
public:
    using DocData = SignInDocData;

    static SignInDoc& Doc();

    int32_t Index() const { return Data.Index; }
    const DateTime& ClaimDailyGoldTimeStamp() const { return Data.ClaimDailyGoldTimeStamp; }
    int32_t DailyGoldClaimCount() const { return Data.DailyGoldClaimCount; }
    void SetDailyGoldClaimCount(int32_t value);

    void SignIn();
    void ClaimDailyGold();
    // Whether the last sign-in fell on the current server date; changes nothing.
    bool IsSignInToday() const;

    // A finished cycle starts again; the day's gold claims are reset.
    void OnNewDay() override;
};

} // namespace nomlet
