#pragma once
// The account's profile as stored (the answer of a profile update; the head icon's id travels in
// `introduction`), and the answer of the name check. Both calls send multipart forms, not JSON.

#include <string>

#include "protocol/KXResBase.h"

namespace nomlet::protocol {

struct ProfileReq : KXResBase {
    std::string user_name;
    std::string introduction;
    std::string phone;
    std::string gender;
    std::string birthday;
    std::string region;
    std::string university;
    std::string hobby;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("user_name", self.user_name);
        visit("introduction", self.introduction);
        visit("phone", self.phone);
        visit("gender", self.gender);
        visit("birthday", self.birthday);
        visit("region", self.region);
        visit("university", self.university);
        visit("hobby", self.hobby);
    }
};

struct CheckNameRes : KXResBase {
    bool exist = false; // the name is taken

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit& visit) {
        KXResBase::Fields(self, visit);
        visit("exist", self.exist);
    }
};

} // namespace nomlet::protocol
