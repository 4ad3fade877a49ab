/*
 * Holds the SQLite and PostgreSQL stores to the same behaviour by running one set of tests on
 * both. The fixture takes the kind as its parameter, gets a fresh store from OpenFreshStore and
 * skips the test where PostgreSQL cannot run. Tests work through the SqlStore interface, mostly on
 * accounts from NewAccount and at times counted from kNow, and they compare refusals by
 * StoreRefusal instead of by wording, which may differ between databases. Tests that race threads
 * join them before looking at the outcome. How each store opens, and fails to open, is tested
 * separately at the end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/StoreFixture.h"
#include "server/postgres/PostgresConnection.h"
#include "server/postgres/PostgresStore.h"
#include "server/sqlite/SqliteStore.h"

namespace nomlet::server {
namespace {

using test::StoreKind;

constexpr int64_t kNow = 1767225600000;
const std::string kDigest(64, 'a');

class StoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // There are three outcomes: a store, no store with a reason (skip), and no store without one
    // (fail). The skip has to be tested first, or a machine without PostgreSQL would fail on the
    // assertion. Either way the test body does not run without a store.
    void SetUp() override {
        std::string skip;
        store = test::OpenFreshStore(GetParam(), dir, &skip);
        if (!store && !skip.empty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << skip;
        ASSERT_TRUE(store);
    }
    // Signing in with the same device name returns the same account, so tests that need several
    // pass a different name for each. A failure is recorded and gives an empty uid.
    std::string NewAccount(const char* device = "device-1") {
        Result<Account> account = store->FindOrCreateAccount({"device", device, ""}, kNow);
        EXPECT_TRUE(account) << account.message();
        return account ? account->uid : std::string();
    }

    // Must stay before store: members are destroyed in reverse order, so the store is closed while
    // its folder object still exists.
    nomlet::test::TempDir dir;
    std::unique_ptr<SqlStore> store;
};

TEST_P(StoreTest, ASignInFindsTheAccountItCreated) {
    Result<Account> first = store->FindOrCreateAccount({"device", "device-1", ""}, kNow);
    ASSERT_TRUE(first) << first.message();
    EXPECT_TRUE(first->isNewUser);
    EXPECT_EQ(first->uid.size(), 32u);
    // Signing in later must not touch the creation time, which is why this passes kNow + 5 and
    // expects kNow.
    Result<Account> again = store->FindOrCreateAccount({"device", "device-1", ""}, kNow + 5);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isNewUser);
    EXPECT_EQ(again->uid, first->uid);
    EXPECT_EQ(again->createdMs, kNow);
    Result<Account> other = store->FindOrCreateAccount({"wechat", "device-1", ""}, kNow);
    ASSERT_TRUE(other);
    EXPECT_NE(other->uid, first->uid); // the same id on another platform is another player
}

TEST_P(StoreTest, LinksBelongToOneAccount) {
    const std::string a = NewAccount("a");
    const std::string b = NewAccount("b");
    ASSERT_TRUE(store->LinkSocialAccount(a, {"google", "g-1", "open"}).ok());
    EXPECT_TRUE(store->LinkSocialAccount(a, {"google", "g-1", "open"}).ok()); // again: nothing changes
    // The openId is left empty here and the link still counts as taken, so it plays no part in
    // whose link it is.
    Status taken = store->LinkSocialAccount(b, {"google", "g-1", ""});
    ASSERT_FALSE(taken.ok());
    EXPECT_TRUE(IsRefusal(taken.error(), StoreRefusal::Taken));
    // The identity is new, so only the unknown uid can be the cause of the refusal.
    EXPECT_FALSE(store->LinkSocialAccount("no-such-uid", {"apple", "x", ""}).ok());
    Result<std::vector<SocialLink>> links = store->SocialAccounts(a);
    ASSERT_TRUE(links);
    // The link that NewAccount made counts too: one for the device and one for google, with the
    // repeated call adding none.
    ASSERT_EQ(links->size(), 2u);
    EXPECT_EQ((*links)[0].platform, "device");
    EXPECT_EQ((*links)[1].openId, "open");
    // Signing in through the linked platform must lead to account a, not to a third account.
    Result<Account> viaGoogle = store->FindOrCreateAccount({"google", "g-1", ""}, kNow);
    ASSERT_TRUE(viaGoogle);
    EXPECT_EQ(viaGoogle->uid, a);
}

TEST_P(StoreTest, SessionsAreFoundByDigestUntilTheyExpire) {
    const std::string uid = NewAccount();
    ASSERT_TRUE(store->CreateSession(kDigest, {uid, kNow, kNow + 1000}).ok());
    EXPECT_FALSE(store->CreateSession(kDigest, {uid, kNow, kNow + 1000}).ok()); // one session per token
    // The last moment at which the session is valid: it ends at kNow + 1000, and the end itself is
    // excluded, as the lookup at that time shows below.
    Result<std::optional<Session>> found = store->FindSession(kDigest, kNow + 999);
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->uid, uid);
    EXPECT_FALSE(store->FindSession(kDigest, kNow + 1000)->has_value());
    ASSERT_TRUE(store->DeleteSessions(uid).ok());
    // Uses kNow again, a time at which the session was valid, so that expiry does not account for
    // the missing session.
    EXPECT_FALSE(store->FindSession(kDigest, kNow)->has_value());
    // A second digest rules out the duplicate as the reason; a session needs an existing account.
    EXPECT_FALSE(store->CreateSession(std::string(64, 'b'), {"no-such-uid", kNow, kNow + 1}).ok());
}

TEST_P(StoreTest, BulkCreateKeepsEntriesAndBulkUpdateReplacesThemWithAVersion) {
    const std::string uid = NewAccount();
    // The fields left out take their defaults; the store fills in the times and the version
    // itself.
    const std::vector<StorageEntry> start{{0, "Version", R"({"version":0})"}, {0, "Game", "{}"}};
    Result<std::vector<StorageEntry>> created = store->WriteEntries(uid, start, BulkWrite::KeepExisting, kNow);
    ASSERT_TRUE(created) << created.message();
    EXPECT_EQ((*created)[0].category, kDocumentCategory);
    EXPECT_EQ((*created)[0].createdMs, kNow);
    EXPECT_EQ((*created)[0].version, 1);

    const std::vector<StorageEntry> later{{0, "Version", R"({"version":7})"}};
    ASSERT_TRUE(store->WriteEntries(uid, later, BulkWrite::Replace, kNow + 10));
    // The same value once more: a Replace counts as a new version even when the text is unchanged.
    ASSERT_TRUE(store->WriteEntries(uid, later, BulkWrite::Replace, kNow + 20));
    // The next login sends the start documents again: the cloud copy must survive it.
    ASSERT_TRUE(store->WriteEntries(uid, start, BulkWrite::KeepExisting, kNow + 30));
    Result<std::optional<StorageEntry>> version = store->GetEntry(uid, "Version");
    ASSERT_TRUE(version);
    ASSERT_TRUE(version->has_value());
    EXPECT_EQ((*version)->value, R"({"version":7})");
    EXPECT_EQ((*version)->createdMs, kNow);
    EXPECT_EQ((*version)->updatedMs, kNow + 20);
    // Creation gives 1 and the two Replace writes give 2 and 3. The KeepExisting write at kNow +
    // 30 adds nothing, so updatedMs also stays at kNow + 20.
    EXPECT_EQ((*version)->version, 3);
    EXPECT_FALSE(store->GetEntry(uid, "Chest")->has_value());
}

TEST_P(StoreTest, AFailedBulkWriteWritesNothingAndOthersInItsGroupStand) {
    const std::string uid = NewAccount();
    // The valid entry comes first, so "Game" would remain if the write were not undone or refused
    // as a whole.
    const std::vector<StorageEntry> bad{{0, "Game", R"({"Gold":1})"}, {0, "", "{}"}};
    const std::vector<StorageEntry> good{{0, "Chest", "{}"}};
    // Written at once, so that the committer may put them in one transaction.
    std::thread other([&] { EXPECT_TRUE(store->WriteEntries(uid, good, BulkWrite::Replace, kNow)); });
    // The failure must stay with its own caller: the write on the other thread has to succeed
    // whether or not the two shared a transaction.
    EXPECT_FALSE(store->WriteEntries(uid, bad, BulkWrite::Replace, kNow));
    // Joined before the checks, since "Chest" may not be written until then.
    other.join();
    EXPECT_FALSE(store->GetEntry(uid, "Game")->has_value());
    EXPECT_TRUE(store->GetEntry(uid, "Chest")->has_value());
    EXPECT_FALSE(store->WriteEntries("no-such-uid", good, BulkWrite::Replace, kNow));
}

TEST_P(StoreTest, ListsPageInKeyOrderPerAccountAndCategory) {
    const std::string uid = NewAccount();
    // Out of key order on purpose, and with one entry in category 2 that must not reach the list
    // or its total.
    const std::vector<StorageEntry> docs{{0, "Version", "{}"}, {0, "Game", "{}"}, {0, "Attribute", "{}"}, {2, "Other", "{}"}};
    ASSERT_TRUE(store->WriteEntries(uid, docs, BulkWrite::Replace, kNow));
    // Pages start at 1. With two to a page, the three documents give Attribute and Game, then
    // Version; totalCount stays 3 on both.
    Result<StoragePage> first = store->ListEntries(uid, kDocumentCategory, 1, 2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->totalCount, 3);
    ASSERT_EQ(first->entries.size(), 2u);
    EXPECT_EQ(first->entries[0].key, "Attribute");
    EXPECT_EQ(first->entries[1].key, "Game");
    Result<StoragePage> second = store->ListEntries(uid, kDocumentCategory, 2, 2);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->entries.size(), 1u);
    EXPECT_EQ(second->entries[0].key, "Version");
    // An account without entries has an empty list, whereas page 0 below is an error.
    EXPECT_EQ(store->ListEntries(NewAccount("other"), kDocumentCategory, 1, 99)->totalCount, 0);
    EXPECT_FALSE(store->ListEntries(uid, kDocumentCategory, 0, 99));
}

TEST_P(StoreTest, OutsideTextIsStoredAsGivenNeverRunAsSql) {
    const std::string uid = NewAccount("x'); DROP TABLE accounts; --");
    // Besides quotes, the text holds ? and $1, the parameter marks of SQLite and PostgreSQL.
    // Inside a value or a key they are plain characters and must come back unchanged.
    const std::vector<StorageEntry> docs{{0, "Game'--?", "'; DELETE FROM storage; -- ? $1"}};
    ASSERT_TRUE(store->WriteEntries(uid, docs, BulkWrite::Replace, kNow));
    EXPECT_EQ((*store->GetEntry(uid, "Game'--?"))->value, "'; DELETE FROM storage; -- ? $1");
    EXPECT_TRUE(store->FindAccount(uid)->has_value());
}

TEST_P(StoreTest, DeletingAnAccountRemovesEverythingOfIt) {
    const std::string gone = NewAccount("gone");
    const std::string kept = NewAccount("kept");
    ASSERT_TRUE(store->CreateSession(kDigest, {gone, kNow, kNow + 1000}).ok());
    const std::vector<StorageEntry> docs{{0, "Game", "{}"}};
    ASSERT_TRUE(store->WriteEntries(gone, docs, BulkWrite::Replace, kNow));
    ASSERT_TRUE(store->WriteEntries(kept, docs, BulkWrite::Replace, kNow));
    // A score and a name are added as well, so that the deletion is checked on the boards and the
    // profiles too.
    ASSERT_TRUE(store->PostScore("b", {gone, 5, kNow, "", "", 0}));
    ASSERT_TRUE(store->SetProfileField(gone, "user_name", "Gone"));
    ASSERT_TRUE(store->DeleteAccount(gone).ok());
    EXPECT_FALSE(store->FindAccount(gone)->has_value());
    EXPECT_FALSE(store->FindSession(kDigest, kNow)->has_value());
    EXPECT_FALSE(store->GetEntry(gone, "Game")->has_value());
    EXPECT_TRUE(store->BoardRange("b", 1, 10)->empty());
    // Asked on behalf of another account, because an account's own name does not count as taken
    // for itself. False here means that the name is free again.
    EXPECT_FALSE(*store->NameTaken("Gone", kept));
    EXPECT_TRUE(store->GetEntry(kept, "Game")->has_value());
    Result<Account> reborn = store->FindOrCreateAccount({"device", "gone", ""}, kNow);
    ASSERT_TRUE(reborn);
    EXPECT_TRUE(reborn->isNewUser); // its link went with it
}

TEST_P(StoreTest, ProfileNamesAreUnique) {
    const std::string a = NewAccount("a");
    const std::string b = NewAccount("b");
    Result<Profile> named = store->SetProfileField(a, "user_name", "Chomper");
    ASSERT_TRUE(named) << named.message();
    EXPECT_EQ(named->at("user_name"), "Chomper");
    ASSERT_TRUE(store->SetProfileField(a, "introduction", "3"));
    EXPECT_TRUE(*store->NameTaken("Chomper", b));
    // The holder is left out of the search, so an account may keep its own name.
    EXPECT_FALSE(*store->NameTaken("Chomper", a));
    Result<Profile> clash = store->SetProfileField(b, "user_name", "Chomper");
    ASSERT_FALSE(clash);
    EXPECT_TRUE(IsRefusal(clash.error(), StoreRefusal::Taken));
    // Only known field names are accepted; "password" is not a profile field.
    EXPECT_FALSE(store->SetProfileField(b, "password", "x"));
    Result<Profile> profile = store->GetProfile(a);
    ASSERT_TRUE(profile);
    // Holds just the two fields that were set. The refused ones went to b and do not show up here.
    EXPECT_EQ(profile->size(), 2u);
    EXPECT_EQ(profile->at("introduction"), "3");
}

TEST_P(StoreTest, BoardsOrderByScoreThenTimeThenMemberAndKeepTheBest) {
    // Expected order: b (10 at kNow + 1), a (10 at kNow + 2), c (0.1 at kNow). Time only breaks
    // ties, so c comes last although it was the earliest.
    const std::string a = NewAccount("a"), b = NewAccount("b"), c = NewAccount("c");
    ASSERT_TRUE(store->PostScore("daily", {a, 10, kNow + 2, "A", "1", 0}));
    ASSERT_TRUE(store->PostScore("daily", {b, 10, kNow + 1, "B", "2", 0}));
    // 0.1 has no exact binary form, so this shows whether a score keeps its full float precision
    // on the way through the database.
    ASSERT_TRUE(store->PostScore("daily", {c, 0.1f, kNow, "C", "3", 0}));
    // The false inside the result means that the best score did not change; the call itself
    // succeeded. The score stays 10 while the name becomes "A2".
    EXPECT_FALSE(*store->PostScore("daily", {a, 5, kNow + 3, "A2", "4", 0})); // not better: kept, but renamed
    Result<std::vector<BoardEntry>> range = store->BoardRange("daily", 1, 10);
    ASSERT_TRUE(range) << range.message();
    ASSERT_EQ(range->size(), 3u);
    EXPECT_EQ((*range)[0].uid, b); // the same score, reached earlier
    EXPECT_EQ((*range)[1].uid, a);
    EXPECT_EQ((*range)[1].name, "A2");
    EXPECT_EQ((*range)[1].score, 10);
    EXPECT_EQ((*range)[2].rank, 3);
    Result<std::optional<BoardEntry>> self = store->BoardMember("daily", c);
    ASSERT_TRUE(self);
    ASSERT_TRUE(self->has_value());
    EXPECT_EQ((*self)->rank, 3);
    EXPECT_EQ(static_cast<float>((*self)->score), 0.1f);
    // A board nobody has posted to gives no member, not an error.
    EXPECT_FALSE(store->BoardMember("weekly", c)->has_value());
    // The bounds are ranks, counted from 1 and both included, so 2 to 2 starts and ends at a.
    EXPECT_EQ(store->BoardRange("daily", 2, 2)->at(0).uid, a);
}

TEST_P(StoreTest, GiftCardsAreClaimedOncePerAccountWithinQuotaAndTime) {
    const std::string a = NewAccount("a"), b = NewAccount("b"), c = NewAccount("c");
    // Two claims are allowed, until kNow + 1000.
    ASSERT_TRUE(store->CreateGiftCard({"TWO", "two uses", "", 2, 0, kNow + 1000}, kNow).ok());
    // A code can be created only once, even with other contents, and the first card keeps its
    // quota of 2.
    EXPECT_TRUE(IsRefusal(store->CreateGiftCard({"TWO", "", "", 1, 0, 0}, kNow).error(), StoreRefusal::Taken));
    EXPECT_TRUE(store->ClaimGiftCard("TWO", a, kNow).ok());
    // The repeated claim must not use up the quota: b still gets the second use on the next line.
    EXPECT_TRUE(IsRefusal(store->ClaimGiftCard("TWO", a, kNow).error(), StoreRefusal::AlreadyClaimed));
    EXPECT_TRUE(store->ClaimGiftCard("TWO", b, kNow).ok());
    EXPECT_TRUE(IsRefusal(store->ClaimGiftCard("TWO", c, kNow).error(), StoreRefusal::Exhausted));
    EXPECT_TRUE(store->ClaimedGiftCards(c)->empty()); // the refused claim left nothing behind
    // Ends exactly at kNow and is claimed at kNow, which is already too late. Its quota of 5 is
    // untouched, so only the time can be the reason.
    ASSERT_TRUE(store->CreateGiftCard({"OLD", "", "", 5, 0, kNow}, kNow).ok());
    EXPECT_TRUE(IsRefusal(store->ClaimGiftCard("OLD", c, kNow).error(), StoreRefusal::Expired));
    EXPECT_TRUE(IsRefusal(store->ClaimGiftCard("NONE", c, kNow).error(), StoreRefusal::NotFound));
    Result<std::vector<GiftCard>> claimed = store->ClaimedGiftCards(a);
    ASSERT_TRUE(claimed);
    ASSERT_EQ(claimed->size(), 1u);
    // This is the card's total over all accounts, a and b, not the number of times a has claimed
    // it.
    EXPECT_EQ((*claimed)[0].claimedCount, 2);
}

TEST_P(StoreTest, OneUseCardClaimedAtOnceByManyHasOneWinner) {
    std::vector<std::string> uids;
    // The accounts are made before the threads start, so the race is about the claim alone.
    for (int i = 0; i < 40; ++i) uids.push_back(NewAccount(("p" + std::to_string(i)).c_str()));
    // One use, and an end of 0, which means that the card does not expire.
    ASSERT_TRUE(store->CreateGiftCard({"ONCE", "", "", 1, 0, 0}, kNow).ok());
    std::atomic<int> wins{0}, exhausted{0};
    std::vector<std::thread> threads;
    for (const std::string& uid : uids) {
        // Each thread has its own copy of the uid; the counters are shared by reference and
        // therefore atomic.
        threads.emplace_back([&, uid] {
            Status claimed = store->ClaimGiftCard("ONCE", uid, kNow);
            if (claimed) ++wins;
            else if (IsRefusal(claimed.error(), StoreRefusal::Exhausted)) ++exhausted;
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wins.load(), 1);
    // 1 + 39 = 40 accounts for each thread. A claim that failed for another reason, such as a busy
    // database, would be counted nowhere and make this fall short.
    EXPECT_EQ(exhausted.load(), 39);
}

TEST_P(StoreTest, MessagesInEffectCarryTheAccountsReadMark) {
    const std::string a = NewAccount("a"), b = NewAccount("b");
    // Of the four messages, "welcome" has begun and has no end (0), "only-b" is addressed to one
    // uid, "later" has not begun and "gone" ended at kNow - 1. So a sees one message and b sees
    // two.
    ASSERT_TRUE(store->CreateSystemMessage({"welcome", "m1", "Hi", "Body", "", "all", kNow - 10, 0}).ok());
    ASSERT_TRUE(store->CreateSystemMessage({"only-b", "m2", "B", "", "", b, kNow - 5, 0}).ok());
    ASSERT_TRUE(store->CreateSystemMessage({"later", "m3", "", "", "", "all", kNow + 1000, 0}).ok());
    ASSERT_TRUE(store->CreateSystemMessage({"gone", "m4", "", "", "", "all", kNow - 100, kNow - 1}).ok());
    ASSERT_TRUE(store->MarkMessageRead(a, "welcome", kNow).ok());
    EXPECT_TRUE(store->MarkMessageRead(a, "welcome", kNow).ok()); // twice is once
    // For a, a message addressed to somebody else is the same as one that does not exist.
    EXPECT_TRUE(IsRefusal(store->MarkMessageRead(a, "only-b", kNow).error(), StoreRefusal::NotFound));
    Result<std::vector<SystemMessage>> forA = store->MessagesFor(a, kNow);
    ASSERT_TRUE(forA) << forA.message();
    ASSERT_EQ(forA->size(), 1u);
    EXPECT_TRUE((*forA)[0].read);
    Result<std::vector<SystemMessage>> forB = store->MessagesFor(b, kNow);
    ASSERT_EQ(forB->size(), 2u);
    EXPECT_EQ((*forB)[0].strategyId, "only-b");
    // This is "welcome", which a has read; the mark belongs to the account, so b still has it
    // unread.
    EXPECT_FALSE((*forB)[1].read);
}

TEST_P(StoreTest, PlayStatusIsPerAccount) {
    const std::string a = NewAccount("a");
    // An account that never had a status gives an empty optional, not a default one.
    EXPECT_FALSE(store->GetPlayStatus(a)->has_value());
    ASSERT_TRUE(store->SetPlayStatus(a, {true, 1, 1, 600, "an hour a day"}).ok());
    // A second status replaces the first: 600 becomes 300.
    ASSERT_TRUE(store->SetPlayStatus(a, {true, 1, 1, 300, "less"}).ok());
    Result<std::optional<PlayStatus>> status = store->GetPlayStatus(a);
    ASSERT_TRUE(status && status->has_value());
    EXPECT_EQ((*status)->remainTime, 300);
    EXPECT_FALSE(store->SetPlayStatus("no-such-uid", {}).ok());
}

TEST_P(StoreTest, RequestThreadsShareTheStoreAndWritesShareCommits) {
    std::vector<std::thread> threads;
    std::vector<std::string> uids(16);
    for (size_t i = 0; i < uids.size(); ++i) {
        // Each thread fills its own slot, chosen by the copied index, so the vector needs no lock.
        threads.emplace_back([&, i] {
            Result<Account> account = store->FindOrCreateAccount({"device", "shared", ""}, kNow);
            if (account) uids[i] = account->uid;
        });
    }
    for (auto& thread : threads) thread.join();
    for (const std::string& uid : uids) EXPECT_EQ(uid, uids[0]); // one account, however many ask at once
    // Guards the comparison above, which would also hold if all the calls had failed and left
    // their slots empty.
    EXPECT_FALSE(uids[0].empty());
    // Counts writes, not transactions: 16 sign-ins make at least 16 however few commits they
    // shared, and those that merely found the account count too.
    EXPECT_GE(store->Runner().WritesCommitted(), 16u);
}

TEST_P(StoreTest, ListsAccountsForTheAdmin) {
    const std::string a = NewAccount("a");
    ASSERT_TRUE(store->WriteEntries(a, std::vector<StorageEntry>{{0, "Game", "{}"}}, BulkWrite::Replace, kNow));
    NewAccount("b");
    // An empty uid starts from the beginning. Passing the last uid seen goes on after it, so the
    // call below returns only the second account.
    Result<std::vector<AccountSummary>> all = store->ListAccounts("", 10);
    ASSERT_TRUE(all) << all.message();
    ASSERT_EQ(all->size(), 2u);
    Result<std::vector<AccountSummary>> rest = store->ListAccounts((*all)[0].uid, 10);
    ASSERT_EQ(rest->size(), 1u);
    // The order follows the uids and not the time of creation, so a may be in either place.
    const AccountSummary& withEntry = (*all)[0].uid == a ? (*all)[0] : (*all)[1];
    EXPECT_EQ(withEntry.entries, 1);
    EXPECT_EQ(withEntry.links.at(0).platform, "device");
}

TEST_P(StoreTest, ADroppedDatabaseConnectionIsOpenedAgain) {
    if (GetParam() != StoreKind::Postgres) GTEST_SKIP() << "only a database server drops connections";
    const std::string uid = NewAccount();
    // Another session ends every connection of the store, as a database restart would.
    std::string skip;
    // The new database gives the killer a place of its own to connect to, outside the ones it is
    // about to disconnect.
    const std::string admin = test::FreshPostgresDatabase(&skip);
    ASSERT_FALSE(admin.empty()) << skip;
    Result<std::unique_ptr<PostgresConnection>> killer = PostgresConnection::Open(admin);
    ASSERT_TRUE(killer) << killer.message();
    // Matches the t names that FreshPostgresDatabase gives out, and leaves out the killer's own
    // session and database. The cluster is private, so no foreign sessions are hit.
    ASSERT_TRUE((*killer)->Query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname LIKE 't%' AND pid <> "
                                 "pg_backend_pid() AND datname <> current_database()",
                                 {}));
    // Each pooled connection fails the one call it was on, then works again.
    int failures = 0;
    // The alternation of a read and a write uses both paths, so that stale connections on either
    // come up: 16 calls, of which at most 6 may fail.
    for (int i = 0; i < 8; ++i) {
        if (!store->FindAccount(uid)) ++failures;
        if (!store->WriteEntries(uid, std::vector<StorageEntry>{{0, "Game", "{}"}}, BulkWrite::Replace, kNow)) ++failures;
    }
    EXPECT_LE(failures, 6);
    // By now the broken connections must have been replaced, so not one call may fail.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(store->FindAccount(uid));
        EXPECT_TRUE(store->WriteEntries(uid, std::vector<StorageEntry>{{0, "Game", "{}"}}, BulkWrite::Replace, kNow));
    }
}

// The lambda names the variants, as in Stores/StoreTest.PlayStatusIsPerAccount/Sqlite, so that a
// filter can pick one database. GoogleTest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         [](const auto& info) { return test::StoreName(info.param); });

TEST(SqliteStoreOpenTest, AnUnopenableFileSaysWhichAndWhyAndDataSurvivesReopening) {
    nomlet::test::TempDir dir;
    // Opening creates the database file but not the folder above it, so this has to fail and name
    // the file.
    Result<std::unique_ptr<SqlStore>> missing = SqliteStore::Open(dir / "missing-folder" / "korvixd.db");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.message().find("korvixd.db: cannot open"), std::string::npos) << missing.message();
    std::string uid;
    {
        // The inner block destroys this store before the file is opened again, so the account
        // found afterwards was read from disk.
        Result<std::unique_ptr<SqlStore>> store = SqliteStore::Open(dir / "korvixd.db");
        ASSERT_TRUE(store) << store.message();
        uid = (*store)->FindOrCreateAccount({"device", "d", ""}, kNow)->uid;
    }
    Result<std::unique_ptr<SqlStore>> reopened = SqliteStore::Open(dir / "korvixd.db");
    ASSERT_TRUE(reopened) << reopened.message();
    EXPECT_TRUE((*reopened)->FindAccount(uid)->has_value());
}

// Error texts can end up in logs, so the message must not contain the password from the connection
// string. The timeout keeps the test short if the attempt hangs instead of being refused.
TEST(PostgresStoreOpenTest, RefusesAnUnreachableServerWithoutEchoingTheConnection) {
    Result<std::unique_ptr<SqlStore>> store = PostgresStore::Open("host=127.0.0.1 port=1 password=hunter2 connect_timeout=2");
    ASSERT_FALSE(store);
    EXPECT_EQ(store.message().find("hunter2"), std::string::npos) << store.message();
}

} // namespace
} // namespace nomlet::server
