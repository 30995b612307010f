#pragma once

#include <QtGlobal>

#include <array>
#include <deque>

// Entries keyed by (AccountId, SubAccountId) in 23 buckets. The bucket of a
// key is ((AccountId * 256 + SubAccountId) mod 23) + 1; a bucket keeps its
// entries in the order they were first added, and iteration runs through the
// buckets 1 to 23 in turn. That order is what the ledger writes lines and
// takes balance locks in, so it must not depend on anything but the keys and
// the order of their first appearance.
//
// Entry needs public int members AccountId and SubAccountId. References to
// entries stay valid while others are added.
template <typename Entry> class TAcctHashTable {
public:
    static constexpr int BucketCount = 23;

    // 1 to 23.
    static int BucketOf(int accountId, int subAccountId) {
        const qint64 key = qint64(accountId) * 256 + subAccountId;
        qint64 r = key % BucketCount;
        if (r < 0)
            r += BucketCount;
        return int(r) + 1;
    }

    Entry* Find(int accountId, int subAccountId) {
        for (Entry& e : bucket(accountId, subAccountId))
            if (e.AccountId == accountId && e.SubAccountId == subAccountId)
                return &e;
        return nullptr;
    }
    const Entry* Find(int accountId, int subAccountId) const {
        return const_cast<TAcctHashTable*>(this)->Find(accountId, subAccountId);
    }

    // Appends an entry whose key is not in the table yet.
    Entry& Add(const Entry& entry) {
        auto& b = bucket(entry.AccountId, entry.SubAccountId);
        b.push_back(entry);
        ++count_;
        return b.back();
    }

    void Clear() {
        for (auto& b : buckets_)
            b.clear();
        count_ = 0;
    }

    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }

    // fn(Entry&) for every entry, bucket by bucket.
    template <typename Fn> void ForEach(Fn&& fn) {
        for (auto& b : buckets_)
            for (Entry& e : b)
                fn(e);
    }
    template <typename Fn> void ForEach(Fn&& fn) const {
        for (const auto& b : buckets_)
            for (const Entry& e : b)
                fn(e);
    }

private:
    std::deque<Entry>& bucket(int accountId, int subAccountId) {
        return buckets_[size_t(BucketOf(accountId, subAccountId) - 1)];
    }

    std::array<std::deque<Entry>, BucketCount> buckets_;
    int count_ = 0;
};
