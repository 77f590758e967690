// Four workstations issue invoices, credit notes and receipts at the same time for a few
// seconds: every number is taken once, neither sequence has a gap (failed documents give
// their numbers back), what each workstation was told is what the database holds, and the
// balances add up.
#include "support/desk_load.h"

#include <gtest/gtest.h>
#include <thread>

using namespace ktv;
using namespace ktv::test;

TEST(Concurrency, FourWorkstationsKeepTheSequencesWhole) {
    LedgerFixture f(QStringLiteral("concur"));
    constexpr int kStations = 4;
    std::vector<Workstation> stations(kStations);
    std::vector<std::thread> threads;
    for (int i = 0; i < kStations; ++i)
        threads.emplace_back(deskWork, serverSettings(), f.env.db.name(), i + 1, 3000,
                             std::ref(stations[i]));
    for (std::thread &t : threads)
        t.join();
    expectWholeSequences(f, stations);
}
