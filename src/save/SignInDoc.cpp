/*
 * Counts sign-ins and daily gold claims, stamps them with the save clock and saves after each
 * change.
 */
#include "save/SignInDoc.h"

#include "save/SaveClock.h"
#include "save/SaveDocManager.h"

namespace nomlet {

SignInDoc& SignInDoc::Doc() { return SaveDocManager::Instance().SignIn; }

void SignInDoc::SetDailyGoldClaimCount(int32_t value) {
    Data.DailyGoldClaimCount = value;
    Save();
}

void SignInDoc::SignIn() {
    Data.Index += 1;
    Data.TimeStamp = SaveClock::Now();
    Save();
}

void SignInDoc::ClaimDailyGold() {
    Data.DailyGoldClaimCount += 1;
    Data.ClaimDailyGoldTimeStamp = SaveClock::Now();
    Save();
}

// Compares calendar dates, not elapsed time: a sign-in at 23:59 no longer counts two minutes
// later.
bool SignInDoc::IsSignInToday() const { return SaveClock::Now().Date() == Data.TimeStamp.Date(); }

void SignInDoc::OnNewDay() {
    // A full cycle of 7 becomes 0, while 3 stays 3.
    Data.Index = Data.Index % 7;
    Data.DailyGoldClaimCount = 0;
    Save();
}

} // namespace nomlet
