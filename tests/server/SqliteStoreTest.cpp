/*
 * Exercises SqliteStore against a real database file in a temporary folder. The fixture opens a
 * fresh store before each of its tests, and NewAccount supplies the uid that sessions, links and
 * entries hang on. Time is an argument of the store's calls, so a test moves it by adding to kNow
 * instead of waiting. Results that are read over several lines are asserted first, because reading
 * a failed one would hide the message that explains it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "server/sqlite/SqliteStore.h"
#include "support/TempDir.h"

namespace nomlet::server {
namespace {

constexpr int64_t kNow = 1767225600000;
// Sessions are filed under a digest of 64 characters; the tests need only a fixed one, so no token
// is hashed here.
const std::string kDigest(64, 'a');

class SqliteStoreTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use store without
    // checking it for null.
    void SetUp() override {
        Result<std::unique_ptr<SqliteStore>> opened = SqliteStore::Open(dir / "korvixd.db");
        ASSERT_TRUE(opened) << opened.message();
        store = std::move(opened).value();
    }
    // Signs in on the platform "device". The same device name gives the same account again, so a
    // test that needs two accounts must pass two names. On failure it records the error and
    // returns an empty uid; EXPECT is used since ASSERT cannot return from a function with a
    // value.
    std::string NewAccount(const char* device = "device-1") {
        Result<Account> account = store->FindOrCreateAccount({"device", device, ""}, kNow);
        EXPECT_TRUE(account) << account.message();
        return account ? account->uid : std::string();
    }

    // Declared before store so that it is destroyed after it: the store lets go of its file before
    // the folder object goes.
    test::TempDir dir;
    std::unique_ptr<SqliteStore> store;
};

TEST_F(SqliteStoreTest, ASignInFindsTheAccountItCreated) {
    Result<Account> first = store->FindOrCreateAccount({"device", "device-1", ""}, kNow);
    ASSERT_TRUE(first) << first.message();
    EXPECT_TRUE(first->isNewUser);
    EXPECT_EQ(first->uid.size(), 32u);
    // The later time tells finding from creating: createdMs must still be kNow, not kNow + 5.
    Result<Account> again = store->FindOrCreateAccount({"device", "device-1", ""}, kNow + 5);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isNewUser);
    EXPECT_EQ(again->uid, first->uid);
    EXPECT_EQ(again->createdMs, kNow);
    Result<Account> other = store->FindOrCreateAccount({"wechat", "device-1", ""}, kNow);
    ASSERT_TRUE(other);
    EXPECT_NE(other->uid, first->uid); // the same id on another platform is another player
}

TEST_F(SqliteStoreTest, LinksBelongToOneAccount) {
    const std::string a = NewAccount("a");
    const std::string b = NewAccount("b");
    ASSERT_TRUE(store->LinkSocialAccount(a, {"google", "g-1", "open"}).ok());
    EXPECT_TRUE(store->LinkSocialAccount(a, {"google", "g-1", "open"}).ok()); // again: nothing changes
    // The openId differs from the one that was linked, yet the link is refused: platform and id
    // alone decide who owns it.
    Status taken = store->LinkSocialAccount(b, {"google", "g-1", ""});
    ASSERT_FALSE(taken.ok());
    EXPECT_NE(taken.message().find("belongs to another account"), std::string::npos);
    EXPECT_FALSE(store->LinkSocialAccount("no-such-uid", {"apple", "x", ""}).ok());
    Result<std::vector<SocialLink>> links = store->SocialAccounts(a);
    ASSERT_TRUE(links);
    // Two links: the device one made by NewAccount and the google one. Linking google twice added
    // no third.
    ASSERT_EQ(links->size(), 2u);
    EXPECT_EQ((*links)[0].platform, "device");
    EXPECT_EQ((*links)[1].openId, "open");
    // A linked identity signs in to the account it was linked to and creates no new one.
    Result<Account> viaGoogle = store->FindOrCreateAccount({"google", "g-1", ""}, kNow);
    ASSERT_TRUE(viaGoogle);
    EXPECT_EQ(viaGoogle->uid, a);
}

TEST_F(SqliteStoreTest, SessionsAreFoundByDigestUntilTheyExpire) {
    const std::string uid = NewAccount();
    ASSERT_TRUE(store->CreateSession(kDigest, {uid, kNow, kNow + 1000}).ok());
    EXPECT_FALSE(store->CreateSession(kDigest, {uid, kNow, kNow + 1000}).ok()); // one session per token
    // The session ends at kNow + 1000, and that moment is already outside it: found at + 999, gone
    // at + 1000. An expired session is an empty optional, not an error.
    Result<std::optional<Session>> found = store->FindSession(kDigest, kNow + 999);
    ASSERT_TRUE(found);
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->uid, uid);
    Result<std::optional<Session>> expired = store->FindSession(kDigest, kNow + 1000);
    ASSERT_TRUE(expired);
    EXPECT_FALSE(expired->has_value());
    ASSERT_TRUE(store->DeleteSessions(uid).ok());
    // Asked at kNow, well before the end, so the time given is not what hides the session.
    EXPECT_FALSE(store->FindSession(kDigest, kNow)->has_value());
    // A digest not used before, so the refusal can only come from the unknown uid and not from a
    // duplicate.
    EXPECT_FALSE(store->CreateSession(std::string(64, 'b'), {"no-such-uid", kNow, kNow + 1}).ok());
}

TEST_F(SqliteStoreTest, BulkCreateKeepsEntriesAndBulkUpdateReplacesThem) {
    const std::string uid = NewAccount();
    // Entries sent with category 0 are expected back under kDocumentCategory.
    const std::vector<StorageEntry> start{{0, "Version", R"({"version":0})", 0, 0}, {0, "Game", "{}", 0, 0}};
    Result<std::vector<StorageEntry>> created = store->WriteEntries(uid, start, BulkWrite::KeepExisting, kNow);
    ASSERT_TRUE(created) << created.message();
    EXPECT_EQ((*created)[0].category, kDocumentCategory);
    EXPECT_EQ((*created)[0].createdMs, kNow);

    const std::vector<StorageEntry> later{{0, "Version", R"({"version":7})", 0, 0}};
    ASSERT_TRUE(store->WriteEntries(uid, later, BulkWrite::Replace, kNow + 10));
    // The next login sends the start documents again: the cloud copy must survive it.
    ASSERT_TRUE(store->WriteEntries(uid, start, BulkWrite::KeepExisting, kNow + 20));
    Result<std::optional<StorageEntry>> version = store->GetEntry(uid, "Version");
    ASSERT_TRUE(version);
    ASSERT_TRUE(version->has_value());
    EXPECT_EQ((*version)->value, R"({"version":7})");
    // Replace keeps the creation time and moves only updatedMs, to kNow + 10. The KeepExisting
    // write at kNow + 20 must change neither the value nor the times.
    EXPECT_EQ((*version)->createdMs, kNow);
    EXPECT_EQ((*version)->updatedMs, kNow + 10);
    EXPECT_FALSE(store->GetEntry(uid, "Chest")->has_value());
}

TEST_F(SqliteStoreTest, AFailedBulkWriteWritesNothing) {
    const std::string uid = NewAccount();
    // The good entry stands before the bad one, so a store that wrote as it went would leave
    // "Game" behind.
    const std::vector<StorageEntry> bad{{0, "Game", R"({"Gold":1})", 0, 0}, {0, "", "{}", 0, 0}};
    Result<std::vector<StorageEntry>> refused = store->WriteEntries(uid, bad, BulkWrite::Replace, kNow);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("without a key"), std::string::npos);
    EXPECT_FALSE(store->GetEntry(uid, "Game")->has_value());
    // An unknown account is refused even when there is nothing to write.
    EXPECT_FALSE(store->WriteEntries("no-such-uid", {}, BulkWrite::Replace, kNow));
}

TEST_F(SqliteStoreTest, ListPagesByKeyWithinACategory) {
    const std::string uid = NewAccount();
    // Given out of key order, with one entry in category 5 that must be neither listed nor
    // counted.
    const std::vector<StorageEntry> docs{{0, "Version", "v", 0, 0}, {0, "Attribute", "a", 0, 0}, {0, "Game", "g", 0, 0},
                                         {5, "Other", "o", 0, 0}};
    ASSERT_TRUE(store->WriteEntries(uid, docs, BulkWrite::Replace, kNow));
    // Pages count from 1 and hold two entries here: page 1 is Attribute and Game, page 2 is
    // Version. totalCount covers the whole category, so it is 3 on a page of 2.
    Result<StoragePage> first = store->ListEntries(uid, kDocumentCategory, 1, 2);
    ASSERT_TRUE(first) << first.message();
    EXPECT_EQ(first->totalCount, 3);
    ASSERT_EQ(first->entries.size(), 2u);
    EXPECT_EQ(first->entries[0].key, "Attribute");
    EXPECT_EQ(first->entries[1].key, "Game");
    Result<StoragePage> second = store->ListEntries(uid, kDocumentCategory, 2, 2);
    ASSERT_TRUE(second);
    ASSERT_EQ(second->entries.size(), 1u);
    EXPECT_EQ(second->entries[0].key, "Version");
    EXPECT_EQ(store->ListEntries(NewAccount("other"), kDocumentCategory, 1, 99)->totalCount, 0);
    // Page 0 is an error, not an empty page.
    EXPECT_FALSE(store->ListEntries(uid, kDocumentCategory, 0, 99));
}

TEST_F(SqliteStoreTest, OutsideTextIsStoredAsGivenNeverRunAsSql) {
    // The quote would end a string literal if the text were pasted into a statement; the lookups
    // below show that the tables and the value are intact.
    const std::string uid = NewAccount("x'); DROP TABLE accounts; --");
    const std::vector<StorageEntry> docs{{0, "Game'--", "'; DELETE FROM storage; --", 0, 0}};
    ASSERT_TRUE(store->WriteEntries(uid, docs, BulkWrite::Replace, kNow));
    EXPECT_EQ((*store->GetEntry(uid, "Game'--"))->value, "'; DELETE FROM storage; --");
    EXPECT_TRUE(store->FindAccount(uid)->has_value());
}

TEST_F(SqliteStoreTest, DeletingAnAccountRemovesEverythingOfItAndDataSurvivesReopening) {
    const std::string gone = NewAccount("gone");
    const std::string kept = NewAccount("kept");
    ASSERT_TRUE(store->CreateSession(kDigest, {gone, kNow, kNow + 1000}).ok());
    const std::vector<StorageEntry> docs{{0, "Game", "{}", 0, 0}};
    ASSERT_TRUE(store->WriteEntries(gone, docs, BulkWrite::Replace, kNow));
    ASSERT_TRUE(store->WriteEntries(kept, docs, BulkWrite::Replace, kNow));
    ASSERT_TRUE(store->DeleteAccount(gone).ok());
    EXPECT_FALSE(store->FindAccount(gone)->has_value());
    EXPECT_FALSE(store->FindSession(kDigest, kNow)->has_value());
    EXPECT_FALSE(store->GetEntry(gone, "Game")->has_value());
    Result<Account> reborn = store->FindOrCreateAccount({"device", "gone", ""}, kNow);
    ASSERT_TRUE(reborn);
    EXPECT_TRUE(reborn->isNewUser); // its link went with it

    // The first store must be gone before the file is opened again, so that what is read back
    // comes from the file.
    store.reset();
    Result<std::unique_ptr<SqliteStore>> reopened = SqliteStore::Open(dir / "korvixd.db");
    ASSERT_TRUE(reopened) << reopened.message();
    EXPECT_TRUE((*reopened)->GetEntry(kept, "Game")->has_value());
}

TEST_F(SqliteStoreTest, RequestThreadsShareTheStore) {
    std::vector<std::thread> threads;
    std::vector<std::string> uids(8);
    for (size_t i = 0; i < uids.size(); ++i) {
        // The index is captured by value and each thread writes only its own slot of a vector
        // sized beforehand, so uids needs no lock.
        threads.emplace_back([&, i] {
            Result<Account> account = store->FindOrCreateAccount({"device", "shared", ""}, kNow);
            if (account) uids[i] = account->uid;
        });
    }
    for (auto& thread : threads) thread.join();
    for (const std::string& uid : uids) EXPECT_EQ(uid, uids[0]); // one account, however many ask at once
    // Had all the calls failed, the slots would be equal but empty, and the loop above would pass.
    EXPECT_FALSE(uids[0].empty());
}

TEST(SqliteStoreOpenTest, AnUnopenableFileSaysWhichAndWhy) {
    test::TempDir dir;
    // The parent folder is never created, so the database file cannot be created in it either.
    Result<std::unique_ptr<SqliteStore>> store = SqliteStore::Open(dir / "missing-folder" / "korvixd.db");
    ASSERT_FALSE(store);
    EXPECT_NE(store.message().find("korvixd.db: cannot open"), std::string::npos) << store.message();
}

} // namespace
} // namespace nomlet::server
